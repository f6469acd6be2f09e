// The main window's arithmetic and text rules, without windows.
#include "app/browser/selection_status.h"
#include "app/preview/preview_fit.h"
#include "app/preview/text_dump.h"
#include "app/window/wheel_stepper.h"
#include "platform/desktop_entry.h"
#include "platform/media_types.h"
#include "tests/support/test_support.h"
#include "ui/dialog_prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(PreviewFit, PlacesPicturesAsTheBoxRequires)
{
    struct Case {
        const char* what;
        int w, h, box_w, box_h;
        PreviewPlacement expected;
    };
    const Case cases[] = {
        // r = 1.3333: tw = 268.0, th = 201; g = 2 gives left 1, right 269.
        {"larger, fitted by height", 1600, 1200, 270, 201, {true, 1, 0, 269, 201}},
        {"smaller, centred unscaled", 100, 50, 270, 201, {false, 85, 75, 185, 125}},
        // tw = 201 * 4 = 804 > 270: tw = 270, th = 67.5; g = round(133.5) = 134 (ties to even).
        {"wide, fitted by width", 800, 200, 270, 201, {true, 0, 67, 270, 135}},
        {"one dimension too large", 100, 300, 270, 201, {true, 101, 0, 168, 201}},
        {"exactly the box", 270, 201, 270, 201, {false, 0, 0, 270, 201}},
        {"one pixel", 1, 1, 270, 201, {false, 135, 100, 136, 101}},
    };
    for (const Case& c : cases) {
        const auto p = place_preview(c.w, c.h, c.box_w, c.box_h);
        ASSERT_TRUE(p.has_value()) << c.what;
        EXPECT_EQ(*p, c.expected) << c.what << ": got " << p->stretch << " " << p->left << "," << p->top << ","
                                  << p->right << "," << p->bottom;
    }
    EXPECT_FALSE(place_preview(0, 10, 270, 201).has_value());
    EXPECT_FALSE(place_preview(10, 0, 270, 201).has_value());
}

// Cells of a dump as "col,line:offset/length" for compact comparison.
std::string cells(const QByteArray& text, int cols, int rows)
{
    std::string s;
    for (const TextCell& c : layout_text_dump(text, cols, rows))
        s += std::to_string(c.column) + "," + std::to_string(c.line) + ":" + std::to_string(c.offset) + "/" +
             std::to_string(c.length) + " ";
    return s;
}

TEST(TextDump, LaysOutLinesAndDoubleByteCharacters)
{
    // CR LF ends a line; a lone LF is a character.
    EXPECT_EQ(cells("ab\r\nc", 10, 5), "0,0:0/1 1,0:1/1 0,1:4/1 ");
    EXPECT_EQ(cells("a\nb", 10, 5), "0,0:0/1 1,0:1/1 2,0:2/1 ");
    // Two high bytes are one character in two columns; a high byte before a low one is single.
    EXPECT_EQ(cells("\xc4\xe3" "a\xc4" "b", 10, 5), "0,0:0/2 2,0:2/1 3,0:3/1 4,0:4/1 ");
    // Columns 0..cols: a line is full once the column passes cols; the next goes on with the same byte.
    EXPECT_EQ(cells("abcde", 1, 5), "0,0:0/1 1,0:1/1 0,1:2/1 1,1:3/1 0,2:4/1 ");
    // A double-byte character may start in the last column.
    EXPECT_EQ(cells("a\xc4\xe3" "b", 1, 5), "0,0:0/1 1,0:1/2 0,1:3/1 ");
    // At most rows + 1 lines; nothing when rows < 0.
    EXPECT_EQ(cells("a\r\nb\r\nc", 10, 1), "0,0:0/1 0,1:3/1 ");
    EXPECT_EQ(cells("abc", 10, -1), "");

    EXPECT_EQ(cell_text("\xc4\xe3", {0, 0, 0, 2}), QStringLiteral("你"));
    EXPECT_EQ(cell_text("A", {0, 0, 0, 1}), QStringLiteral("A"));
}

TEST(TextDump, Utf8TextsAreLaidOutByCharacter)
{
    const QByteArray text = QStringLiteral("你好, é\r\nx").toUtf8();
    ASSERT_EQ(detect_text_encoding(text), TextEncoding::Utf8);
    const auto cells = layout_text_dump(text, 20, 5, TextEncoding::Utf8);
    // Wide characters take two cells, "é" one; CR LF still ends the line.
    const std::vector<TextCell> want = {{0, 0, 0, 3, 2}, {2, 0, 3, 3, 2}, {4, 0, 6, 1, 1},
                                        {5, 0, 7, 1, 1}, {6, 0, 8, 2, 1}, {0, 1, 12, 1, 1}};
    EXPECT_EQ(cells, want);
    EXPECT_EQ(cell_text(text, cells[1], TextEncoding::Utf8), QStringLiteral("好"));
    EXPECT_EQ(cell_text(text, cells[4], TextEncoding::Utf8), QStringLiteral("é"));

    // GBK bytes, plain ASCII and broken sequences stay double-byte.
    for (const QByteArray& other : {QByteArray("\xc4\xe3\xba\xc3"), QByteArray("plain"), QByteArray("\xe4\xbd")})
        EXPECT_EQ(detect_text_encoding(other), TextEncoding::DoubleByte) << other.toHex().toStdString();
    // A character cut by the end of the buffer does not make a UTF-8 text double-byte.
    QByteArray cut = QStringLiteral("中").toUtf8().repeated(kTextPreviewBytes / 3) + QStringLiteral("中").toUtf8();
    EXPECT_EQ(detect_text_encoding(cut.left(kTextPreviewBytes)), TextEncoding::Utf8);
}

TEST(TextDump, ReadsNoMoreThanItsBuffer)
{
    const QByteArray big(20000, 'x');
    const auto all = layout_text_dump(big, 100000, 100000);
    ASSERT_EQ(all.size(), std::size_t(kTextPreviewBytes));
    EXPECT_EQ(all.back().offset, kTextPreviewBytes - 1);
    // A double-byte pair cut by the buffer's end is not read past it.
    QByteArray edge(kTextPreviewBytes - 1, 'x');
    edge += "\xc4\xe3";
    EXPECT_EQ(layout_text_dump(edge, 100000, 0).back().length, 1);
    // Column and row counts: (box - cell) div cell.
    EXPECT_EQ(text_columns(270, 6), 44);
    EXPECT_EQ(text_rows(201, 13), 14);
    EXPECT_EQ(text_rows(5, 13), 0);
}

class ManualClock : public TickClock {
public:
    std::uint32_t now = 0;
    std::uint32_t now_ms() const override { return now; }
};

TEST(WheelStepper, StepsOncePerPause)
{
    struct Notch {
        std::uint32_t at;
        bool full;
        bool steps;
    };
    struct Case {
        const char* what;
        std::vector<Notch> notches;
    };
    const Case cases[] = {
        {"100 ms apart do nothing; 300 ms after the first steps",
         {{1000, true, false}, {1100, true, false}, {1300, true, true}}},
        {"exactly 200 ms is still inside the pause", {{1000, true, false}, {1200, true, false}, {1201, true, true}}},
        {"after a step the next notch arms again", {{0, true, false}, {500, true, true}, {600, true, false}, {900, true, true}}},
        {"outside the full-window preview nothing steps and the stepper stays armed",
         {{1000, false, false}, {1500, false, false}, {1600, true, true}}},
        {"a wrapping tick count", {{0xFFFFFF00u, true, false}, {0x00000100u, true, true}}},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        WheelStepper wheel(clock);
        for (const Notch& n : c.notches) {
            clock.now = n.at;
            EXPECT_EQ(wheel.notch(n.full), n.steps) << c.what << " at " << n.at;
        }
    }
}

TEST(SelectionStatus, SizeTextsRoundUpAndParseBack)
{
    const std::pair<std::int64_t, const char*> sizes[] = {
        {0, "0KB"}, {1, "1KB"}, {1024, "1KB"}, {1025, "2KB"}, {57 * 1024, "57KB"}, {1258291, "1,229KB"},
        {std::int64_t(5) << 40, "5,368,709,120KB"},
    };
    for (const auto& [bytes, text] : sizes) {
        EXPECT_EQ(size_text_kb(bytes), QString::fromLatin1(text)) << bytes;
        EXPECT_EQ(parse_size_kb(QString::fromLatin1(text)), (bytes + 1023) / 1024) << text;
    }
    EXPECT_EQ(parse_size_kb(QString()), 0);
    EXPECT_FALSE(parse_size_kb(QStringLiteral("abcKB")).has_value());
    EXPECT_EQ(group_thousands(1230), QStringLiteral("1,230"));
    EXPECT_EQ(group_thousands(-1234567), QStringLiteral("-1,234,567"));
}

TEST(SelectionStatus, KeepsTheSelectedTotalThroughDeselections)
{
    SelectedSizes kb;
    kb.set_single(0, 10);
    kb.add(1, 20);
    kb.add(2, 1200);
    EXPECT_EQ(kb.total(), 1230);
    EXPECT_EQ(multi_file_status(3, kb.total()), QStringLiteral("3 Files Selected    容量：1,230KB"));
    kb.remove(1);
    kb.add(3, 5);
    EXPECT_EQ(kb.total(), 1215);
    // A single selection starts the total afresh.
    kb.set_single(2, 1200);
    EXPECT_EQ(kb.total(), 1200);
    // Items past the table count in the total but cannot be taken away again.
    kb.add(SelectedSizes::kMaxItems + 5, 7);
    kb.remove(SelectedSizes::kMaxItems + 5);
    EXPECT_EQ(kb.total(), 1207);
    EXPECT_EQ(multi_file_status(2, 0), QStringLiteral("2 Files Selected    "));
    EXPECT_EQ(single_file_status(QStringLiteral("Folder"), QString(), QString()), QStringLiteral("类型: Folder    "));
}

TEST(DesktopEntry, QuotesTheProgramAndWritesOnlyChanges)
{
    const QString text = desktop_entry_text(QStringLiteral("/opt/my apps/lum\"trex$1%"), {QStringLiteral("image/png")});
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/my apps/lum\\\\\"trex\\\\$1%%\" %f\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=image/png;\n")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("applications/lumtrex.desktop"));
    ASSERT_TRUE(write_desktop_entry(file, text));
    // Same content: the file is left alone, so its old time stays.
    ASSERT_TRUE(test::set_mtime(file, 1000000000));
    EXPECT_TRUE(write_desktop_entry(file, text));
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), 1000000000);
    EXPECT_TRUE(write_desktop_entry(file, text + QStringLiteral("X=1\n")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("X=1\n"));
}

// An installed program (its packaged entry beside <prefix>/bin) writes no entry;
// one run from a build folder writes its own under an ID the package never uses.
// The bare entry earlier versions left under the packaged ID goes; anything
// else there stays.
TEST(DesktopEntry, AnInstalledProgramReliesOnItsPackagedEntry)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home/.local/share"));
    const QString prefix = dir.filePath(QStringLiteral("usr"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
    test::write_all(prefix + QStringLiteral("/share/applications/lumtrex.desktop"), "[Desktop Entry]\nIcon=lumtrex\n");
    const QString build = dir.filePath(QStringLiteral("src/build/app"));
    ASSERT_TRUE(QDir().mkpath(build));

    EXPECT_TRUE(installed_program(prefix + QStringLiteral("/bin/lumtrex")));
    EXPECT_EQ(own_desktop_entry_file(prefix + QStringLiteral("/bin/lumtrex"), home), QString());
    EXPECT_FALSE(installed_program(build + QStringLiteral("/lumtrex")));
    const QString own = own_desktop_entry_file(build + QStringLiteral("/lumtrex"), home);
    EXPECT_EQ(own, home + QStringLiteral("/applications/lumtrex-build.desktop"));
    EXPECT_NE(QFileInfo(own).fileName(), QStringLiteral("lumtrex.desktop"));

    const QString stale = home + QStringLiteral("/applications/lumtrex.desktop");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/applications")));
    const struct {
        const char* what;
        QByteArray text;
        bool retired;
    } cases[] = {
        {"an earlier version's entry",
         desktop_entry_text(QStringLiteral("/opt/lum trex/lumtrex"), {QStringLiteral("image/png")}).toUtf8(), true},
        {"an earlier version's entry without MIME types", desktop_entry_text(QStringLiteral("/x/lumtrex"), {}).toUtf8(),
         true},
        {"a packaged entry installed under the home prefix",
         test::read_all(prefix + QStringLiteral("/share/applications/lumtrex.desktop")), false},
        {"the user's own edit of the old entry",
         desktop_entry_text(QStringLiteral("/x/lumtrex"), {}).toUtf8() + "Icon=mine\n", false},
    };
    for (const auto& c : cases) {
        test::write_all(stale, c.text);
        EXPECT_EQ(retire_stale_desktop_entry(home), c.retired) << c.what;
        EXPECT_EQ(QFileInfo::exists(stale), !c.retired) << c.what;
    }
}

TEST(MediaTypes, ComeFromTheMimeDatabase)
{
    const QString exts = media_exts_from_mime_db();
    // Sound and video types every MIME database knows.
    for (const char* e : {"*.mp3;", "*.wav;", "*.ogg;", "*.mp4;"})
        EXPECT_TRUE(exts.contains(QLatin1String(e))) << e;
    EXPECT_FALSE(exts.contains(QLatin1String("*.jpg;")));
    EXPECT_EQ(exts.count(QLatin1String("*.mp3;")), 1);
}

}  // namespace
}  // namespace lumtrex

namespace lumtrex {
namespace {

TEST(DialogFilter, FileTypesInQtsForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TGA file (*.tga)|*.tga|JPG file (*.jpg)|*.jpg", "TGA file (*.tga);;JPG file (*.jpg)"},
        {"Pictures|*.jpg;*.bmp", "Pictures (*.jpg *.bmp)"},
        {"JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg", "JPEG (*.jpg *.jpeg)"},
        {"Other (*.png)|*.gif", "Other (*.png) (*.gif)"},
        {"Images (*.png *.jpg);;All (*)", "Images (*.png *.jpg);;All (*)"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DialogPrompt::qt_filter(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
}  // namespace lumtrex
