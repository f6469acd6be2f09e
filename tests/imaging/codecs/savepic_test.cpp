/*
 * Exercises savepic, which writes a bitmap from a source path to a target path under SaveOptions
 * and reports to the user through a prompt, along with save_group, name_too_long and the ICC
 * profile readers. Each test works inside its own TempDir. RecordingPrompt keeps every message
 * shown and hands back canned answers, so the tests can check both the file written and what the
 * user was told. Files are reloaded with load_any or load_registered and, for an outside opinion,
 * through ImageMagick's identify and convert.
 */
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/depth.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lumtrex {
namespace {

using test::TempDir;

TEST(SavePic, GroupsAreFoundBySubstringInTheirOrder)
{
    // Matching ignores case (a.WIN, a.JPEG), one-letter extensions also reach groups, and names
    // matching no group, .dib and .jp2 among them, fall to General.
    const std::pair<const char*, SaveGroup> cases[] = {
        {"a.tga", SaveGroup::Targa},    {"a.WIN", SaveGroup::Targa},   {"a.t", SaveGroup::Targa},
        {"a.pcc", SaveGroup::Pcx},      {"a.s", SaveGroup::Pcx},       {"a.tiff", SaveGroup::Tiff},
        {"a.psd", SaveGroup::Psd},      {"a.gif", SaveGroup::Gif},     {"a.g", SaveGroup::Gif},
        {"a.rgba", SaveGroup::Sgi},     {"a.bw", SaveGroup::Sgi},      {"a.pic", SaveGroup::Autodesk},
        {"a.pcd", SaveGroup::PhotoCd},  {"a.pgm", SaveGroup::Pnm},     {"a.pal", SaveGroup::DrHalo},
        {"a.rla", SaveGroup::Rla},      {"a.jpe", SaveGroup::Jpeg},    {"a.JPEG", SaveGroup::Jpeg},
        {"a.png", SaveGroup::Png},      {"a.bmp", SaveGroup::Bmp},     {"a.jp2", SaveGroup::General},
        {"noext", SaveGroup::General},  {"a.dib", SaveGroup::General},
    };
    for (const auto& [name, group] : cases)
        EXPECT_EQ(save_group(QString::fromUtf8(name)), group) << name;
}

// One writer case: the depth requested, the depth expected when read back, ImageMagick's format
// name, and whether the pixels must come back identical.
struct RoundTrip {
    const char* name;
    int pic_bits;
    PixelFormat read_back;        // depth our loader reports
    const char* identify_format;  // ImageMagick's name for it, or nullptr
    bool exact;                   // pixels must survive unchanged
};

TEST(SavePic, EveryWriterRoundTrips)
{
    TempDir dir;
    // At 24 bits a width of 21 gives 63-byte rows, which are not a multiple of four.
    const Bitmap pic = test::pattern(21, 11, PixelFormat::Bit24);
    const RoundTrip cases[] = {
        {"t8.tga", 8, PixelFormat::Bit8, "TGA", false},     {"t16.tga", 16, PixelFormat::Bit16, "TGA", false},
        {"t24.tga", 24, PixelFormat::Bit24, "TGA", true},   {"t32.tga", 32, PixelFormat::Bit32, "TGA", true},
        {"b1.bmp", 1, PixelFormat::Bit1, "BMP", false},     {"b4.bmp", 4, PixelFormat::Bit4, "BMP", false},
        {"b8.bmp", 8, PixelFormat::Bit8, "BMP", false},     {"b16.bmp", 16, PixelFormat::Bit16, "BMP", false},
        {"b24.bmp", 24, PixelFormat::Bit24, "BMP", true},   {"b32.bmp", 32, PixelFormat::Bit32, "BMP", true},
        {"g.gif", 24, PixelFormat::Bit8, "GIF", false},     {"j.jpg", 24, PixelFormat::Bit24, "JPEG", false},
        {"p1.png", 1, PixelFormat::Bit1, "PNG", false},     {"p8.png", 8, PixelFormat::Bit8, "PNG", false},
        {"p24.png", 24, PixelFormat::Bit24, "PNG", true},   {"f24.tif", 24, PixelFormat::Bit24, "TIFF", true},
        {"x8.pcx", 8, PixelFormat::Bit8, "PCX", false},     {"m24.ppm", 24, PixelFormat::Bit24, "PPM", true},
        {"m1.pbm", 1, PixelFormat::Bit1, "PBM", false},     {"s24.sgi", 24, PixelFormat::Bit24, "SGI", true},
    };
    for (const RoundTrip& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.name));
        // savepic may change the bitmap it is handed (BMP below 24 bits reduces it), so each case
        // saves a fresh copy.
        Bitmap copy = pic;
        RecordingPrompt prompt;
        SaveOptions opt;
        opt.pic_bits = c.pic_bits;
        ASSERT_TRUE(savepic(path, path, copy, opt, prompt)) << c.name << prompt.shown.join(u'|').toStdString();
        EXPECT_TRUE(prompt.shown.isEmpty()) << c.name;
        const ImageResult r = load_any(path);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error.toStdString();
        // Depths are compared through pic_bits_for, so two formats with the same bit count are
        // treated as equal.
        EXPECT_EQ(pic_bits_for(r.depth), pic_bits_for(c.read_back)) << c.name;
        EXPECT_EQ(r.bitmap.width(), 21);
        EXPECT_EQ(r.bitmap.height(), 11);
        if (c.exact) {
            // Only lossless cases are compared pixel by pixel, after conversion back to 24 bits.
            EXPECT_EQ(to_24(r.bitmap), pic) << c.name;
        }
        QString out;
        // identify must exit with 0 and print the format, width and height, e.g. "TGA 21 11".
        ASSERT_EQ(test::run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), path},
                            &out),
                  0)
            << c.name;
        // ImageMagick names Windows bitmaps "BMP" or "BMP3" depending on the header.
        const QStringList seen = out.trimmed().split(u' ');
        ASSERT_EQ(seen.size(), 3) << c.name;
        EXPECT_TRUE(seen[0].startsWith(QLatin1String(c.identify_format))) << c.name << ": " << seen[0].toStdString();
        EXPECT_EQ(seen.mid(1), (QStringList{QStringLiteral("21"), QStringLiteral("11")})) << c.name;
    }
}

TEST(SavePic, OnePixelPicturesThroughEveryWriter)
{
    TempDir dir;
    // Nine writers at three depths give 27 single-pixel files with names like "8_a.gif".
    for (const char* name : {"a.tga", "a.bmp", "a.gif", "a.jpg", "a.png", "a.tif", "a.pcx", "a.ppm", "a.sgi"}) {
        for (int bits : {1, 8, 24}) {
            Bitmap pic = Bitmap::make(1, 1, PixelFormat::Bit24);
            pic.fill({10, 200, 30});
            RecordingPrompt prompt;
            SaveOptions opt;
            opt.pic_bits = bits;
            const QString path = dir.file(QStringLiteral("%1_%2").arg(bits).arg(QLatin1String(name)));
            ASSERT_TRUE(savepic(path, path, pic, opt, prompt)) << name << " at " << bits;
            const ImageResult r = load_any(path);
            ASSERT_TRUE(r.ok()) << name << " at " << bits << ": " << r.error.toStdString();
            EXPECT_EQ(r.bitmap.width(), 1);
            EXPECT_EQ(r.bitmap.height(), 1);
        }
    }
}

TEST(SavePic, TargaAsksBeforeRaisingOneAndFourBitPictures)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("t.tga"));
    // The target already holds known bytes, so a cancelled save can be seen to leave it untouched.
    test::write_all(path, "previous content");
    Bitmap pic = test::pattern(8, 8, PixelFormat::Bit4);
    SaveOptions opt;
    opt.pic_bits = 4;

    RecordingPrompt cancel;
    cancel.answers = {false};
    // Refusing the question aborts the save after showing the question exactly once.
    EXPECT_FALSE(savepic(path, path, pic, opt, cancel));
    EXPECT_EQ(cancel.shown, QStringList{QString::fromUtf8(kTargaDepthQuestion)});
    EXPECT_EQ(test::read_all(path), QByteArray("previous content"));

    RecordingPrompt ok;
    ok.answers = {true};
    ASSERT_TRUE(savepic(path, path, pic, opt, ok));
    const QByteArray tga = test::read_all(path);
    ASSERT_GT(tga.size(), 18);
    // Byte 2 of a Targa header is the image type; the 4-bit picture reads back at 8 bits.
    EXPECT_EQ(tga[2], 9) << "run-length colour-mapped";
    EXPECT_EQ(load_registered(path).depth, PixelFormat::Bit8);
}

TEST(SavePic, FailedSavesLeaveTheTargetAsItWas)
{
    TempDir dir;
    Bitmap pic = test::pattern(6, 6, PixelFormat::Bit24);
    SaveOptions opt;

    const QString readonly = dir.file(QStringLiteral("locked.bmp"));
    test::write_all(readonly, "keep me");
    QFile::setPermissions(readonly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString no_writer = dir.file(QStringLiteral("halo.cut"));
    test::write_all(no_writer, "keep me");
    const QString unknown = dir.file(QStringLiteral("x.nosuchformat"));
    test::write_all(unknown, "keep me");

    const std::pair<QString, QString> cases[] = {
        {readonly, readonly},   // read-only file
        {no_writer, no_writer}, // a format nothing here writes
        {unknown, unknown},     // a general-writer extension no coder knows
        {dir.file(QStringLiteral("a.png")), dir.file(QStringLiteral("missing/dir/a.png"))},
    };
    // Every failure returns false and shows the save-failed text exactly once; the last case pairs
    // a source that never exists with a target in a missing directory.
    for (const auto& [source, target] : cases) {
        RecordingPrompt prompt;
        EXPECT_FALSE(savepic(source, target, pic, opt, prompt)) << target.toStdString();
        EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kSaveFailedText)});
    }
    for (const QString& f : {readonly, no_writer, unknown})
        EXPECT_EQ(test::read_all(f), QByteArray("keep me"));
    // Only the three files made above remain, so no failed save leaves a temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file left";
}

TEST(SavePic, JpegKeepsThePhotoTimeAndMetadata)
{
    TempDir dir;
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(64, 48), 90, jpeg));
    const QString shot = dir.file(QStringLiteral("shot.jpg"));
    test::write_all(shot, test::with_exif_datetime(jpeg, "2006:05:13 10:20:30"));
    const QString plain = dir.file(QStringLiteral("plain.jpg"));
    test::write_all(plain, jpeg);
    // plain carries no EXIF date, only a file time set here.
    test::set_mtime(plain, 1000000000);

    Bitmap pic = test::photo_like(64, 48);
    SaveOptions opt;
    RecordingPrompt prompt;
    // Overwriting the photo itself, and writing a new file beside it.
    ASSERT_TRUE(savepic(shot, shot, pic, opt, prompt));
    const QString beside = dir.file(QStringLiteral("shot.jpg_1.jpg"));
    ASSERT_TRUE(savepic(shot, beside, pic, opt, prompt));
    // The expected time is parsed in the same layout that read_photo_time returns.
    const QDateTime taken = QDateTime::fromString(QStringLiteral("2006-05-13 10:20:30"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Both the overwritten photo and the new file take the EXIF time as their modification time
    // and keep the EXIF tag.
    for (const QString& f : {shot, beside}) {
        EXPECT_EQ(QFileInfo(f).lastModified(), taken) << f.toStdString();
        EXPECT_EQ(read_photo_time(f), QStringLiteral("2006-05-13 10:20:30")) << "EXIF carried over";
    }
    // Without a tag the source's own file time is kept.
    const QDateTime plain_time = parse_photo_time(read_photo_time(plain));
    const QString out = dir.file(QStringLiteral("plain_out.jpg"));
    ASSERT_TRUE(savepic(plain, out, pic, opt, prompt));
    // The new file takes the time that was read from plain.
    EXPECT_EQ(QFileInfo(out).lastModified(), plain_time);
    // Saving over such a file twice (rotating it, say) keeps that time, although
    // each save makes a new file.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(savepic(plain, plain, pic, opt, prompt));
    // After two saves over plain, reading its time still gives the first value.
    EXPECT_EQ(parse_photo_time(read_photo_time(plain)), plain_time);
    // One prompt is shared by every save in this test, so this checks that none of them showed a
    // message.
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST(SavePic, BmpBelow24BitsReducesTheCallersBitmap)
{
    TempDir dir;
    for (int bits : {1, 4, 8}) {
        Bitmap pic = test::photo_like(30, 20);
        SaveOptions opt;
        opt.pic_bits = bits;
        RecordingPrompt prompt;
        const QString path = dir.file(QStringLiteral("r%1.bmp").arg(bits));
        ASSERT_TRUE(savepic(path, path, pic, opt, prompt));
        // The caller's bitmap is reduced in place to the requested depth, with at most 2^bits
        // palette entries, and the file holds exactly that reduced bitmap.
        EXPECT_EQ(pic.bits(), bits);
        EXPECT_LE(pic.palette().size(), std::size_t(1) << bits);
        EXPECT_EQ(load_registered(path).bitmap, pic);
    }
}

TEST(SavePic, AwkwardPaths)
{
    TempDir dir;
    // The names contain a space, non-ASCII characters, a leading dash and square brackets.
    for (const char* name : {"with space.png", "中文 照片.jpg", "-leading.bmp", "[1]bracket.pcx"}) {
        const QString path = dir.file(QString::fromUtf8(name));
        Bitmap pic = test::pattern(5, 4, PixelFormat::Bit24);
        RecordingPrompt prompt;
        ASSERT_TRUE(savepic(path, path, pic, SaveOptions{}, prompt)) << name;
        EXPECT_TRUE(load_any(path).ok()) << name;
    }
}

// Names near the file system's limit: the temporary file must not need a longer one.
TEST(SavePic, TargetNamesUpToTheLimit)
{
    TempDir dir;
    for (int length : {250, 255}) {
        // length - 4 letters plus ".bmp" give names of exactly 250 and 255 characters, each
        // character one byte in UTF-8.
        const QString path = dir.file(QString(length - 4, QLatin1Char('n')) + QStringLiteral(".bmp"));
        for (int round = 0; round < 2; ++round) {  // a new file, then over it
            Bitmap pic = test::pattern(5, 4, PixelFormat::Bit24);
            RecordingPrompt prompt;
            ASSERT_TRUE(savepic(path, path, pic, SaveOptions{}, prompt)) << length;
            EXPECT_TRUE(prompt.shown.isEmpty());
        }
        EXPECT_TRUE(load_any(path).ok());
    }
    // After four saves only the two targets remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
}

// Through a symbolic link the file it leads to is replaced; the link stays.
TEST(SavePic, WritesThroughSymbolicLinks)
{
    TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("real"));
    const QString real = dir.file(QStringLiteral("real/pic.bmp"));
    test::write_all(real, "old");
    // The real file gets an uncommon mode: owner read-write, group read-only, others nothing.
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QString link = dir.file(QStringLiteral("link.bmp"));
    // The link is relative and sits in dir, so symLinkTarget resolves it to the real file's
    // absolute path.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/pic.bmp"), link));
    Bitmap pic = test::pattern(5, 4, PixelFormat::Bit24);
    RecordingPrompt prompt;
    ASSERT_TRUE(savepic(link, link, pic, SaveOptions{}, prompt));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    const ImageResult r = load_any(real);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bitmap.width(), 5);
    // The mode survives the save; Qt's ReadUser and WriteUser flags are also set because the
    // test's user owns the file.
    EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadUser | QFile::WriteUser);
    // real/ still holds only pic.bmp, so no temporary file was left next to it.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/real")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A Display P3 profile made with lcms2 (tests/data/display_p3.icc, 608 bytes).
QByteArray p3_profile()
{
    return test::read_all(QStringLiteral(LUMTREX_TEST_DATA "/display_p3.icc"));
}

// The profile as ImageMagick reads it out of a file: a reader other than ours.
QByteArray profile_seen_by_magick(const QString& file, const QString& dir)
{
    const QString out = QDir(dir).filePath(QStringLiteral("seen.icc"));
    // Removing the previous output first stops one case's profile from being read back for the
    // next case if convert writes nothing.
    QFile::remove(out);
    if (test::run(QStringLiteral("convert"), {file, QStringLiteral("icc:") + out}) != 0)
        return {};
    return test::read_all(out);
}

// A picture's colour profile goes with its pixels into JPEG (APP2 markers, split
// across several when large), PNG (iCCP) and TIFF; BMP, Targa and GIF have no
// place for one. Only an RGB profile goes onto the RGB pixels written.
TEST(SavePic, ColourProfileTravelsIntoEveryFormatThatCarriesOne)
{
    TempDir dir;
    const QByteArray p3 = p3_profile();
    ASSERT_TRUE(icc_profile_sound(p3));
    ASSERT_EQ(icc_colour_space(p3), QByteArray("RGB "));
    // The same profile stretched past one APP2 marker (65,519 bytes of profile each).
    QByteArray large = p3 + QByteArray(150000, '\0');
    // The first four bytes of an ICC profile hold its total size, big-endian, so they are
    // rewritten to 150,608 to keep the padded profile sound; that size fills three markers.
    for (int i = 0; i < 4; ++i)
        large[i] = char(std::uint32_t(large.size()) >> (24 - 8 * i));
    QByteArray grey = p3;
    // Bytes 16 to 19 of the header give the data colour space, so this copy describes grey data.
    grey.replace(16, 4, "GRAY");

    const struct {
        const char* name;
        int pic_bits;
        QByteArray profile;
        bool carried;
    } cases[] = {
        {"p.jpg", 24, p3, true},     {"large.jpg", 24, large, true}, {"p24.png", 24, p3, true},
        {"p8.png", 8, p3, true},     {"p32.png", 32, p3, true},      {"p.tif", 24, p3, true},
        {"p8.tif", 8, p3, true},     {"p.bmp", 24, p3, false},       {"p.tga", 24, p3, false},
        {"p.gif", 8, p3, false},     {"grey.jpg", 24, grey, false},  {"none.jpg", 24, {}, false},
    };
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.name));
        Bitmap pic = test::photo_like(40, 30);
        SaveOptions opt;
        opt.pic_bits = c.pic_bits;
        opt.icc_profile = c.profile;
        RecordingPrompt prompt;
        ASSERT_TRUE(savepic(path, path, pic, opt, prompt)) << c.name;
        EXPECT_TRUE(prompt.shown.isEmpty()) << c.name;
        // A carried profile must come back byte for byte, through both our reader and ImageMagick;
        // in every other case neither reader may find one.
        const QByteArray expected = c.carried ? c.profile : QByteArray();
        EXPECT_EQ(icc_profile_of_file(path), expected) << c.name;
        EXPECT_EQ(profile_seen_by_magick(path, dir.path()), expected) << c.name;
        EXPECT_TRUE(load_any(path).ok()) << c.name;
    }
    // A large profile takes several APP2 markers in the JPEG.
    EXPECT_EQ(test::read_all(dir.file(QStringLiteral("large.jpg"))).count(QByteArray("ICC_PROFILE")), 3);
}

// The metadata copied from a photo into the JPEG written keeps the profile too.
TEST(SavePic, ColourProfileSurvivesTheMetadataCopy)
{
    TempDir dir;
    QByteArray jpeg;
    // The photo starts out with the P3 profile embedded by the encoder and an EXIF date added
    // afterwards.
    ASSERT_TRUE(encode_jpeg(test::photo_like(64, 48), 90, jpeg, p3_profile()));
    const QString shot = dir.file(QStringLiteral("shot.jpg"));
    test::write_all(shot, test::with_exif_datetime(jpeg, "2006:05:13 10:20:30"));
    ASSERT_EQ(icc_profile_of_file(shot), p3_profile());
    Bitmap pic = test::photo_like(64, 48);
    SaveOptions opt;
    opt.icc_profile = icc_profile_of_file(shot);
    RecordingPrompt prompt;
    ASSERT_TRUE(savepic(shot, shot, pic, opt, prompt));
    EXPECT_EQ(read_photo_time(shot), QStringLiteral("2006-05-13 10:20:30"));
    EXPECT_EQ(icc_profile_of_file(shot), p3_profile());
    // A single ICC_PROFILE marker shows the profile was written once, even though it arrives both
    // with the copied metadata and through the options.
    EXPECT_EQ(test::read_all(shot).count(QByteArray("ICC_PROFILE")), 1);
}

// A JPEG's profile counts only when every chunk is there exactly once.
TEST(SavePic, IncompleteProfileChunksGiveNoProfile)
{
    // 70,608 bytes need two APP2 markers, carrying 65,519 and 5,089 bytes of profile; the size
    // field is updated to the new length.
    QByteArray big = p3_profile() + QByteArray(70000, '\0');
    for (int i = 0; i < 4; ++i)
        big[i] = char(std::uint32_t(big.size()) >> (24 - 8 * i));
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(16, 16), 90, jpeg, big));
    ASSERT_EQ(icc_profile_of(jpeg), big);
    // The second APP2 marker: its length, then "ICC_PROFILE\0", 2, 2.
    const qsizetype second = jpeg.indexOf("ICC_PROFILE", jpeg.indexOf("ICC_PROFILE") + 1) - 4;
    ASSERT_GT(second, 0);
    // The big-endian segment length counts itself but not the marker, so removing 2 + len bytes
    // drops the whole second segment.
    const qsizetype len = (qsizetype(std::uint8_t(jpeg[second + 2])) << 8) | std::uint8_t(jpeg[second + 3]);
    QByteArray without = jpeg;
    without.remove(second, 2 + len);
    QByteArray twice = jpeg;
    // The offset skips the marker, the length and the 12-byte "ICC_PROFILE\0" to land on the
    // sequence number, leaving two chunks numbered 1 and none numbered 2.
    twice[second + 2 + 2 + 12] = 1;  // chunk 2 claims to be chunk 1
    for (const auto& [what, file] : {std::pair<const char*, QByteArray>{"chunk missing", without},
                                     {"chunk twice", twice}}) {
        EXPECT_TRUE(icc_profile_of(file).isEmpty()) << what;
        // The pixels still decode; the damage only costs the profile.
        EXPECT_TRUE(decode_jpeg(file).ok()) << what;
    }
    // A file cut right after the start-of-image marker, and an empty array, both give no profile.
    EXPECT_TRUE(icc_profile_of(QByteArray("\xff\xd8\xff", 3)).isEmpty());
    EXPECT_TRUE(icc_profile_of({}).isEmpty());
}

// The profile readers walk untrusted markers and chunks: every cut and every
// flipped byte of a JPEG and a PNG carrying a profile gives a profile or none,
// never a crash or a read past the end.
TEST(SavePic, ProfileReadersSurviveDamage)
{
    QByteArray jpeg, png;
    ASSERT_TRUE(encode_jpeg(test::photo_like(8, 8), 90, jpeg, p3_profile()));
    ASSERT_TRUE(encode_png_with_profile(test::photo_like(8, 8), png, p3_profile()));
    ASSERT_EQ(icc_profile_of(png), p3_profile());
    for (const QByteArray& good : {jpeg, png}) {
        // Every offset in the first 1200 bytes, or the whole file if it is shorter, is both a cut
        // point and a flipped byte; n = 0 gives an empty input.
        const qsizetype header = std::min<qsizetype>(good.size(), 1200);  // the profile lies in front
        for (qsizetype n = 0; n < header; ++n) {
            const QByteArray cut = icc_profile_of(good.left(n));
            // A cut file either stops before the profile is complete and gives none, or stops
            // after it and gives the whole profile.
            EXPECT_TRUE(cut.isEmpty() || cut == p3_profile());
            QByteArray flipped = good;
            flipped[n] = char(~flipped[n]);
            const QByteArray p = icc_profile_of(flipped);
            // A flipped byte can change the profile's content, so only soundness is required of
            // whatever comes back.
            EXPECT_TRUE(p.isEmpty() || icc_profile_sound(p));
        }
    }
}

// Transparent pixels of a picture written where alpha cannot go are white, as
// the program shows them, not the colour hidden beneath; where alpha is kept it
// stays. A fourth byte that is zero everywhere means no transparency at all.
TEST(SavePic, TransparencyIsLaidOverWhiteWhereAlphaCannotBeKept)
{
    TempDir dir;
    // Quadrants of whole 16 x 16 blocks, so that JPEG's halved colour resolution
    // does not mix them.
    Bitmap pic = Bitmap::make(32, 32, PixelFormat::Bit32);
    ASSERT_FALSE(pic.empty());
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Pixels are four bytes with red in p[2], so the colour is red 160 with no green or
            // blue.
            std::uint8_t* p = pic.row(y) + 4 * x;
            p[0] = 0;
            p[1] = 0;
            p[2] = 160;                             // dark red...
            p[3] = x < 16 ? 0 : y < 16 ? 255 : 128;  // ...hidden on the left, half seen bottom right
        }
    const struct {
        const char* name;
        int pic_bits;
        bool alpha_kept;
        int tolerance;
    } cases[] = {
        {"t.jpg", 24, false, 6}, {"t.JPG", 32, false, 6}, {"t24.bmp", 24, false, 0}, {"t.gif", 8, false, 8},
        {"t8.bmp", 8, false, 8}, {"t24.png", 24, false, 0}, {"t32.bmp", 32, true, 0}, {"t32.png", 32, true, 0},
        {"t32.tga", 32, true, 0},
    };
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.name));
        Bitmap copy = pic;
        SaveOptions opt;
        opt.pic_bits = c.pic_bits;
        RecordingPrompt prompt;
        ASSERT_TRUE(savepic(path, path, copy, opt, prompt)) << c.name;
        const ImageResult r = load_any(path);
        ASSERT_TRUE(r.ok()) << c.name;
        // The tolerance is 0 for lossless files, 6 for JPEG and 8 for the palette formats.
        auto near = [&](Rgb got, Rgb want) {
            return std::abs(got.r - want.r) <= c.tolerance && std::abs(got.g - want.g) <= c.tolerance &&
                   std::abs(got.b - want.b) <= c.tolerance;
        };
        // The samples fall in the hidden left half at (4,4), the opaque top right at (24,4) and
        // the half-transparent bottom right at (24,24).
        const Rgb hidden = r.bitmap.pixel(4, 4), solid = r.bitmap.pixel(24, 4), half = r.bitmap.pixel(24, 24);
        if (c.alpha_kept) {
            EXPECT_EQ(r.bitmap.alpha_at(4, 4), 0) << c.name;
            EXPECT_EQ(r.bitmap.alpha_at(24, 24), 128) << c.name;
        } else {
            EXPECT_TRUE(near(hidden, {255, 255, 255})) << c.name << " " << int(hidden.r) << "," << int(hidden.g);
            // Laid over white, alpha 128 gives red (160 * 128 + 255 * 127) / 255 = 207, and green
            // and blue 255 * 127 / 255 = 127.
            EXPECT_TRUE(near(half, {207, 127, 127})) << c.name << " " << int(half.r) << "," << int(half.g);
        }
        // The opaque quadrant keeps its colour in every format.
        EXPECT_TRUE(near(solid, {160, 0, 0})) << c.name;
    }
    // No alpha anywhere (a fourth byte left at zero): the colours are the picture.
    Bitmap unused = pic;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            unused.row(y)[4 * x + 3] = 0;
    const QString path = dir.file(QStringLiteral("unused.bmp"));
    RecordingPrompt prompt;
    ASSERT_TRUE(savepic(path, path, unused, SaveOptions{}, prompt));
    // With the fourth byte zero everywhere, the pixel hidden on the left comes back in its own
    // colour instead of white.
    EXPECT_EQ(load_any(path).bitmap.pixel(4, 4), (Rgb{160, 0, 0}));
}

// A new name longer than a file name may be (255 bytes, however many
// characters) is told as such, naming the file; nothing is written.
TEST(SavePic, NameTooLongIsToldByName)
{
    TempDir dir;
    // 252 letters plus ".bmp" make a 256-byte name.
    const QString ascii = dir.file(QString(252, QLatin1Char('n')) + QStringLiteral(".bmp"));         // 256 bytes
    // Each U+7167 takes three bytes in UTF-8, so 84 of them plus ".jpg" are 256 bytes in 88
    // characters.
    const QString chinese = dir.file(QString(84, QChar(0x7167)) + QStringLiteral(".jpg"));  // 256 bytes, 88 characters
    for (const QString& path : {ascii, chinese}) {
        EXPECT_TRUE(name_too_long(path));
        Bitmap pic = test::pattern(5, 4, PixelFormat::Bit24);
        RecordingPrompt prompt;
        EXPECT_FALSE(savepic(path, path, pic, SaveOptions{}, prompt));
        ASSERT_EQ(prompt.shown.size(), 1);
        // The one message shown is name_too_long_text for this path, and it contains the path and
        // the checked wording.
        EXPECT_EQ(prompt.shown[0], name_too_long_text(path));
        EXPECT_TRUE(prompt.shown[0].contains(path));
        EXPECT_TRUE(prompt.shown[0].contains(QStringLiteral("太长")));
    }
    // 251 letters plus ".bmp" make 255 bytes, which is still allowed.
    EXPECT_FALSE(name_too_long(dir.file(QString(251, QLatin1Char('n')) + QStringLiteral(".bmp"))));
    // Nothing at all was created in dir.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace lumtrex
