// The thumbnail view: tile placement, the builder over a real folder (damaged
// files, a folder change while it works, refresh), selections mirrored into the
// file list, the context menu's rules and the shared thumbnail cache.
#include "app/browser/file_list_model.h"
#include "app/thumbnails/thumb_tile.h"
#include "app/thumbnails/thumbnail_view.h"
#include "app/window/main_window.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/prompt.h"
#include "platform/thumbnail_cache.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumtrex::thumbnail_tests {

using namespace std::chrono_literals;

// Reads one pixel of a tile bitmap, so the tile checks below read pixels the same way as the
// QImage checks.
Rgb tile_pixel(const Bitmap& tile, int x, int y) { return tile.pixel(x, y); }
// Converts one QImage pixel to Rgb and drops alpha, so images taken from the view compare directly
// with the Rgb constants and with Bitmap pixels.
Rgb image_pixel(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))};
}

// Builds a 24-bit bitmap of one colour, used wherever every pixel of a result must come out as
// that same colour.
Bitmap solid(int w, int h, Rgb c)
{
    Bitmap b = Bitmap::make(w, h, PixelFormat::Bit24);
    b.fill(c);
    return b;
}

constexpr Rgb kWhite = {255, 255, 255};

// Each test in a folder of its own, the window opened on it by open().
class ThumbnailView : public ::testing::Test {
protected:
    // Each fixture instance gets its own temporary tree: the pictures under pics, with the
    // thumbnail cache and the settings file beside it. No test can see another test's files.
    test::TempDir tmp;
    QString folder = tmp.file(QStringLiteral("pics"));
    QString cache_dir = tmp.file(QStringLiteral("cache/thumbnails/normal"));
    QString ini = tmp.file(QStringLiteral("config/Lumtrex.ini"));
    // Collects messages instead of showing them; tests check that prompt.shown stays empty to
    // prove that no error was reported.
    RecordingPrompt prompt;
    std::unique_ptr<MainWindow> w;

    void SetUp() override { QDir().mkpath(folder); }
    // Destroys the window at the end of each test, while the temporary folder it was showing still
    // exists.
    void TearDown() override { w.reset(); }

    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // An ASSERT inside a void helper only returns from the helper; the failure is still recorded,
    // and the test goes on past the call.
    void write(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(test::write_all(file(name), bytes)); }
    void write_jpeg(const QString& name, int width, int height)
    {
        QByteArray bytes;
        ASSERT_TRUE(encode_jpeg(test::photo_like(width, height), 85, bytes));
        write(name, bytes);
    }

    lumtrex::ThumbnailView& thumbs() { return *w->thumbnails(); }
    QListWidget& view() { return *w->thumb_view(); }
    QPushButton& button(const char* name) { return *w->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Stores the folder as the last-used path so that the window opens on it, then builds the
    // window without a global hot key and waits for the first folder load.
    void open()
    {
        MainSettings s;
        s.path = folder;
        SettingsStore(ini).write_main(s);
        MainWindowDeps d;
        d.prompt = &prompt;
        d.settings_file = ini;
        d.register_hot_key = false;
        w = std::make_unique<MainWindow>(d);
        // The spy is made after the constructor has run, so a load that finished inside the
        // constructor is not counted; count() > 0 catches one that arrives while the window is
        // being shown, and otherwise the test waits up to 10 s.
        QSignalSpy loaded(w.get(), &MainWindow::folderLoaded);
        w->resize(1000, 700);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
        QCoreApplication::processEvents();
        // Set only after the first load, pointing the cache into the temporary tree; the 1 ms
        // pause keeps the builder fast except in tests that slow it down on purpose.
        thumbs().set_cache_folder(cache_dir);
        thumbs().set_pause(1ms);
    }
    // BitBtn3 toggles between the file list and the thumbnail view; each call flips the current
    // mode.
    void switch_view() { QTest::mouseClick(&button("BitBtn3"), Qt::LeftButton); }
    // Polls for up to 20 s until the builder reports that it has stopped.
    bool wait_built() { return QTest::qWaitFor([&] { return !thumbs().building(); }, 20000); }
    void show_thumbnails()
    {
        switch_view();
        // The switch must both show the view and let its build finish, or the calling test stops
        // here.
        ASSERT_TRUE(thumbs().shown());
        ASSERT_TRUE(wait_built());
    }
    void refresh()
    {
        // BitBtn2 starts a rebuild; the helper returns only after that rebuild has finished.
        QTest::mouseClick(&button("BitBtn2"), Qt::LeftButton);
        ASSERT_TRUE(wait_built());
    }

    // Returns the item texts in view order, which tests compare with lists of file names.
    QStringList captions()
    {
        QStringList names;
        for (int i = 0; i < view().count(); ++i)
            names << view().item(i)->text();
        return names;
    }
    // Returns -1 when no item carries the name; click_thumb turns that into a failed assertion.
    int item_of(const QString& name)
    {
        for (int i = 0; i < view().count(); ++i)
            if (view().item(i)->text() == name)
                return i;
        return -1;
    }
    // Maps a caption to its item, the item to its image index, and that index to the image stored
    // in the view.
    QImage tile_of(const QString& name) { return thumbs().image(thumbs().image_of(item_of(name))); }
    // Reads the file list's selection as names through the window's row mapping, so tests see what
    // the thumbnail clicks were mirrored into.
    QStringList list_selection()
    {
        QStringList names;
        for (int r : w->selected_rows())
            names << w->list_model()->fileName(w->row_index(r));
        return names;
    }
    void click_thumb(const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const int i = item_of(name);
        ASSERT_GE(i, 0) << name.toStdString();
        QListWidgetItem* item = view().item(i);
        // Scrolls the item into view first, because a click at the centre of an item that is off
        // screen would land nowhere.
        view().scrollToItem(item);
        QTest::mouseClick(view().viewport(), Qt::LeftButton, mods, view().visualItemRect(item).center());
    }
};

TEST_F(ThumbnailView, NamesThatAreNoUtf8AreShownAndThumbnailed)
{
    write_jpeg(QStringLiteral("a.jpg"), 64, 48);
    const QByteArray jpeg = test::read_all(file(QStringLiteral("a.jpg")));
    // The name holds a byte that is not valid UTF-8, so the file is created through POSIX open
    // with the raw bytes instead of through a QString.
    const QByteArray raw = QFile::encodeName(folder) + "/caf\xe9.jpg";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, jpeg.constData(), size_t(jpeg.size())), jpeg.size());
    ::close(fd);
    open();
    show_thumbnails();
    // On screen the undecodable byte appears as the Unicode replacement character.
    const QString shown = QStringLiteral("caf") + QChar(QChar::ReplacementCharacter) + QStringLiteral(".jpg");
    ASSERT_EQ(captions(), (QStringList{QStringLiteral("a.jpg"), shown}));
    // Both files hold the same bytes, so identical tiles show that the file was actually read
    // through its raw name.
    EXPECT_EQ(tile_of(shown), tile_of(QStringLiteral("a.jpg")));
    EXPECT_NE(thumbs().image_of(item_of(shown)), 0);  // not the placeholder
    // The placeholder plus the two tiles.
    EXPECT_EQ(thumbs().image_count(), 3);
}

TEST_F(ThumbnailView, FitCases)
{
    // Each row gives a picture size and its expected place in the 64 x 64 tile: whether it is
    // reduced, then width, height, left and top. For example, 640 x 480 fits its longer side to
    // 58, so the height is 480*58/640 = 43.5 and becomes 44; the left edge is (64-58)/2 = 3 and
    // the top is (64-44)/2 = 10.
    const struct {
        int w, h;
        TilePlacement want;
    } cases[] = {
        {640, 480, {true, 58, 44, 3, 10}},
        {300, 600, {true, 29, 58, 17, 3}},
        {40, 30, {false, 40, 30, 12, 17}},
        {4000, 3000, {true, 58, 44, 3, 10}},  // 43.5 rounds to the even 44
        {64, 10, {true, 58, 9, 3, 27}},       // 64 is not below the tile
        {63, 63, {false, 63, 63, 0, 0}},
        {100000, 10, {true, 58, 1, 3, 31}},   // never thinner than one pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(tile_placement(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST_F(ThumbnailView, ReductionAveragesEachBlock)
{
    // 5 x 2 into 2 x 1: blocks of columns 0-1 and 2-4, both rows.
    Bitmap src = solid(5, 2, {0, 0, 0});
    // Only the green channel differs between pixels. The block edges are 0, 5*1/2 = 2 and 5, so
    // the blocks are 2 and 3 columns wide across both rows: 10+20+30+41 = 101 over 4 pixels, and
    // 100+101+102+200+201+202 = 906 over 6.
    const int greens[2][5] = {{10, 20, 100, 101, 102}, {30, 41, 200, 201, 202}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            src.row(y)[3 * x + 1] = std::uint8_t(greens[y][x]);
    const Bitmap out = reduce_to(src, 2, 1);
    ASSERT_EQ(out.width(), 2);
    // Rounded as (101 + 4/2) / 4 = 25.
    EXPECT_EQ(out.pixel(0, 0).g, 25);   // 101 / 4 = 25.25
    EXPECT_EQ(out.pixel(1, 0).g, 151);  // 906 / 6 = 151
    // A picture of one colour keeps it; enlarging goes to the resampler.
    EXPECT_EQ(reduce_to(solid(500, 375, {9, 99, 199}), 128, 96).pixel(64, 48), (Rgb{9, 99, 199}));
    // Enlarging still returns the requested size, here 20 pixels wide instead of the source's 10.
    EXPECT_EQ(reduce_to(solid(10, 10, {9, 99, 199}), 20, 20).width(), 20);
}

TEST_F(ThumbnailView, ReductionIsTheRoundedMeanOfEveryBlock)
{
    // Noise against a plain sum per block: blocks of one and several sizes,
    // halves rounded up, and blocks large enough to be divided.
    const struct {
        int sw, sh, w, h;
    } cases[] = {{128, 96, 58, 44}, {500, 375, 128, 96}, {7, 5, 3, 2}, {9, 9, 9, 9}, {100, 100, 1, 1}, {130, 33, 2, 3}};
    // The fixed seed makes the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const auto& c : cases) {
        Bitmap src = Bitmap::make(c.sw, c.sh, PixelFormat::Bit24);
        for (int y = 0; y < c.sh; ++y)
            for (int i = 0; i < 3 * c.sw; ++i)
                src.row(y)[i] = std::uint8_t(random());
        const Bitmap out = reduce_to(src, c.w, c.h);
        ASSERT_EQ(out.width(), c.w);
        ASSERT_EQ(out.height(), c.h);
        int wrong = 0;
        for (int oy = 0; oy < c.h; ++oy)
            for (int ox = 0; ox < c.w; ++ox) {
                // These are the same block edges the reduction must use. For 7 x 5 into 3 x 2, the
                // columns are [0,2), [2,4), [4,7) and the rows are [0,2), [2,5), which gives
                // blocks of 4 to 9 pixels.
                const int x0 = ox * c.sw / c.w, x1 = (ox + 1) * c.sw / c.w;
                const int y0 = oy * c.sh / c.h, y1 = (oy + 1) * c.sh / c.h;
                const int n = (x1 - x0) * (y1 - y0);
                for (int ch = 0; ch < 3; ++ch) {
                    int sum = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            sum += src.row(y)[3 * x + ch];
                    // The expected value is the mean with halves rounded up, (sum + n/2) / n: a
                    // sum of 10 over 4 pixels is 2.5 and becomes 12/4 = 3. Even the single 100 x
                    // 100 block sums to at most 255*10000, which an int holds.
                    wrong += out.row(oy)[3 * ox + ch] != (sum + n / 2) / n;
                }
            }
        EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h;
    }
}

TEST_F(ThumbnailView, TilesAreFramedAndCentred)
{
    // A 640 x 480 blue picture, given as its eighth: 58 x 44 at (3, 10).
    const Bitmap big = thumbnail_tile(solid(80, 60, {0, 0, 255}), QSize(640, 480), no_image());
    // The tile is 64 x 64 whatever the size of the picture.
    ASSERT_EQ(big.width(), 64);
    ASSERT_EQ(big.height(), 64);
    const Rgb pink = kTileBorder;
    // The border colour lies on the outer edge and stops before (2, 10), which is white padding
    // just left of the picture.
    EXPECT_EQ(tile_pixel(big, 0, 0), pink);
    EXPECT_EQ(tile_pixel(big, 63, 40), pink);
    EXPECT_EQ(tile_pixel(big, 2, 10), kWhite);
    // The 58 x 44 picture covers columns 3 to 60 (3+58-1) and rows 10 to 53 (10+44-1); the pixels
    // just beyond those edges are white.
    EXPECT_EQ(tile_pixel(big, 3, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(tile_pixel(big, 60, 53), (Rgb{0, 0, 255}));
    EXPECT_EQ(tile_pixel(big, 61, 53), kWhite);
    EXPECT_EQ(tile_pixel(big, 60, 54), kWhite);

    // A 40 x 30 picture is drawn as it is at (12, 17).
    Bitmap icon = solid(40, 30, {255, 0, 0});
    // Marking the top-left pixel green locates the picture's origin: (64-40)/2 = 12 and (64-30)/2
    // = 17.
    icon.wrap().setPixel(0, 0, qRgb(0, 255, 0));
    const Bitmap small = thumbnail_tile(icon, QSize(40, 30), no_image());
    EXPECT_EQ(tile_pixel(small, 12, 17), (Rgb{0, 255, 0}));
    EXPECT_EQ(tile_pixel(small, 13, 17), (Rgb{255, 0, 0}));
    // The last red pixel is at 12+40-1 = 51 and 17+30-1 = 46, with white just past it.
    EXPECT_EQ(tile_pixel(small, 51, 46), (Rgb{255, 0, 0}));
    EXPECT_EQ(tile_pixel(small, 52, 46), kWhite);
    EXPECT_EQ(tile_pixel(small, 11, 17), kWhite);

    // Transparent parts lie over white, not over their hidden colours.
    Bitmap clear = Bitmap::make(40, 30, PixelFormat::Bit32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            clear.row(y)[4 * x + 3] = 0;  // black, and wholly transparent
    const Bitmap over = thumbnail_tile(clear, QSize(40, 30), no_image());
    EXPECT_EQ(tile_pixel(over, 20, 20), kWhite);

    // A picture without area has no tile.
    EXPECT_TRUE(thumbnail_tile(icon, QSize(0, 30), no_image()).empty());
}

TEST_F(ThumbnailView, FolderOfPicturesWithADamagedJpeg)
{
    write_jpeg(QStringLiteral("a.jpg"), 640, 480);
    QByteArray damaged;
    ASSERT_TRUE(encode_jpeg(test::photo_like(640, 480), 85, damaged));
    // The first third of a valid JPEG, cut off in the middle of its data.
    write(QStringLiteral("b_damaged.jpg"), damaged.left(damaged.size() / 3));
    write_jpeg(QStringLiteral("c.jpg"), 300, 600);
    QByteArray png;
    ASSERT_TRUE(encode_png(solid(40, 30, {0, 128, 0}), png));
    write(QStringLiteral("d.png"), png);
    write(QStringLiteral("e.txt"), "no picture");
    QDir().mkpath(file(QStringLiteral("folder.jpg")));  // a folder is never a thumbnail
    open();
    // In list mode BitBtn3 carries the thumbnail caption; in thumbnail mode it carries the other
    // caption checked below.
    EXPECT_EQ(button("BitBtn3").text(), QStringLiteral("缩略图"));

    show_thumbnails();
    EXPECT_EQ(button("BitBtn3").text(), QStringLiteral("详细列表"));
    EXPECT_TRUE(view().isVisible());
    EXPECT_FALSE(w->file_list()->isVisible());
    EXPECT_EQ(w->state().cur_dir, folder);
    // The damaged file has gone; the item after it has its own tile.
    EXPECT_EQ(captions(), (QStringList{"a.jpg", "c.jpg", "d.png"}));
    // Image 0 is the placeholder, and items 0 to 2 point at images 1 to 3 in list order.
    ASSERT_EQ(thumbs().image_count(), 4);  // the placeholder and three tiles
    EXPECT_EQ(thumbs().image_of(0), 1);
    EXPECT_EQ(thumbs().image_of(1), 2);
    EXPECT_EQ(thumbs().image_of(2), 3);
    const QImage tall = tile_of(QStringLiteral("c.jpg"));
    // c.jpg becomes a 29 x 58 picture at (17, 3): column 16 is padding, column 17 is picture, and
    // 46 = 17+29 is padding again.
    EXPECT_EQ(image_pixel(tall, 16, 30), kWhite);  // 29 x 58 at (17, 3)
    EXPECT_NE(image_pixel(tall, 17, 30), kWhite);
    EXPECT_EQ(image_pixel(tall, 46, 30), kWhite);
    // d.png is smaller than the tile, so it is drawn unscaled at ((64-40)/2, (64-30)/2) = (12,
    // 17).
    EXPECT_EQ(image_pixel(tile_of(QStringLiteral("d.png")), 12, 17), (Rgb{0, 128, 0}));
    EXPECT_EQ(image_pixel(tile_of(QStringLiteral("d.png")), 11, 17), kWhite);
    // Dropping the damaged file raised no message.
    EXPECT_TRUE(prompt.shown.isEmpty());

    // Back to the list: the thumbnails stay; switching again for the same folder builds nothing.
    switch_view();
    EXPECT_EQ(button("BitBtn3").text(), QStringLiteral("缩略图"));
    EXPECT_TRUE(w->file_list()->isVisible());
    EXPECT_FALSE(view().isVisible());
    switch_view();
    // Switching back for the same folder in the same order leaves the builder idle and keeps the
    // three items.
    EXPECT_FALSE(thumbs().building());
    EXPECT_EQ(captions().size(), 3);
    // Re-sorting the list makes the next switch build again.
    switch_view();
    // Emits the header click the list sorts by, here on the size column; the new order makes the
    // thumbnails out of date.
    emit w->file_list()->header()->sectionClicked(FileListModel::SizeColumn);
    switch_view();
    // Either the new build is still running or it has cleared the view down to the placeholder;
    // both show that switching started it again.
    EXPECT_TRUE(thumbs().building() || thumbs().image_count() == 1);
    ASSERT_TRUE(wait_built());
    EXPECT_EQ(captions().size(), 3);
}

TEST_F(ThumbnailView, FolderChangeDuringABuildStartsOverForTheNewFolder)
{
    // Forty pictures named old_00 to old_39, zero-padded so that they sort in number order.
    for (int i = 0; i < 40; ++i)
        write_jpeg(QStringLiteral("old_%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 200, 150);
    const QString other = tmp.file(QStringLiteral("other"));
    QDir().mkpath(other);
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(120, 90), 85, jpeg));
    for (const char* name : {"new_1.jpg", "new_2.jpg"})
        ASSERT_TRUE(test::write_all(other + QLatin1Char('/') + QLatin1String(name), jpeg));
    open();
    // 40 ms between tiles keeps the build running long after the first tiles arrive.
    thumbs().set_pause(40ms);
    switch_view();
    // The placeholder plus at least two tiles: the build is partly done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs().image_count() >= 3; }, 20000));
    ASSERT_TRUE(thumbs().building());
    EXPECT_EQ(view().count(), 40);

    // The old builder is stopped and waited for before the new one starts.
    w->set_folder(other);
    // After set_folder returns, the view already holds only new_ captions; the loop also passes
    // while the view is still empty.
    EXPECT_EQ(w->state().cur_dir, other);
    for (const QString& name : captions())
        EXPECT_TRUE(name.startsWith(QLatin1String("new_"))) << name.toStdString();
    ASSERT_TRUE(wait_built());
    EXPECT_EQ(captions(), (QStringList{"new_1.jpg", "new_2.jpg"}));
    // Image numbering starts again for the new folder: the placeholder and two tiles, with the
    // second item on image 2.
    EXPECT_EQ(thumbs().image_count(), 3);
    EXPECT_EQ(thumbs().image_of(1), 2);
}

TEST_F(ThumbnailView, TilesPlacedInGroupsEachReachTheirOwnItem)
{
    // Sixty pictures of sixty colours; five files cannot be decoded (their
    // items go). While the tiles arrive, several at a time, the user deletes
    // two thumbnails: one done and one still waiting. Every other item ends
    // with the tile of its own file, numbered in list order.
    auto colour = [](int i) {
        // The red channel 20+3i differs for every i from 0 to 59, so each colour names its file.
        return Rgb{std::uint8_t(20 + 3 * i), std::uint8_t(240 - 3 * i), std::uint8_t((i * 53) % 256)};
    };
    auto name_of = [](int i) { return QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')); };
    QStringList kept;
    for (int i = 0; i < 60; ++i) {
        // i % 13 == 5 picks 5, 18, 31, 44 and 57: five files that cannot be decoded.
        if (i % 13 == 5) {
            write(name_of(i), "no picture");
            continue;
        }
        QByteArray png;
        ASSERT_TRUE(encode_png(solid(80, 60, colour(i)), png));
        write(name_of(i), png);
        kept << name_of(i);
    }
    open();
    thumbs().set_pause(15ms);
    switch_view();
    // The placeholder plus at least five tiles, so the build is under way when the items are
    // deleted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbs().image_count() >= 6; }, 20000));
    for (const QString& gone : {kept.first(), kept.at(kept.size() - 3)}) {
        const int i = item_of(gone);
        ASSERT_GE(i, 0) << gone.toStdString();
        // takeItem removes the item from the view while the builder is still running; deleting it
        // frees the item.
        delete view().takeItem(i);
        kept.removeOne(gone);
    }
    ASSERT_TRUE(wait_built());

    EXPECT_EQ(captions(), kept);
    int last_image = 0;
    // Image indexes must rise strictly with the item position, and each tile must show its own
    // file's colour.
    for (int item = 0; item < view().count(); ++item) {
        const int image = thumbs().image_of(item);
        EXPECT_GT(image, last_image) << item;
        last_image = image;
        // mid(1, 2) reads the two digits after the leading p, which give the file's number i.
        const int i = view().item(item)->text().mid(1, 2).toInt();
        // (32, 32) lies inside the 58 x 44 picture placed at (3, 10), so it shows the file's
        // colour and not padding.
        EXPECT_EQ(image_pixel(thumbs().image(image), 32, 32), colour(i)) << view().item(item)->text().toStdString();
    }
}

TEST_F(ThumbnailView, RefreshRebuildsWithTheButtonOffMeanwhile)
{
    write_jpeg(QStringLiteral("a.jpg"), 200, 150);
    open();
    show_thumbnails();
    EXPECT_EQ(captions(), (QStringList{"a.jpg"}));
    write_jpeg(QStringLiteral("b.jpg"), 200, 150);
    // 200 ms between tiles keeps the rebuild running long enough to see the button switched off.
    thumbs().set_pause(200ms);
    QTest::mouseClick(&button("BitBtn2"), Qt::LeftButton);
    // The button goes off at the click itself, before the build has ended.
    EXPECT_FALSE(button("BitBtn2").isEnabled());
    ASSERT_TRUE(wait_built());
    EXPECT_TRUE(button("BitBtn2").isEnabled());
    EXPECT_EQ(captions(), (QStringList{"a.jpg", "b.jpg"}));
}

TEST_F(ThumbnailView, SelectionsAreMirroredIntoTheFileList)
{
    write_jpeg(QStringLiteral("one.jpg"), 640, 480);
    write_jpeg(QStringLiteral("two.jpg"), 300, 600);
    write_jpeg(QStringLiteral("three.jpg"), 100, 100);
    open();
    show_thumbnails();

    click_thumb(QStringLiteral("two.jpg"));
    EXPECT_EQ(list_selection(), (QStringList{"two.jpg"}));
    EXPECT_TRUE(w->state().pic_loaded);
    // Selecting a thumbnail loads the picture into the preview state, so the 300-pixel width and
    // the status resolution come from two.jpg.
    EXPECT_EQ(w->state().view_width(), 300);
    EXPECT_TRUE(w->panel_text(0).contains(QStringLiteral("分辨率:300 x 600")));

    // With Ctrl held, the click adds to the selection, and the file list follows.
    click_thumb(QStringLiteral("one.jpg"), Qt::ControlModifier);
    EXPECT_EQ(list_selection(), (QStringList{"one.jpg", "two.jpg"}));
    // A plain click replaces the selection in both.
    click_thumb(QStringLiteral("three.jpg"));
    EXPECT_EQ(list_selection(), (QStringList{"three.jpg"}));
    EXPECT_EQ(w->state().view_bmp.width(), 100);
    // Ctrl-click takes a thumbnail out of the selection, and its file with it.
    click_thumb(QStringLiteral("one.jpg"), Qt::ControlModifier);
    EXPECT_EQ(list_selection(), (QStringList{"one.jpg", "three.jpg"}));
    click_thumb(QStringLiteral("three.jpg"), Qt::ControlModifier);
    EXPECT_EQ(list_selection(), (QStringList{"one.jpg"}));
    click_thumb(QStringLiteral("one.jpg"), Qt::ControlModifier);
    EXPECT_TRUE(list_selection().isEmpty());

    // Next moves the thumbnail selection, which the file list follows.
    click_thumb(QStringLiteral("one.jpg"));
    // ToolButton17 steps to the next picture.
    QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("ToolButton17")), Qt::LeftButton);
    EXPECT_EQ(view().selectedItems().size(), 1);
    // The one selected thumbnail and the file list's selection name the same file.
    EXPECT_EQ(list_selection(), QStringList{view().selectedItems().first()->text()});
}

TEST_F(ThumbnailView, ContextMenuFollowsTheSelection)
{
    write_jpeg(QStringLiteral("a.jpg"), 100, 80);
    write_jpeg(QStringLiteral("b.jpg"), 100, 80);
    open();
    // Every command from Rename up to Count that has no handler yet gets a no-op, so only the
    // selection decides what is enabled.
    for (int c = int(Command::Rename); c < int(Command::Count); ++c)
        if (!w->plugged(Command(c)))
            w->plug(Command(c), [] {});
    show_thumbnails();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    auto enabled = [&](const char* name) {
        if (auto* a = w->findChild<QAction*>(QString::fromLatin1(name)))
            return a->isEnabled();
        ADD_FAILURE() << name;
        return false;
    };
    // Emits the view's menu request directly instead of right-clicking, lets the menu update its
    // actions, then hides the menu again before the checks.
    auto open_menu = [&] {
        emit view().customContextMenuRequested(QPoint(5, 5));
        QCoreApplication::processEvents();
        menu->hide();
    };

    // With nothing selected, only N27 of the checked actions is on.
    open_menu();
    for (const char* name : {"N5", "N20", "N10", "N11", "N28", "N29", "N14"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("N27"));

    // With one thumbnail selected, everything but N10 and N11 comes on.
    click_thumb(QStringLiteral("a.jpg"));
    open_menu();
    for (const char* name : {"N5", "N20", "N27", "N28", "N29", "N14"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("N10"));
    EXPECT_FALSE(enabled("N11"));

    // A second thumbnail added with Ctrl turns N10 and N11 on as well.
    click_thumb(QStringLiteral("b.jpg"), Qt::ControlModifier);
    open_menu();
    EXPECT_TRUE(enabled("N10"));
    EXPECT_TRUE(enabled("N11"));
}

TEST_F(ThumbnailView, CacheHitIsUsedAndAStaleEntryReplaced)
{
    write_jpeg(QStringLiteral("photo.jpg"), 1600, 1200);
    write_jpeg(QStringLiteral("other.jpg"), 1600, 1200);
    open();
    show_thumbnails();
    // On the first visit the cache is empty, so every file is decoded.
    EXPECT_EQ(thumbs().cache_hits(), 0);

    const ThumbnailCache cache(cache_dir);
    const QString entry = cache.entry_path(file(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(QFileInfo::exists(entry));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(entry).constData(), &st), 0);
    // The entry file has mode 0600 and the cache folder mode 0700: readable by the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(cache_dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The lookup matches on the file's current stamp. The 1600 x 1200 picture is stored as 128 x
    // 96, its longer side 128, together with its full size.
    const auto first = cache.lookup(file(QStringLiteral("photo.jpg")), *ThumbnailCache::stamp_of(file(QStringLiteral("photo.jpg"))));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->picture.width(), 128);
    EXPECT_EQ(first->picture.height(), 96);
    EXPECT_EQ(first->full_size, QSize(1600, 1200));
    const QImage decoded = tile_of(QStringLiteral("photo.jpg"));

    // The second visit decodes nothing and shows the same tiles.
    refresh();
    // On refresh both files come from the cache.
    EXPECT_EQ(thumbs().cache_hits(), 2);
    EXPECT_EQ(tile_of(QStringLiteral("photo.jpg")), decoded);

    // An entry the view did not make is shown as it is: proof that it was used.
    const auto stamp = *ThumbnailCache::stamp_of(file(QStringLiteral("photo.jpg")));
    // Replaces the entry with a green picture under the file's current stamp, so a green tile can
    // only have come from the cache.
    ASSERT_TRUE(cache.store(file(QStringLiteral("photo.jpg")), stamp, solid(128, 96, {0, 200, 0}), QSize(1600, 1200)));
    refresh();
    EXPECT_EQ(image_pixel(tile_of(QStringLiteral("photo.jpg")), 32, 32), (Rgb{0, 200, 0}));

    // The file changes: the entry is stale, the file is decoded again and the entry replaced.
    ASSERT_TRUE(test::set_mtime(file(QStringLiteral("photo.jpg")), stamp.mtime - 3600));
    refresh();
    // Only other.jpg is still a hit; photo.jpg is decoded again and its tile matches the first
    // decoding.
    EXPECT_EQ(thumbs().cache_hits(), 1);  // only the other file
    EXPECT_EQ(tile_of(QStringLiteral("photo.jpg")), decoded);
    const auto renewed = ThumbnailCache::stamp_of(file(QStringLiteral("photo.jpg")));
    // The replaced entry matches the file's new stamp.
    ASSERT_TRUE(cache.lookup(file(QStringLiteral("photo.jpg")), *renewed));

    // A damaged entry is ignored and replaced as well.
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Truncating the entry to half its size damages it.
    f.resize(f.size() / 2);
    f.close();
    refresh();
    EXPECT_EQ(tile_of(QStringLiteral("photo.jpg")), decoded);
    // The damaged entry was rewritten, so the lookup succeeds again.
    EXPECT_TRUE(cache.lookup(file(QStringLiteral("photo.jpg")), *renewed));
}

TEST_F(ThumbnailView, PicturesUnder1024PixelsEnterTheCacheAndAreReadBack)
{
    // Their eighth is smaller than a cache entry: they are decoded at the
    // smallest scale that covers 128 pixels, stored, and read back next time.
    // (700 x 525 decodes at 2/8 to 175 x 132, libjpeg rounding up: 128 x 97.)
    const struct {
        const char* name;
        QSize size;
        QSize entry;
    } cases[] = {
        {"a512.jpg", {512, 384}, {128, 96}},   {"b700.jpg", {700, 525}, {128, 97}},
        {"c1016.jpg", {1016, 762}, {128, 96}}, {"d_tall.jpg", {600, 900}, {85, 128}},
        {"e300.jpg", {300, 200}, {128, 85}},   {"f1024.jpg", {1024, 768}, {128, 96}},
    };
    for (const auto& c : cases)
        write_jpeg(QString::fromLatin1(c.name), c.size.width(), c.size.height());
    open();
    show_thumbnails();
    EXPECT_EQ(thumbs().cache_hits(), 0);
    const ThumbnailCache cache(cache_dir);
    std::vector<QImage> decoded;
    for (const auto& c : cases) {
        const QString path = file(QString::fromLatin1(c.name));
        const auto entry = cache.lookup(path, *ThumbnailCache::stamp_of(path));
        ASSERT_TRUE(entry) << c.name;
        // Each entry has the expected reduced size and records the picture's full size.
        EXPECT_EQ(QSize(entry->picture.width(), entry->picture.height()), c.entry) << c.name;
        EXPECT_EQ(entry->full_size, c.size) << c.name;
        decoded.push_back(tile_of(QString::fromLatin1(c.name)));
    }

    refresh();
    // On the second visit all six are cache hits, and every tile matches its first decoding.
    EXPECT_EQ(thumbs().cache_hits(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(tile_of(QString::fromLatin1(cases[i].name)), decoded[i]) << cases[i].name;
}

}  // namespace lumtrex::thumbnail_tests
