// The resolution page: exact sizes and both fitting rules, keep ratio with its
// caption and the coupled fields, animated and still GIFs, the filters, both
// save modes, bad sizes, and the same bytes from one worker, two workers and the
// command line.
#include "imaging/animation/gif_writer.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/effects/resample.h"
#include "tests/tools/convert/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <map>

namespace lumtrex {
namespace {

// Helpers reach the resolution page's widgets by object name; start() clicks the page's start
// button, and the tests read the results right after it returns, so they rely on the run being
// over by then.
class SizeWindow : public test::ConvertWindowTest {
protected:
    QLineEdit* width_field() { return child<QLineEdit>("pic_width"); }
    QLineEdit* height_field() { return child<QLineEdit>("pic_height"); }
    // Writes both fields with setText rather than typed keys; the coupling test below types its
    // keys through QTest instead.
    void set_size(int width, int height)
    {
        width_field()->setText(QString::number(width));
        height_field()->setText(QString::number(height));
    }
    void start() { w->size_page()->start_button()->click(); }

    // The size of every new file ("NAME_<stamp>.EXT"), by source name; the new
    // files are removed so that the next run starts clean.
    std::map<QString, std::pair<int, int>> take_outputs()
    {
        // Keyed by the part of the name before the first '_', so "square.bmp_<stamp>.bmp" is
        // stored under "square.bmp"; for this to work, source names must contain no '_'.
        std::map<QString, std::pair<int, int>> out;
        for (const QString& f : files()) {
            const int cut = f.indexOf(QLatin1Char('_'));
            if (cut < 0)
                continue;
            const ImageResult r = load_registered(path(f));
            // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that
            // returns a value; a file that fails to load still gets an entry.
            EXPECT_TRUE(r.ok()) << f.toStdString();
            out[f.left(cut)] = {r.bitmap.width(), r.bitmap.height()};
            // Removing each output here keeps the next case's outputs from mixing with this one's.
            QFile::remove(path(f));
        }
        return out;
    }
};

using Sizes = std::map<QString, std::pair<int, int>>;

TEST_F(SizeWindow, ExactSizeAndBothFittingRules)
{
    write_bmp(QStringLiteral("square.bmp"), test::photo_like(30, 30));
    write_bmp(QStringLiteral("portrait.bmp"), test::photo_like(30, 40));
    write_bmp(QStringLiteral("wide.bmp"), test::photo_like(40, 30));
    const QStringList all = {QStringLiteral("square.bmp"), QStringLiteral("portrait.bmp"), QStringLiteral("wide.bmp")};
    // Each case turns keep ratio on or off, picks the fitting rule by its radio button and lists
    // the size expected for every source.
    struct Case {
        const char* name;
        const char* fit;  // nullptr: keep ratio off
        Sizes want;
    } cases[] = {
        {"exact", nullptr,
         {{QStringLiteral("square.bmp"), {800, 600}}, {QStringLiteral("portrait.bmp"), {800, 600}},
          {QStringLiteral("wide.bmp"), {800, 600}}}},
        {"resolution fit", "RadioButton12",
         {{QStringLiteral("square.bmp"), {600, 600}}, {QStringLiteral("portrait.bmp"), {450, 600}},
          {QStringLiteral("wide.bmp"), {800, 600}}}},
        {"area fit", "RadioButton6",
         {{QStringLiteral("square.bmp"), {692, 692}}, {QStringLiteral("portrait.bmp"), {600, 800}},
          {QStringLiteral("wide.bmp"), {800, 600}}}},
    };
    // The window is opened again for each case, because a finished run hides it (checked at the
    // end of the loop).
    for (const Case& c : cases) {
        ASSERT_TRUE(open(all));
        child<QCheckBox>("CheckBox1")->setChecked(c.fit != nullptr);
        if (c.fit)
            child<QRadioButton>(c.fit)->click();
        // With resolution fit, each picture fits inside 800 x 600: the 30 x 40 portrait becomes
        // 450 x 600. With area fit the portrait keeps its own orientation, 600 x 800, the same
        // 480,000 pixels, and the square lands at 692 x 692 (478,864).
        set_size(800, 600);
        start();
        EXPECT_EQ(take_outputs(), c.want) << c.name;
        EXPECT_FALSE(w->isVisible());
    }

    // 100 x 100 by area for a 3 x 1 picture: the first width whose area reaches 10,000.
    write_bmp(QStringLiteral("strip.bmp"), test::photo_like(3, 1));
    // Here 173 wide gives 58 high (173 / 3 ≈ 57.7), which is 10,034 pixels. 172 wide gives 57
    // high, only 9,804.
    ASSERT_TRUE(open({QStringLiteral("strip.bmp")}));
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QRadioButton>("RadioButton6")->click();
    set_size(100, 100);
    start();
    EXPECT_EQ(take_outputs(), (Sizes{{QStringLiteral("strip.bmp"), {173, 58}}}));
}

// 640 / 427 ≈ 1.499, which the caption shows as "1.50". Showing the ratio panel moves the checkbox
// up from y 62 to 48, and turning keep ratio off moves it back.
TEST_F(SizeWindow, KeepRatioShowsTheRatioAndCouplesTheFields)
{
    write_bmp(QStringLiteral("photo.bmp"), test::photo_like(640, 427));
    ASSERT_TRUE(open({QStringLiteral("photo.bmp")}));
    auto* keep = child<QCheckBox>("CheckBox1");
    auto* panel = child<QWidget>("Panel2");
    EXPECT_EQ(width_field()->text(), QStringLiteral("640"));
    EXPECT_EQ(height_field()->text(), QStringLiteral("427"));
    EXPECT_EQ(keep->text(), QStringLiteral("约束比例"));
    EXPECT_EQ(keep->y(), 62);
    EXPECT_TRUE(panel->isHidden());

    keep->click();
    EXPECT_EQ(keep->text(), QStringLiteral("约束比例 1.50"));
    EXPECT_EQ(keep->y(), 48);
    EXPECT_FALSE(panel->isHidden());

    // selectAll makes the typed keys replace the old text, and typing, rather than setText, drives
    // the coupled field.
    width_field()->selectAll();
    QTest::keyClicks(width_field(), QStringLiteral("400"));
    EXPECT_EQ(width_field()->text(), QStringLiteral("400"));
    // 400 / 1.499 ≈ 266.9, shown as 267. Next, a height of 100 gives a width of 100 × 1.499 ≈
    // 149.9, shown as 150.
    EXPECT_EQ(height_field()->text(), QStringLiteral("267"));
    height_field()->selectAll();
    QTest::keyClicks(height_field(), QStringLiteral("1x0a0"));
    EXPECT_EQ(height_field()->text(), QStringLiteral("100")) << "letters are discarded";
    EXPECT_EQ(width_field()->text(), QStringLiteral("150"));

    keep->click();
    EXPECT_EQ(keep->text(), QStringLiteral("约束比例"));
    EXPECT_EQ(keep->y(), 62);
    width_field()->selectAll();
    // Selecting all and typing "9" replaces the width, but with keep ratio off the height keeps
    // the 100 left over from before.
    QTest::keyClicks(width_field(), QStringLiteral("9"));
    EXPECT_EQ(height_field()->text(), QStringLiteral("100")) << "no coupling with keep ratio off";
}

// Ten frames keep their number, delays and disposal, and the animation loops
// for ever; a one-frame GIF is written as a still GIF.
TEST_F(SizeWindow, AnimatedGifIsResizedFrameByFrame)
{
    // A loop count of 0 is the forever-looping case. Each 40 x 20 frame holds 800 palette indices,
    // with every third one set to 1, and its own two-colour palette that changes per frame, so no
    // two frames are alike.
    GifAnimation anim;
    anim.screen_width = 40;
    anim.screen_height = 20;
    anim.loop_count = 0;
    for (int f = 0; f < 10; ++f) {
        GifFrame fr;
        fr.width = 40;
        fr.height = 20;
        fr.local_palette = true;
        fr.palette = {{std::uint8_t(20 * f), 0, 0}, {0, 0, std::uint8_t(255 - 20 * f)}};
        fr.pixels.assign(800, 0);
        for (int i = 0; i < 800; i += 3)
            fr.pixels[std::size_t(i)] = 1;
        fr.has_control = true;
        fr.control.delay = 5 + 7 * f;
        fr.control.disposal = f % 2 ? kDisposeLeave : kDisposeBackground;
        anim.frames.push_back(fr);
    }
    QByteArray gif;
    ASSERT_TRUE(encode_gif_animation(anim, gif));
    write(QStringLiteral("ten.gif"), gif);
    // The still copy keeps only the first frame and drops the loop count, so its file has no
    // looping extension to begin with.
    GifAnimation still = anim;
    still.frames.resize(1);
    still.loop_count.reset();
    ASSERT_TRUE(encode_gif_animation(still, gif));
    write(QStringLiteral("one.gif"), gif);

    ASSERT_TRUE(open({QStringLiteral("ten.gif"), QStringLiteral("one.gif")}));
    // Column 1 of the page's list shows each source's size.
    EXPECT_EQ(column(w->size_page()->list(), 1), (QStringList{QStringLiteral("40 x 20"), QStringLiteral("40 x 20")}));
    set_size(20, 10);
    start();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    // Sources have no '_' in their names, so only the two new files are checked.
    for (const QString& f : files()) {
        if (!f.contains(QLatin1Char('_')))
            continue;
        const GifReadResult r = read_gif_animation(test::read_all(path(f)));
        ASSERT_TRUE(r.ok()) << f.toStdString();
        EXPECT_EQ(r.animation.screen_width, 20);
        EXPECT_EQ(r.animation.screen_height, 10);
        if (f.startsWith(QStringLiteral("ten.gif_"))) {
            ASSERT_EQ(r.animation.frames.size(), 10u);
            EXPECT_EQ(r.animation.loop_count, std::optional<int>(0));
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(r.animation.frames[std::size_t(i)].control.delay, 5 + 7 * i);
                EXPECT_EQ(r.animation.frames[std::size_t(i)].control.disposal, anim.frames[std::size_t(i)].control.disposal);
                // No source frame was made transparent, so none may become transparent after
                // resizing.
                EXPECT_FALSE(r.animation.frames[std::size_t(i)].control.transparent);
            }
        } else {
            EXPECT_EQ(r.animation.frames.size(), 1u) << f.toStdString();
            EXPECT_FALSE(r.animation.loop_count.has_value()) << "a still GIF has no looping extension";
        }
    }
    // Two sources plus one new file for each.
    EXPECT_EQ(files().size(), 4);
}

// PNG and TIFF are listed and resized like JPEG, each written back in its own
// format; a file that is no picture stays out of both lists.
TEST_F(SizeWindow, PngAndTiffAreListedAndResizedInKind)
{
    QByteArray bytes;
    ASSERT_TRUE(encode_png(test::photo_like(40, 30), bytes));
    write(QStringLiteral("a.png"), bytes);
    ASSERT_TRUE(encode_tiff(test::photo_like(40, 30), bytes));
    write(QStringLiteral("c.TIF"), bytes);
    write_jpeg(QStringLiteral("b.jpg"), 40, 30);
    // A text file is selected together with the pictures to show that it is dropped from both
    // pages' lists.
    write(QStringLiteral("notes.txt"), "text");
    const QStringList pictures{QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.TIF")};
    ASSERT_TRUE(open(pictures + QStringList{QStringLiteral("notes.txt")}));
    EXPECT_EQ(column(w->size_page()->list(), 0), pictures);
    EXPECT_EQ(column(w->format_page()->list(), 0), pictures);
    set_size(20, 15);
    start();
    // The new name keeps the source's extension as written, upper case included. The first bytes
    // show the PNG and the little-endian TIFF signatures, so each file was really written in that
    // format.
    for (const char* out : {"a.png_*.png", "c.TIF_*.TIF"}) {
        const QStringList made = QDir(folder).entryList({QString::fromLatin1(out)});
        ASSERT_EQ(made.size(), 1) << out;
        const QByteArray written = test::read_all(path(made[0]));
        EXPECT_TRUE(written.startsWith(out[0] == 'a' ? "\x89PNG" : "II*")) << out << ": written in its own format";
    }
    EXPECT_EQ(take_outputs(), (Sizes{{QStringLiteral("a.png"), {20, 15}},
                                     {QStringLiteral("b.jpg"), {20, 15}},
                                     {QStringLiteral("c.TIF"), {20, 15}}}));
}

// The filter of each run is the one chosen for it: "锯齿" after "光滑" gives the box filter.
TEST_F(SizeWindow, EachRunUsesTheChosenFilter)
{
    // BMP is lossless, so the written pixels can be compared exactly with resample() run on the
    // same source.
    const Bitmap source = test::photo_like(9, 7);
    write_bmp(QStringLiteral("a.bmp"), source);
    // Combo entry 0 is compared with the Smooth filter and entry 2 with the Jagged filter.
    for (const auto& [entry, filter] : {std::pair{0, ResampleFilter::Smooth}, std::pair{2, ResampleFilter::Jagged}}) {
        ASSERT_TRUE(open({QStringLiteral("a.bmp")}));
        child<QComboBox>("ComboBox1")->setCurrentIndex(entry);
        set_size(5, 4);
        start();
        const QStringList out = QDir(folder).entryList({QStringLiteral("a.bmp_*")}, QDir::Files);
        ASSERT_EQ(out.size(), 1);
        const ImageResult r = load_registered(path(out.first()));
        const Bitmap want = resample(source, 5, 4, filter);
        ASSERT_TRUE(r.ok());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(r.bitmap.pixel(x, y), want.pixel(x, y)) << entry << " " << x << "," << y;
        // Removing the output lets the next run's pattern match exactly one file again.
        QFile::remove(path(out.first()));
    }
    // After the last run the combo still shows entry 2.
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentText(), QStringLiteral("锯齿"));
}

TEST_F(SizeWindow, OverwriteReplacesEachSourceInItsOwnFormat)
{
    write_jpeg(QStringLiteral("a.jpg"), 40, 30);
    write_bmp(QStringLiteral("b.bmp"), test::photo_like(40, 30));
    ASSERT_TRUE(open({QStringLiteral("a.jpg"), QStringLiteral("b.bmp")}));
    // RadioButton4 selects the overwrite save mode: no new files appear, and each source is
    // rewritten in place.
    child<QRadioButton>("RadioButton4")->click();
    set_size(20, 15);
    start();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.bmp")}));
    const QByteArray a = test::read_all(path(QStringLiteral("a.jpg")));
    // The file still starts with the JPEG start-of-image marker, so it stayed a JPEG.
    EXPECT_TRUE(a.startsWith("\xff\xd8"));
    EXPECT_EQ(decode_jpeg(a).bitmap.width(), 20);
    EXPECT_EQ(decode_bmp(test::read_all(path(QStringLiteral("b.bmp")))).bitmap.height(), 15);
}

TEST_F(SizeWindow, BadSizesAreRefusedAndTheSourcesStay)
{
    write_bmp(QStringLiteral("a.bmp"), test::photo_like(6, 4));
    const QByteArray source = test::read_all(path(QStringLiteral("a.bmp")));
    ASSERT_TRUE(open({QStringLiteral("a.bmp")}));
    // A zero width and an empty height both give the same refusal. Nothing runs, and the window
    // stays open so the values can be corrected.
    for (const auto& [wt, ht] : {std::pair{"0", "10"}, std::pair{"10", ""}}) {
        width_field()->setText(QString::fromLatin1(wt));
        height_field()->setText(QString::fromLatin1(ht));
        start();
        EXPECT_TRUE(w->isVisible()) << "the window stays open";
        EXPECT_EQ(prompt.shown.last(), QStringLiteral("宽或高不能为零!"));
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("a.bmp")});

    // Far too large for memory: a message for that file, nothing written.
    prompt.shown.clear();
    // 100,000 x 100,000 is 10^10 pixels. The message is built from the folder, including its
    // trailing slash, followed by the file name.
    set_size(100000, 100000);
    start();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("图片文件") + dir() + QStringLiteral("a.bmp出错,此图片将不被处理!")});
    EXPECT_EQ(files(), QStringList{QStringLiteral("a.bmp")});
    // The source bytes are unchanged, so even a failed overwrite-mode run leaves the source
    // untouched.
    EXPECT_EQ(test::read_all(path(QStringLiteral("a.bmp"))), source);
}

// One worker, two workers and the command line write the same bytes.
TEST_F(SizeWindow, OneWorkerTwoWorkersAndTheCommandLineWriteTheSameFiles)
{
    const QStringList names = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.bmp"),
                               QStringLiteral("d.jpg"), QStringLiteral("e.gif")};
    // Two orientations of JPEG, a square BMP, a wide JPEG and a three-frame GIF cover every kind
    // of source.
    write_jpeg(names[0], 64, 48);
    write_jpeg(names[1], 48, 64);
    write_bmp(names[2], test::photo_like(50, 50));
    write_jpeg(names[3], 80, 30);
    {
        GifAnimation anim;
        anim.screen_width = 30;
        anim.screen_height = 20;
        for (int f = 0; f < 3; ++f) {
            GifFrame fr;
            fr.width = 30;
            fr.height = 20;
            fr.local_palette = true;
            fr.palette = {{255, 0, 0}, {0, std::uint8_t(80 * f), 0}};
            fr.pixels.assign(600, 0);
            // Each 600-pixel frame sets every fourth index, starting at a different offset per
            // frame.
            for (int i = f; i < 600; i += 4)
                fr.pixels[std::size_t(i)] = 1;
            anim.frames.push_back(fr);
        }
        QByteArray gif;
        ASSERT_TRUE(encode_gif_animation(anim, gif));
        write(names[4], gif);
    }
    const QString first = folder;
    // Copies go into two more folders before any run starts, because overwrite mode replaces the
    // sources in place.
    test::TempDir two, cli;
    for (const QString& n : names) {
        ASSERT_TRUE(QFile::copy(path(n), two.file(n)));
        ASSERT_TRUE(QFile::copy(path(n), cli.file(n)));
    }
    for (const auto& [where, jobs] : {std::pair{first, 1}, std::pair{two.path(), 2}}) {
        // Changing folder moves path(), and through the host callback the window's selection too,
        // to the second copy.
        folder = where;
        ASSERT_TRUE(open(names));
        w->set_jobs(jobs);
        // Keep ratio on, area fit, combo entry 0 and overwrite mode at 40 x 30 are the same
        // settings the command-line arguments below give.
        child<QCheckBox>("CheckBox1")->setChecked(true);
        child<QRadioButton>("RadioButton6")->click();
        child<QComboBox>("ComboBox1")->setCurrentIndex(0);
        child<QRadioButton>("RadioButton4")->click();
        set_size(40, 30);
        start();
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    }
    QStringList args = {QStringLiteral("resize"), QStringLiteral("--size"), QStringLiteral("40x30"),
                        QStringLiteral("--keep-ratio"), QStringLiteral("area"), QStringLiteral("--filter"),
                        QStringLiteral("smooth"), QStringLiteral("--overwrite"), QStringLiteral("--jobs"), QStringLiteral("2")};
    for (const QString& n : names)
        args << cli.file(n);
    // The command line must exit with 0 before its files are compared.
    ASSERT_EQ(test::run(QStringLiteral(LUMTREX_CLI), args), 0);
    for (const QString& n : names) {
        // The one-worker result is the reference that the two-worker copy and the command-line
        // copy must match byte for byte.
        const QByteArray one = test::read_all(first + QLatin1Char('/') + n);
        EXPECT_EQ(test::read_all(two.file(n)), one) << n.toStdString();
        EXPECT_EQ(test::read_all(cli.file(n)), one) << n.toStdString();
    }
    // Beyond matching bytes, the resized GIF still has all three frames.
    EXPECT_EQ(read_gif_animation(test::read_all(first + QStringLiteral("/e.gif"))).animation.frames.size(), 3u);
}

}  // namespace
}  // namespace lumtrex
