// The editor's runs: every picture saved and taken off the list, the output
// names, stop during a run, animated GIFs frame by frame, the crop of saved
// files, damaged pictures, and one animated GIF of the whole list.
#include "tests/editor/window/editor_window_fixture.h"

#include "editor/window/editor_progress_panel.h"
#include "editor/window/preview_canvas.h"
#include "imaging/animation/gif_anim.h"
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/savepic.h"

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

// "停 止" pressed between two pictures keeps the next one from starting; pressed
// while a picture is in hand, that picture is finished and leaves the list. In
// both cases exactly the rows whose files were written have left the list.
TEST_F(EditorWindow, StopIsHonouredBeforeTheNextPictureStarts)
{
    struct Case {
        const char* name;
        int pressed_at;    // the progress count at which the button is pressed
        bool in_hand;      // pressed at once, with that picture still in hand; else queued for between pictures
        QStringList written;
    };
    const Case cases[] = {
        {"between the second and the third", 2, false, {"p0.jpg", "p1.jpg"}},
        {"while the third is in hand", 3, true, {"p0.jpg", "p1.jpg", "p2.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_window();
        QStringList paths;
        for (int i = 0; i < 5; ++i)
            paths << jpeg(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(open(paths));
        check("CheckBox1");
        const QString out = tmp.file(QStringLiteral("out-%1").arg(c.pressed_at));
        QDir().mkpath(out);
        prompt.texts.push_back(out);
        find<QRadioButton>("RadioButton15")->click();
        ASSERT_EQ(host.out_dir, out);
        auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QObject::connect(bar, &QProgressBar::valueChanged, w.get(), [&](int done) {
            if (done != c.pressed_at)
                return;
            if (c.in_hand)
                find<QPushButton>("SpeedButton1")->click();
            else
                QTimer::singleShot(0, w.get(), [&] { find<QPushButton>("SpeedButton1")->click(); });
        });
        click("BitBtn1");
        EXPECT_TRUE(prompt.shown.contains(QStringLiteral("确定要全部自动处理吗？")));
        EXPECT_EQ(files_in(out), c.written);
        QStringList left;
        for (int i = 0; i < rows(); ++i)
            left << w->list()->topLevelItem(i)->text(Tbatpic::NameColumn) + QStringLiteral(".jpg");
        QStringList expected_left;
        for (int i = 0; i < 5; ++i)
            if (!c.written.contains(QStringLiteral("p%1.jpg").arg(i)))
                expected_left << QStringLiteral("p%1.jpg").arg(i);
        EXPECT_EQ(left, expected_left);
    }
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

// A run with failures: only written rows leave the list; the others stay,
// marked, and one message names each with its reason. A second run, once the
// obstacle is gone, writes what it can.
TEST_F(EditorWindow, FailedPicturesStayListedWithOneSummary)
{
    const QString a = jpeg(QStringLiteral("a.jpg")), b = jpeg(QStringLiteral("b.jpg")), c = file(QStringLiteral("c.jpg"));
    ASSERT_TRUE(write_all(c, QByteArray("not a picture")));
    ASSERT_TRUE(open({a, b, c}));
    check("CheckBox21");  // grey
    const QString out = tmp.file(QStringLiteral("out"));
    QDir().mkpath(out + QStringLiteral("/b.jpg"));  // b's target name is taken by a folder
    host.out_dir = out;
    find<QRadioButton>("RadioButton15")->setChecked(true);
    int refreshed = 0;
    host.refresh = [&] { ++refreshed; };
    click("BitBtn1");

    EXPECT_EQ(files_in(out), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(read_all(c), QByteArray("not a picture"));
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(w->list()->topLevelItem(0)->text(Tbatpic::PathColumn), b);
    EXPECT_EQ(w->list()->topLevelItem(1)->text(Tbatpic::PathColumn), c);
    const QString save_failed = QString::fromUtf8(kSaveFailedText), load_failed = QString::fromUtf8(kLoadFailedText);
    EXPECT_EQ(w->list()->topLevelItem(0)->toolTip(Tbatpic::NameColumn), save_failed);
    EXPECT_TRUE(w->list()->topLevelItem(1)->toolTip(Tbatpic::NameColumn).startsWith(load_failed));
    EXPECT_TRUE(w->isVisible());  // nothing closed under the user
    EXPECT_EQ(refreshed, 0);
    // The question, then one message for the whole run.
    ASSERT_EQ(prompt.shown.size(), 2) << prompt.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompt.shown[0], QStringLiteral("确定要全部自动处理吗？"));
    const QStringList summary = prompt.shown[1].split(QLatin1Char('\n'));
    ASSERT_EQ(summary.size(), 3) << prompt.shown[1].toStdString();
    EXPECT_EQ(summary[0], QStringLiteral("以下图片没有处理，仍留在列表中："));
    EXPECT_EQ(summary[1], b + QStringLiteral("：") + save_failed);
    EXPECT_TRUE(summary[2].startsWith(c + QStringLiteral("：") + load_failed)) << summary[2].toStdString();

    // The folder is moved out of the way: the next run writes b; c stays.
    prompt.shown.clear();
    ASSERT_TRUE(QDir(out + QStringLiteral("/b.jpg")).removeRecursively());
    click("BitBtn1");
    EXPECT_EQ(files_in(out), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(w->list()->topLevelItem(0)->text(Tbatpic::PathColumn), c);
}

// A damaged picture (a JPEG cut short) selected in the list: nothing of the
// picture shown before stays, and no save writes anything for it, whichever
// output is chosen.
TEST_F(EditorWindow, PictureThatFailsToLoadIsNeverWritten)
{
    struct Case {
        const char* radio;
        const char* name;
    };
    const Case cases[] = {{"RadioButton9", "overwrite"}, {"RadioButton10", "new file"}, {"RadioButton15", "folder"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fresh_window();
        const QString a = jpeg(QStringLiteral("a.jpg"), 320, 240);
        const QString b = jpeg(QStringLiteral("b.jpg"), 320, 240);
        const QByteArray cut = read_all(b).left(int(read_all(b).size() / 2));
        ASSERT_TRUE(write_all(b, cut));
        ASSERT_FALSE(load_tool_picture(b).ok());
        ASSERT_TRUE(open({a, b}));
        check("CheckBox20");  // negative
        const QString out = tmp.file(QStringLiteral("out"));
        QDir().mkpath(out);
        host.out_dir = out;
        find<QRadioButton>(k.radio)->setChecked(true);
        ASSERT_FALSE(w->canvas()->rendered().isNull());  // a.jpg shows

        // Selecting b: the preview says it cannot be shown; the row is marked.
        QTreeWidgetItem* row_b = w->list()->topLevelItem(1);
        w->list()->setCurrentItem(row_b);
        w->worker()->wait_idle();
        EXPECT_TRUE(w->canvas()->rendered().isNull());
        EXPECT_EQ(w->canvas()->failure(), QString::fromUtf8(kLoadFailedText));
        EXPECT_TRUE(w->work_bmp().empty());
        EXPECT_EQ(row_b->toolTip(Tbatpic::NameColumn), QString::fromUtf8(kLoadFailedText));
        EXPECT_EQ(row_b->foreground(Tbatpic::PathColumn).color(), QColor(Qt::red));

        // "单张处理[S]" skips it and says so.
        click("BitBtn3");
        EXPECT_EQ(read_all(b), cut);
        EXPECT_EQ(files_in(folder), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        EXPECT_TRUE(files_in(out).isEmpty());
        ASSERT_EQ(rows(), 2);
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_TRUE(prompt.shown[0].contains(b + QStringLiteral("：") + QString::fromUtf8(kLoadFailedText)));

        // Going back to a shows a again.
        w->list()->setCurrentItem(w->list()->topLevelItem(0));
        w->worker()->wait_idle();
        EXPECT_FALSE(w->canvas()->rendered().isNull());
        EXPECT_TRUE(w->canvas()->failure().isEmpty());
    }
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
