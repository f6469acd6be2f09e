// The editor's runs: every picture saved and taken off the list, the output
// names, stop during a run, animated GIFs frame by frame, the crop of saved
// files, damaged pictures, and one animated GIF of the whole list.
#include "tests/editor/window/editor_window_fixture.h"

#include "editor/window/editor_progress_panel.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/loader.h"

#include <QDir>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

namespace lumtrex::test {
namespace {

using EditorWindow = EditorWindowFixture;

QStringList files_in(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

TEST_F(EditorWindow, SavesANewFileWithTheTimeStampAndCloses)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    check("CheckBox1");
    int refreshed = 0;
    host.refresh = [&] { ++refreshed; };
    click("BitBtn1");
    EXPECT_TRUE(prompt.shown.isEmpty());  // one picture: no question
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(refreshed, 1);
    const QStringList out = files_in(folder);
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^a\\.jpg_\\d{14}\\.jpg$")).match(out[1]).hasMatch()) << out[1].toStdString();
}

TEST_F(EditorWindow, NothingEnabledIsRefused)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    click("BitBtn1");
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("图片没有任何改变!请将相关设置生效")});
    EXPECT_EQ(rows(), 1);
    // Opened on a screen capture, the picture is saved anyway.
    prompt.shown.clear();
    host.capture_open = true;
    click("BitBtn1");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(files_in(folder).size(), 2);
}

TEST_F(EditorWindow, StopDuringTheThirdOfFiveLeavesThreeRows)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << jpeg(QStringLiteral("p%1.jpg").arg(i));
    ASSERT_TRUE(open(paths));
    check("CheckBox1");
    QDir().mkpath(tmp.file(QStringLiteral("out")));
    prompt.texts.push_back(tmp.file(QStringLiteral("out")));
    find<QRadioButton>("RadioButton15")->click();
    ASSERT_EQ(host.out_dir, tmp.file(QStringLiteral("out")));
    // "停 止" is pressed while the third picture is being worked on.
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int done) {
        if (done == 2)
            QTimer::singleShot(0, [&] { find<QPushButton>("SpeedButton1")->click(); });
    });
    click("BitBtn1");
    EXPECT_TRUE(prompt.shown.contains(QStringLiteral("确定要全部自动处理吗？")));
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(w->list()->topLevelItem(0)->text(Tbatpic::NameColumn), QStringLiteral("p2"));
    EXPECT_EQ(files_in(tmp.file(QStringLiteral("out"))),
              (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
}

TEST_F(EditorWindow, AnimatedGifIsStampedOnEveryFrame)
{
    GifWriter src;
    for (int i = 0; i < 10; ++i) {
        Bitmap frame = photo_like(120, 90);
        frame.fill(Rgb{std::uint8_t(20 * i), 40, 90});
        GifControl c;
        c.delay = 5 + i;
        ASSERT_GE(src.add_frame(frame, c), 0);
    }
    QByteArray bytes;
    ASSERT_TRUE(src.encode(bytes));
    ASSERT_TRUE(write_all(file(QStringLiteral("anim.gif")), bytes));
    ASSERT_TRUE(open({file(QStringLiteral("anim.gif"))}));
    check("CheckBox1");
    find<QRadioButton>("RadioButton9")->setChecked(true);  // overwrite
    click("BitBtn1");
    const GifReadResult out = read_gif_animation(read_all(file(QStringLiteral("anim.gif"))));
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    ASSERT_EQ(out.animation.frames.size(), 10u);
    EXPECT_EQ(out.animation.loop_count, std::optional<int>(0));
    for (int i = 0; i < 10; ++i) {
        const GifFrame& f = out.animation.frames[std::size_t(i)];
        EXPECT_EQ(f.control.delay, 5 + i);
        // The stamp's yellow letters are somewhere in every frame.
        bool yellow = false;
        for (std::uint8_t idx : f.pixels) {
            const Rgb c = f.palette[idx];
            yellow = yellow || (c.r > 200 && c.g > 200 && c.b < 80);
        }
        EXPECT_TRUE(yellow) << "frame " << i;
    }
}

TEST_F(EditorWindow, SavedPicturesHaveTheCropSize)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"), 1000, 800), jpeg(QStringLiteral("b.jpg"), 500, 400)}));
    check("CheckBox28");
    EXPECT_EQ(text("Edit9"), QStringLiteral("[尺寸:600*480] 比例1:0.8"));
    QDir().mkpath(tmp.file(QStringLiteral("out")));
    host.out_dir = tmp.file(QStringLiteral("out"));
    find<QRadioButton>("RadioButton15")->setChecked(true);
    click("BitBtn1");
    const ImageResult a = load_any(tmp.file(QStringLiteral("out/a.jpg")));
    const ImageResult b = load_any(tmp.file(QStringLiteral("out/b.jpg")));
    EXPECT_EQ(QSize(a.bitmap.width(), a.bitmap.height()), QSize(600, 480));
    EXPECT_EQ(QSize(b.bitmap.width(), b.bitmap.height()), QSize(300, 240));
}

TEST_F(EditorWindow, DamagedPictureIsSkippedAndTheOthersSaved)
{
    const QString a = jpeg(QStringLiteral("a.jpg")), c = jpeg(QStringLiteral("c.jpg"));
    ASSERT_TRUE(write_all(file(QStringLiteral("b.jpg")), QByteArray("not a picture")));
    ASSERT_TRUE(open({a, file(QStringLiteral("b.jpg")), c}));
    check("CheckBox21");  // grey
    QDir().mkpath(tmp.file(QStringLiteral("out")));
    host.out_dir = tmp.file(QStringLiteral("out"));
    find<QRadioButton>("RadioButton15")->setChecked(true);
    click("BitBtn1");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(files_in(tmp.file(QStringLiteral("out"))), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
    EXPECT_EQ(read_all(file(QStringLiteral("b.jpg"))), QByteArray("not a picture"));
}


TEST_F(EditorWindow, SingleSaveRemoveAndFolderChoice)
{
    const QString a = jpeg(QStringLiteral("a.jpg")), b = jpeg(QStringLiteral("b.jpg")), c = jpeg(QStringLiteral("c.jpg"));
    ASSERT_TRUE(open({a, b, c}));
    check("CheckBox20");  // negative
    // Cancelling the folder browser goes back to "存为新文件".
    find<QRadioButton>("RadioButton15")->click();
    EXPECT_TRUE(find<QRadioButton>("RadioButton10")->isChecked());
    find<QRadioButton>("RadioButton9")->setChecked(true);
    const QByteArray before = read_all(a);
    click("BitBtn3");  // the shown picture, a.jpg, written over itself
    EXPECT_NE(read_all(a), before);
    ASSERT_EQ(rows(), 2);
    EXPECT_TRUE(w->list()->topLevelItem(0)->isSelected());  // b.jpg, the row now at that index
    click("BitBtn9");                                       // "移除[D]"
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(w->list()->topLevelItem(0)->text(Tbatpic::NameColumn), QStringLiteral("c"));
    EXPECT_TRUE(w->list()->topLevelItem(0)->isSelected());
}

TEST_F(EditorWindow, SaveAsGifAnimationNamedAfterTheLastPicture)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("photo.2006.jpg"), 120, 90), jpeg(QStringLiteral("b.jpg"), 200, 50),
                      jpeg(QStringLiteral("c.x.jpg"), 60, 150)}));
    prompt.texts.push_back(QStringLiteral("abc"));
    click("BitBtn14");
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("请输入GIF动画速度(60为0.6秒，\"0\"为最快)"),
                                         QStringLiteral("GIF动画制作完成！并与图片保存在同一目录中。")}));
    const GifReadResult out = read_gif_animation(read_all(file(QStringLiteral("c.gif"))));
    ASSERT_TRUE(out.ok());
    ASSERT_EQ(out.animation.frames.size(), 3u);
    EXPECT_EQ(out.animation.screen_width, 200);
    EXPECT_EQ(out.animation.screen_height, 150);
    EXPECT_EQ(out.animation.frames[0].control.delay, 60);
    EXPECT_EQ(rows(), 0);
}

TEST_F(EditorWindow, SaveAsGifNeedsTwoPictures)
{
    ASSERT_TRUE(open({jpeg(QStringLiteral("a.jpg"))}));
    click("BitBtn14");
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("GIF动画需要两张以上图片组成!")});
}

}  // namespace
}  // namespace lumtrex::test
