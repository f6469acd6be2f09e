/*
 * Checks how the program reads a photo's time, how it parses that time, and how
 * copy_metadata_into_jpeg carries records into a new JPEG. Each case writes a small JPEG into a
 * temporary directory and may edit its tags with Exiv2. It then sets the modification time to a
 * fixed old date and compares read_photo_time with one of three things: exact text, the current
 * time, or the file's own time worked out independently with statx. Tag edits must come before
 * set_mtime, because writing metadata rewrites the file and moves its modification time. The
 * metadata tests read the output bytes back through Exiv2.
 */
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/photo_time.h"
#include "tests/support/test_support.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include <functional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace lumtrex {
namespace {

// The text form the program reports; it is used both to parse its answers and to format expected
// file times.
const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// These two are markers for an expected value, not real answers. The angle brackets mean no
// formatted date can ever equal them.
const QString kNow = QStringLiteral("<now>");
const QString kFileTime = QStringLiteral("<file time>");

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros only work in functions that
// return void.
QByteArray small_jpeg(int w = 24, int h = 16)
{
    QByteArray out;
    EXPECT_TRUE(encode_jpeg(test::photo_like(w, h), 85, out));
    return out;
}

// prepare_exiv2 is called before every open. writeMetadata saves the edits back to the file, which
// changes its modification time.
void edit_metadata(const QString& path, const std::function<void(Exiv2::Image&)>& edit)
{
    prepare_exiv2();
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    edit(*image);
    image->writeMetadata();
}

// Qt's setFileTime needs an open file, so the file is opened read-write even though no bytes are
// written.
void set_mtime(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// What the program must report for a file without a usable tag: the earlier of its
// birth time (where this file system records one) and its modification time.
QString file_time_text(const QString& path)
{
    // stx_mask reports which times the file system really filled in. The birth time is used only
    // when it is present and earlier. For example, after set_mtime the mtime is in 2001 and the
    // birth time is today, so the mtime is kept. If statx fails, the expected text is empty.
    struct statx sx {};
    if (statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0)
        return {};
    qint64 secs = sx.stx_mtime.tv_sec;
    if ((sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec < secs)
        secs = sx.stx_btime.tv_sec;
    return QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).toString(kFormat);
}

void expect_photo_time(const QString& path, const QString& want)
{
    const QString got = read_photo_time(path);
    // A rejected tag makes the program report the current time. A window of 120 seconds either way
    // allows for slow test runs and clock steps.
    if (want == kNow) {
        const QDateTime t = QDateTime::fromString(got, kFormat);
        ASSERT_TRUE(t.isValid()) << got.toStdString();
        EXPECT_LE(std::abs(t.secsTo(QDateTime::currentDateTime())), 120) << got.toStdString();
    } else if (want == kFileTime) {
        EXPECT_EQ(got, file_time_text(path));
    } else {
        EXPECT_EQ(got, want);
    }
}

// A fixed date in 2001 keeps the file time far from the current time, so a file-time answer can
// never pass as a <now> answer.
const QDateTime kOld(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::LocalTime);

// Paths with a leading dash, a blank and Chinese characters on purpose.
TEST(PhotoTime, ReadsTheDateTimeTag)
{
    struct Case {
        const char* tag;
        QString want;
    };
    // Dash or colon separators are accepted, single-digit fields are padded, and trailing blanks
    // are dropped. Text that is not a date, or fields out of range (month 13, hour 25, all zeros),
    // give the current time, not the file time, even though the file carries an old mtime.
    const Case cases[] = {
        {"2006:05:13 10:20:30", QStringLiteral("2006-05-13 10:20:30")},
        {"2006-05-13 10:20:30", QStringLiteral("2006-05-13 10:20:30")},
        {"2006:5:3 7:02:09", QStringLiteral("2006-05-03 07:02:09")},
        {"1999:12:31 23:59:59  ", QStringLiteral("1999-12-31 23:59:59")},
        {"yesterday noon", kNow},
        {"0000:00:00 00:00:00", kNow},
        {"2006:13:45 10:20:30", kNow},
        {"2006:05:13 25:20:30", kNow},
    };
    test::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const QString path = dir.file(QStringLiteral("-照片 %1.jpg").arg(++n));
        ASSERT_TRUE(test::write_all(path, small_jpeg()));
        edit_metadata(path, [&](Exiv2::Image& img) { img.exifData()["Exif.Image.DateTime"] = std::string(c.tag); });
        // The mtime is set after the tag edit, since edit_metadata rewrites the file.
        set_mtime(path, kOld);
        expect_photo_time(path, c.want);
    }
}

TEST(PhotoTime, FallsBackToTheFileTime)
{
    const QByteArray jpeg = small_jpeg();
    struct Case {
        const char* name;
        QByteArray content;
        bool empty_tag;
    };
    // Every case ends at the file time. The empty-tag case adds a Make tag so that an EXIF block
    // really exists and only DateTime is blank.
    const Case cases[] = {
        {"JPEG without EXIF", jpeg, false},
        {"JPEG with an empty tag", jpeg, true},
        {"text file", QByteArray("just some text\n"), false},
        {"JPEG cut after its header", jpeg.left(200), false},
        {"empty file", QByteArray(), false},
    };
    test::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("-照片 %1.jpg").arg(++n));
        ASSERT_TRUE(test::write_all(path, c.content));
        if (c.empty_tag)
            edit_metadata(path, [](Exiv2::Image& img) {
                img.exifData()["Exif.Image.DateTime"] = std::string();
                img.exifData()["Exif.Image.Make"] = std::string("Camera");
            });
        set_mtime(path, kOld);
        expect_photo_time(path, kFileTime);
    }
    // A named pipe must not be opened for reading: nothing would ever write to it.
    const QString fifo = dir.file(QStringLiteral("pipe.jpg"));
    // statx still reports times for a FIFO, so the expected value is computed the same way as for
    // a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    expect_photo_time(fifo, kFileTime);
}

TEST(PhotoTime, MissingFileGivesNothing)
{
    test::TempDir dir;
    // A missing file and an empty path both give an empty string, rather than the current time or
    // a file time.
    EXPECT_EQ(read_photo_time(dir.file(QStringLiteral("不存在.jpg"))), QString());
    EXPECT_EQ(read_photo_time(QString()), QString());
}

TEST(PhotoTime, ParsesItsOwnTextAndTheTagForm)
{
    struct Case {
        const char* text;
        QDateTime want;  // invalid: not a date
    };
    // A date alone parses as midnight. An impossible day (February 30), time before date, and
    // empty text are all invalid.
    const Case cases[] = {
        {"2006-05-13 10:20:30", QDateTime(QDate(2006, 5, 13), QTime(10, 20, 30), Qt::LocalTime)},
        {"2006:05:13 10:20:30", QDateTime(QDate(2006, 5, 13), QTime(10, 20, 30), Qt::LocalTime)},
        {"2006-05-13", QDateTime(QDate(2006, 5, 13), QTime(0, 0), Qt::LocalTime)},
        {"2006-02-30 10:20:30", QDateTime()},
        {"10:20:30 2006-05-13", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime got = parse_photo_time(QString::fromLatin1(c.text));
        // Validity is compared first. Values are compared only for valid dates, because invalid
        // QDateTime values carry nothing to compare.
        EXPECT_EQ(got.isValid(), c.want.isValid());
        if (c.want.isValid()) {
            EXPECT_EQ(got, c.want);
        }
    }
}

TEST(PhotoTime, TimeInTheSummerTimeGapStillParses)
{
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "no time zone data";
    // Both the value and whether TZ was set are saved, so that an unset TZ is restored as unset
    // and not as an empty string. tzset makes the C library re-read TZ after each change.
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // Clocks went from 02:00 to 03:00 that night.
    const QDateTime got = parse_photo_time(QStringLiteral("2006-03-26 02:30:00"));
    // The text is formatted while TZ is still Berlin, because toString uses the local zone. TZ is
    // restored before the EXPECTs, so a failure cannot leave the zone changed.
    const QString text = got.toString(kFormat);
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_TRUE(got.isValid());
    EXPECT_EQ(text, QStringLiteral("2006-03-26 03:30:00"));
}

// ---------------------------------------------------------------- metadata

Exiv2::Image::AutoPtr open_bytes(const QByteArray& bytes)
{
    // readMetadata fills exifData, iptcData and xmpData from the in-memory bytes. Without it the
    // containers would be empty.
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    image->readMetadata();
    return image;
}

TEST(JpegMetadata, CarriesThePhotosRecordsIntoTheNewFile)
{
    test::TempDir dir;
    // The source is 40x30 and tagged with orientation 6. It also carries pixel dimensions, GPS, a
    // thumbnail, an IPTC caption and XMP, so both what is copied and what is rewritten can be
    // checked.
    const QString source = dir.file(QStringLiteral("-原图 1.jpg"));
    ASSERT_TRUE(test::write_all(source, small_jpeg(40, 30)));
    const QByteArray thumb = small_jpeg(8, 6);
    edit_metadata(source, [&](Exiv2::Image& img) {
        Exiv2::ExifData& exif = img.exifData();
        exif["Exif.Image.DateTime"] = std::string("2006:05:13 10:20:30");
        exif["Exif.Image.Orientation"] = std::uint16_t(6);
        exif["Exif.Photo.PixelXDimension"] = std::uint32_t(40);
        exif["Exif.Photo.PixelYDimension"] = std::uint32_t(30);
        exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
        exif["Exif.GPSInfo.GPSLatitude"] = std::string("48/1 51/1 2964/100");
        Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                                long(thumb.size()));
        img.iptcData()["Iptc.Application2.Caption"] = std::string("Family trip");
        img.xmpData()["Xmp.photoshop.City"] = std::string("Lyon");
        img.xmpData()["Xmp.tiff.Orientation"] = std::string("6");
    });
    // This confirms the thumbnail was really stored, so a zero-sized thumbnail later proves the
    // copy dropped it.
    ASSERT_GT(Exiv2::ExifThumbC(open_bytes(test::read_all(source))->exifData()).copy().size_, 0);

    // The target is 30x40, with width and height swapped against the source, as after a quarter
    // turn. The same numbers are passed to the copy.
    QByteArray jpeg = small_jpeg(30, 40);
    ASSERT_TRUE(copy_metadata_into_jpeg(source, jpeg, 30, 40));

    const ImageResult pixels = decode_jpeg(jpeg);
    ASSERT_TRUE(pixels.ok());
    EXPECT_EQ(pixels.bitmap.width(), 30);
    EXPECT_EQ(pixels.bitmap.height(), 40);

    auto image = open_bytes(jpeg);
    const Exiv2::ExifData& exif = image->exifData();
    // A missing key turns into "<missing>", so a failure message shows the absence instead of an
    // empty value.
    auto text = [&](const char* key) {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? std::string("<missing>") : it->toString();
    };
    EXPECT_EQ(text("Exif.Image.DateTime"), "2006:05:13 10:20:30");
    EXPECT_EQ(text("Exif.GPSInfo.GPSLatitudeRef"), "N");
    EXPECT_EQ(text("Exif.GPSInfo.GPSLatitude"), "48/1 51/1 2964/100");
    // Orientation is reset to 1 in both EXIF and XMP, and the pixel dimensions take the new 30 and
    // 40. Date, GPS, caption and city come across unchanged.
    EXPECT_EQ(text("Exif.Image.Orientation"), "1");
    EXPECT_EQ(text("Exif.Photo.PixelXDimension"), "30");
    EXPECT_EQ(text("Exif.Photo.PixelYDimension"), "40");
    EXPECT_EQ(Exiv2::ExifThumbC(exif).copy().size_, 0);
    EXPECT_EQ(image->iptcData()["Iptc.Application2.Caption"].toString(), "Family trip");
    EXPECT_EQ(image->xmpData()["Xmp.photoshop.City"].toString(), "Lyon");
    EXPECT_EQ(image->xmpData()["Xmp.tiff.Orientation"].toString(), "1");
    // The photo time reads the same from the new file.
    const QString copy = dir.file(QStringLiteral("copy.jpg"));
    ASSERT_TRUE(test::write_all(copy, jpeg));
    EXPECT_EQ(read_photo_time(copy), QStringLiteral("2006-05-13 10:20:30"));
}

TEST(JpegMetadata, LeavesTheJpegAloneWhenThereIsNothingToCopy)
{
    test::TempDir dir;
    const QString plain = dir.file(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(test::write_all(plain, small_jpeg()));
    const QString tagged = dir.file(QStringLiteral("tagged.jpg"));
    ASSERT_TRUE(test::write_all(tagged, small_jpeg()));
    edit_metadata(tagged, [](Exiv2::Image& img) { img.exifData()["Exif.Image.Make"] = std::string("Camera"); });
    const QString text = dir.file(QStringLiteral("notes.txt"));
    ASSERT_TRUE(test::write_all(text, "not a picture"));

    struct Case {
        const char* name;
        QString source;
        QByteArray jpeg;
    };
    // Each of these must return false and leave the target bytes exactly as they were, whether the
    // source or the target is at fault.
    const Case cases[] = {
        {"source without metadata", plain, small_jpeg()},
        {"source missing", dir.file(QStringLiteral("gone.jpg")), small_jpeg()},
        {"source not a picture", text, small_jpeg()},
        {"target not a JPEG", tagged, QByteArray("definitely not a JPEG").repeated(8)},
        {"target cut short", tagged, small_jpeg().left(30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray jpeg = c.jpeg;
        EXPECT_FALSE(copy_metadata_into_jpeg(c.source, jpeg, 24, 16));
        EXPECT_EQ(jpeg, c.jpeg);
    }
}

}  // namespace
}  // namespace lumtrex
