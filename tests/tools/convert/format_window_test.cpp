// The format page: which files become rows, the target names and enabling
// rules, both save modes, depths, a run stopped halfway, and bad files.
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/loader.h"
#include "tests/tools/convert/window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>

namespace lumtrex {
namespace {

using FormatWindow = test::ConvertWindowTest;

TEST_F(FormatWindow, OnlyPicturesWithAnExtensionBecomeRows)
{
    write_bmp(QStringLiteral("photo.bmp"), test::photo_like(8, 6));
    write(QStringLiteral("notes.txt"), "hello");
    write(QStringLiteral("photo"), "no extension");
    // notes.txt is not a picture, and the extensionless photo has no extension, so only photo.bmp
    // becomes a row.
    ASSERT_TRUE(open({QStringLiteral("notes.txt"), QStringLiteral("photo"), QStringLiteral("photo.bmp")}));
    QTableWidget* list = w->format_page()->list();
    EXPECT_EQ(column(list, 0), QStringList{QStringLiteral("photo.bmp")});
    // The default target is JPEG, named with an upper-case extension.
    EXPECT_EQ(column(list, 1), QStringList{QStringLiteral("photo.JPG")});
    // The size page lists the same rows, each with its dimensions.
    EXPECT_EQ(column(w->size_page()->list(), 1), QStringList{QStringLiteral("8 x 6")});
    EXPECT_EQ(kept, QStringList{path(QStringLiteral("photo.bmp"))}) << "notes.txt is no longer selected";
    EXPECT_EQ(w->conv_dir(), dir());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(FormatWindow, NothingToConvertClosesAtOnce)
{
    write(QStringLiteral("notes.txt"), "hello");
    // open fails after a single prompt when no row remains.
    EXPECT_FALSE(open({QStringLiteral("notes.txt")}));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("没有选中图片文件，该功能只能用于图片文件！")});
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(FormatWindow, TargetChoiceEnablesItsControlsAndRenamesTheRows)
{
    write_bmp(QStringLiteral("a.bmp"), test::photo_like(4, 4));
    ASSERT_TRUE(open({QStringLiteral("a.bmp")}));
    auto* slider = child<QSlider>("TrackBar1");
    auto* quality = child<QLineEdit>("LabeledEdit1");
    auto* mono = child<QRadioButton>("BmpBits1");
    EXPECT_EQ(quality->text(), QStringLiteral("80"));
    // The slider drives the quality text.
    slider->setValue(57);
    EXPECT_EQ(quality->text(), QStringLiteral("57"));
    struct Case {
        const char* button;
        bool depths, quality;
        const char* target;
    } cases[] = {
        {"bmpcheck", true, false, "a.bmp"},
        {"tgacheck", false, false, "a.TGA"},
        {"gifcheck", false, false, "a.GIF"},
        {"jpegcheck", false, true, "a.JPG"},
    };
    EXPECT_FALSE(mono->isEnabled()) << "depth buttons start disabled";
    // BMP is a's own format, so its target name stays a.bmp; every other target takes an
    // upper-case extension.
    for (const Case& c : cases) {
        child<QRadioButton>(c.button)->click();
        EXPECT_EQ(mono->isEnabled(), c.depths) << c.button;
        EXPECT_EQ(child<QRadioButton>("BmpBits32")->isEnabled(), c.depths) << c.button;
        EXPECT_EQ(slider->isEnabled(), c.quality) << c.button;
        EXPECT_EQ(quality->isEnabled(), c.quality) << c.button;
        EXPECT_EQ(w->format_page()->target_name(0), QString::fromUtf8(c.target)) << c.button;
    }
}

// Today's formats follow the four, each with its own settings: quality where
// it has a lossy mode, lossless where it has one, speed for AVIF and HEIC.
TEST_F(FormatWindow, MoreFormatsKeepTheirOwnSettings)
{
    write_bmp(QStringLiteral("a.bmp"), test::photo_like(4, 4));
    ASSERT_TRUE(open({QStringLiteral("a.bmp")}));
    auto* quality = child<QSlider>("TrackBar2");
    auto* lossless = child<QCheckBox>("CheckBoxLossless");
    auto* speed = child<QSpinBox>("SpinEditSpeed");
    struct Case {
        const char* button;
        TargetFormat format;
        bool quality, lossless, speed;
        const char* target;
    } cases[] = {
        {"pngcheck", TargetFormat::Png, false, false, false, "a.PNG"},
        {"webpcheck", TargetFormat::Webp, true, true, false, "a.WEBP"},
        {"avifcheck", TargetFormat::Avif, true, true, true, "a.AVIF"},
        {"heiccheck", TargetFormat::Heic, true, true, true, "a.HEIC"},
        {"jxlcheck", TargetFormat::Jxl, true, true, false, "a.JXL"},
        {"tiffcheck", TargetFormat::Tiff, false, false, false, "a.TIF"},
        {"jpegcheck", TargetFormat::Jpeg, false, false, false, "a.JPG"},
    };
    for (const Case& c : cases) {
        auto* button = w->findChild<QRadioButton*>(QLatin1String(c.button));
        // The case is skipped only when the button is absent and the format cannot be written; an
        // absent button for an available format fails at the next assert.
        if (!button && !target_available(c.format))
            continue;  // a build without the format's library does not offer it
        ASSERT_TRUE(button) << c.button;
        button->click();
        EXPECT_EQ(w->format_page()->target(), c.format) << c.button;
        EXPECT_EQ(quality->isEnabled(), c.quality) << c.button;
        EXPECT_EQ(lossless->isEnabled(), c.lossless) << c.button;
        EXPECT_EQ(speed->isEnabled(), c.speed) << c.button;
        EXPECT_EQ(w->format_page()->target_name(0), QString::fromUtf8(c.target)) << c.button;
        // TrackBar1 is JPEG's own quality slider; the newer formats share TrackBar2.
        EXPECT_TRUE(child<QSlider>("TrackBar1")->isEnabled() == (c.format == TargetFormat::Jpeg)) << c.button;
    }
    if (!target_available(TargetFormat::Avif) || !target_available(TargetFormat::Webp))
        return;
    // AVIF's settings stay AVIF's while WebP is set otherwise.
    child<QRadioButton>("avifcheck")->click();
    quality->setValue(55);
    speed->setValue(9);
    child<QRadioButton>("webpcheck")->click();
    // WebP shows its own quality of 80, not the 55 just set for AVIF.
    EXPECT_EQ(quality->value(), 80);
    lossless->click();
    EXPECT_FALSE(quality->isEnabled()) << "lossless has no quality";
    const FormatOptions webp = w->format_page()->options();
    EXPECT_TRUE(webp.encode.lossless);
    // Back on AVIF, its quality of 55, speed of 9 and unchecked lossless return, untouched by the
    // WebP changes.
    child<QRadioButton>("avifcheck")->click();
    EXPECT_EQ(quality->value(), 55);
    EXPECT_FALSE(lossless->isChecked());
    const FormatOptions avif = w->format_page()->options();
    EXPECT_EQ(avif.target, TargetFormat::Avif);
    EXPECT_EQ(avif.encode.quality, 55);
    EXPECT_EQ(avif.encode.speed, 9);
    EXPECT_FALSE(avif.encode.lossless);

    // A run writes the AVIF the command line writes with the same settings.
    test::TempDir other;
    // A copy in another folder, where the command line writes its own a.AVIF for a byte
    // comparison.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("a.bmp")), other.file(QStringLiteral("a.bmp"))));
    // In this save mode the output is a.AVIF with no time stamp, beside the source.
    child<QRadioButton>("RadioButton1")->click();
    w->format_page()->start_button()->click();
    ASSERT_EQ(files(), (QStringList{QStringLiteral("a.AVIF"), QStringLiteral("a.bmp")}));
    EXPECT_EQ(test::run(QStringLiteral(LUMTREX_CLI),
                        {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("avif"), QStringLiteral("--quality"),
                         QStringLiteral("55"), QStringLiteral("--speed"), QStringLiteral("9"), QStringLiteral("--overwrite"),
                         other.file(QStringLiteral("a.bmp"))}),
              0);
    // Equal bytes show that the window and the command line pass the same settings to the encoder.
    EXPECT_EQ(test::read_all(path(QStringLiteral("a.AVIF"))), test::read_all(other.file(QStringLiteral("a.AVIF"))));
    EXPECT_EQ(load_any(path(QStringLiteral("a.AVIF"))).bitmap.width(), 4);
}

// photo.jpg overwritten in place at the chosen quality: the same bytes as the
// command line writes for the same settings.
TEST_F(FormatWindow, SameNameOverwritesTheJpegInPlace)
{
    write_jpeg(QStringLiteral("photo.jpg"), 40, 30);
    test::TempDir other;
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("photo.jpg")), other.file(QStringLiteral("photo.jpg"))));
    ASSERT_TRUE(open({QStringLiteral("photo.jpg")}));
    // Quality 35, matched by --quality 35 in the command-line run below.
    child<QSlider>("TrackBar1")->setValue(35);
    child<QRadioButton>("RadioButton1")->click();
    w->format_page()->start_button()->click();

    EXPECT_EQ(files(), QStringList{QStringLiteral("photo.jpg")});
    EXPECT_FALSE(w->isVisible());
    // refreshed counts the refreshes of the main list; the in-place run leaves one.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(test::run(QStringLiteral(LUMTREX_CLI),
                        {QStringLiteral("convert"), QStringLiteral("--to"), QStringLiteral("jpeg"), QStringLiteral("--quality"),
                         QStringLiteral("35"), QStringLiteral("--overwrite"), other.file(QStringLiteral("photo.jpg"))}),
              0);
    EXPECT_EQ(test::read_all(path(QStringLiteral("photo.jpg"))), test::read_all(other.file(QStringLiteral("photo.jpg"))));
}

TEST_F(FormatWindow, NewFileCarriesTheTimeStampAndTheSourceStays)
{
    write_bmp(QStringLiteral("photo.bmp"), test::photo_like(8, 8));
    const QByteArray source = test::read_all(path(QStringLiteral("photo.bmp")));
    ASSERT_TRUE(open({QStringLiteral("photo.bmp")}));
    w->format_page()->start_button()->click();
    const QStringList names = files();
    ASSERT_EQ(names.size(), 2);
    // In the default mode the name is the source name, the target extension, an underscore, 14
    // digits and the extension again, so the source is kept.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^photo\\.JPG_\\d{14}\\.JPG$")).match(names[0]).hasMatch()) << names[0].toStdString();
    EXPECT_EQ(test::read_all(path(QStringLiteral("photo.bmp"))), source);
    EXPECT_EQ(load_registered(path(names[0])).bitmap.width(), 8);
}

// The first frame is drawn over white: its transparent pixels come out white.
TEST_F(FormatWindow, AnimatedGifGivesItsFirstFrameOverWhite)
{
    GifAnimation anim;
    anim.screen_width = 4;
    anim.screen_height = 2;
    for (int f = 0; f < 2; ++f) {
        GifFrame fr;
        fr.width = 4;
        fr.height = 2;
        fr.local_palette = true;
        fr.palette = {{200, 0, 0}, {0, 0, 0}, {0, 0, 200}};
        // In frame 0, index 0 is red and index 1 is the transparent one; frame 1 is all blue and
        // must not appear.
        fr.pixels = f == 0 ? std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0, 1, 1} : std::vector<std::uint8_t>(8, 2);
        fr.has_control = true;
        fr.control.delay = 10;
        fr.control.transparent = f == 0;
        fr.control.transparent_index = 1;
        anim.frames.push_back(fr);
    }
    QByteArray gif;
    ASSERT_TRUE(encode_gif_animation(anim, gif));
    write(QStringLiteral("anim.gif"), gif);
    ASSERT_TRUE(open({QStringLiteral("anim.gif")}));
    child<QRadioButton>("bmpcheck")->click();
    child<QRadioButton>("BmpBits24")->click();
    child<QRadioButton>("RadioButton1")->click();
    w->format_page()->start_button()->click();
    const ImageResult out = load_registered(path(QStringLiteral("anim.BMP")));
    ASSERT_TRUE(out.ok());
    // Index 0 stays red, and transparent index 1 becomes white.
    EXPECT_EQ(out.bitmap.pixel(0, 0), (Rgb{200, 0, 0}));
    EXPECT_EQ(out.bitmap.pixel(3, 1), (Rgb{255, 255, 255}));
}

TEST_F(FormatWindow, MonochromeWritesAOneBitBmpWhateverTheSource)
{
    write_jpeg(QStringLiteral("colour.jpg"), 16, 12);
    ASSERT_TRUE(open({QStringLiteral("colour.jpg")}));
    child<QRadioButton>("bmpcheck")->click();
    child<QRadioButton>("BmpBits1")->click();
    child<QRadioButton>("RadioButton1")->click();
    w->format_page()->start_button()->click();
    const ImageResult out = load_registered(path(QStringLiteral("colour.BMP")));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.depth, PixelFormat::Bit1);
}

// Cancel after the first row: with one worker only that file is written; with
// two, the files already in flight end too. Files written are whole; the
// window closes and the main list is refreshed.
TEST_F(FormatWindow, CancelStopsAfterTheFilesInFlight)
{
    // Six 64 x 48 pictures, so rows remain when the first one finishes.
    for (int i = 0; i < 6; ++i)
        write_bmp(QStringLiteral("p%1.bmp").arg(i), test::photo_like(64, 48));
    for (int jobs : {1, 2}) {
        ASSERT_TRUE(open({QStringLiteral("p0.bmp"), QStringLiteral("p1.bmp"), QStringLiteral("p2.bmp"), QStringLiteral("p3.bmp"),
                          QStringLiteral("p4.bmp"), QStringLiteral("p5.bmp")}));
        w->set_jobs(jobs);
        // The negative value marks "not yet cancelled", so cancel is clicked only on the first
        // rowFinished.
        int rows_left = -1;
        auto c = QObject::connect(w.get(), &ConvertWindow::rowFinished, [&](int waiting) {
            if (rows_left < 0) {
                rows_left = waiting;
                w->format_page()->cancel_button()->click();
            }
        });
        // The checks below run right after the click, so it returns only when the run has stopped.
        w->format_page()->start_button()->click();
        QObject::disconnect(c);
        const QStringList written = QDir(folder).entryList({QStringLiteral("*.JPG")}, QDir::Files);
        // Each finished row leaves the list, so the rows removed must equal the files written.
        const int removed = 6 - w->format_page()->list()->rowCount();
        EXPECT_EQ(written.size(), removed) << jobs;
        if (jobs == 1)
            EXPECT_EQ(written.size(), 1);
        else
            EXPECT_LE(written.size(), 3);
        for (const QString& f : written) {
            EXPECT_TRUE(load_registered(path(f)).ok()) << f.toStdString();
            // Removed so the next pass counts only its own files.
            QFile::remove(path(f));
        }
        EXPECT_FALSE(w->isVisible());
        // refreshed accumulates over the loop: 1 after the first pass and 2 after the second.
        EXPECT_EQ(refreshed, jobs);
    }
}

// A damaged JPEG is reported when the window opens and left out; a file that
// disappears before its turn is reported during the run; the others are written.
TEST_F(FormatWindow, DamagedAndVanishedFilesAreReportedAndSkipped)
{
    write_jpeg(QStringLiteral("a.jpg"), 20, 10);
    // 24 bytes that begin with a JPEG start marker but do not decode.
    write(QStringLiteral("bad.jpg"), QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 24));
    write_jpeg(QStringLiteral("c.jpg"), 20, 10);
    write_bmp(QStringLiteral("gone.bmp"), test::photo_like(4, 4));
    ASSERT_TRUE(open({QStringLiteral("a.jpg"), QStringLiteral("bad.jpg"), QStringLiteral("c.jpg"), QStringLiteral("gone.bmp")}));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("读取图片文件") + dir() + QStringLiteral("bad.jpg出错,此图片将不被处理!")});
    EXPECT_EQ(column(w->format_page()->list(), 0),
              (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg"), QStringLiteral("gone.bmp")}));
    // Removed after the window has listed it, so the failure only shows during the run.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("gone.bmp"))));
    child<QRadioButton>("tgacheck")->click();
    child<QRadioButton>("RadioButton1")->click();
    w->format_page()->start_button()->click();
    // mid(1) skips the prompt shown when the window opened.
    EXPECT_EQ(prompt.shown.mid(1), QStringList{QStringLiteral("文件打开出错！")});
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.TGA")}, QDir::Files),
              (QStringList{QStringLiteral("a.TGA"), QStringLiteral("c.TGA")}));
}

// A target that may not be written: savepic's message, the old file intact.
TEST_F(FormatWindow, ReadOnlyTargetIsReportedAndLeftAlone)
{
    write_bmp(QStringLiteral("a.bmp"), test::photo_like(8, 8));
    write(QStringLiteral("a.TGA"), "old");
    // Read-only for the owner, so the save fails.
    QFile::setPermissions(path(QStringLiteral("a.TGA")), QFile::ReadOwner);
    ASSERT_TRUE(open({QStringLiteral("a.bmp")}));
    child<QRadioButton>("tgacheck")->click();
    child<QRadioButton>("RadioButton1")->click();
    w->format_page()->start_button()->click();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("保存失败！文件属性可能为只读或磁盘空间不足。请检查！")});
    // The failed save leaves the old contents in place.
    EXPECT_EQ(test::read_all(path(QStringLiteral("a.TGA"))), QByteArray("old"));
}

}  // namespace
}  // namespace lumtrex
