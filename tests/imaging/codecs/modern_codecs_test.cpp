// HEIC, AVIF, WebP and JPEG XL against the libraries' own command-line tools:
// files the reference encoders make are decoded as their decoders decode them,
// files we write are read back by them, metadata and colour profiles survive,
// damaged files are refused.
#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/modern_codecs.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/codecs/picture_header.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace lumtrex {
namespace {

bool have(const char* tool) { return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(); }

// The largest difference of any channel (alpha included) between two pictures
// of the same size and format; -1 when they differ in size or format.
int max_difference(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format())
        return -1;
    const int n = a.format() == PixelFormat::Bit32 ? 4 : 3;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * n; ++x)
            worst = std::max(worst, std::abs(int(a.row(y)[x]) - int(b.row(y)[x])));
    return worst;
}

Bitmap read_png(const QString& path)
{
    ImageResult r = decode_png(test::read_all(path));
    return r.ok() ? std::move(r.bitmap) : Bitmap();
}

QString tool_args_text(const QStringList& a) { return a.join(QLatin1Char(' ')); }

struct Codec {
    const char* name;
    ModernFormat format;
    const char* ext;
    const char* encoder;
    QStringList lossless_args;  // before input and output
    QStringList lossy_args;
    const char* decoder;
    bool decoder_needs_o;  // dwebp writes with -o
    int lossless_tolerance;  // what survives our write in lossless mode
};

const Codec kCodecs[] = {
    {"WebP", ModernFormat::Webp, "webp", "cwebp", {"-quiet", "-lossless", "-exact"}, {"-quiet", "-q", "80"}, "dwebp", true, 0},
    {"AVIF", ModernFormat::Avif, "avif", "avifenc", {"-l"}, {"--min", "20", "--max", "20", "-s", "8"}, "avifdec", false, 0},
    // libheif's lossless HEVC path goes through YCbCr: within one level.
    {"HEIC", ModernFormat::Heif, "heic", "heif-enc", {"-L"}, {"-q", "80"}, "heif-convert", false, 1},
    {"JPEG XL", ModernFormat::Jxl, "jxl", "cjxl", {"-d", "0"}, {"-d", "1", "-e", "3"}, "djxl", false, 0},
};

bool encode_with(const Codec& c, const QStringList& args, const QString& in, const QString& out)
{
    QStringList a = args;
    if (QLatin1String(c.encoder) == QLatin1String("heif-enc"))
        a << in << QStringLiteral("-o") << out;
    else if (QLatin1String(c.encoder) == QLatin1String("cwebp"))
        a << in << QStringLiteral("-o") << out;
    else
        a << in << out;
    return test::run(QLatin1String(c.encoder), a) == 0 && QFileInfo::exists(out);
}

Bitmap decode_with(const Codec& c, const QString& in, const QString& png)
{
    QStringList a;
    if (c.decoder_needs_o)
        a << QStringLiteral("-quiet") << in << QStringLiteral("-o") << png;
    else
        a << in << png;
    if (test::run(QLatin1String(c.decoder), a) != 0)
        return {};
    return read_png(png);
}

class ModernCodecs : public ::testing::TestWithParam<Codec> {
protected:
    void SetUp() override
    {
        const Codec& c = GetParam();
        if (!modern_format_built(c.format))
            GTEST_SKIP() << c.name << " is not in this build";
        if (!have(c.encoder) || !have(c.decoder))
            GTEST_SKIP() << c.encoder << " or " << c.decoder << " missing";
        source_ = test::photo_like(61, 37);  // odd sizes exercise row padding and chroma edges
        QByteArray png;
        ASSERT_TRUE(encode_png(source_, png));
        src_png_ = dir_.file(QStringLiteral("source.png"));
        ASSERT_TRUE(test::write_all(src_png_, png));
    }
    QString made(const char* stem) const { return dir_.file(QLatin1String(stem) + QLatin1Char('.') + QLatin1String(GetParam().ext)); }

    test::TempDir dir_;
    Bitmap source_;
    QString src_png_;
};

// Our decode of a file made by the reference encoder equals the reference
// decoder's output: lossless and lossy files alike (the same library decodes).
TEST_P(ModernCodecs, DecodesAsTheReferenceDecoder)
{
    const Codec& c = GetParam();
    for (const auto& [label, args] : {std::pair{"lossless", c.lossless_args}, std::pair{"lossy", c.lossy_args}}) {
        const QString file = made(label);
        ASSERT_TRUE(encode_with(c, args, src_png_, file)) << c.name << " " << label << ": " << tool_args_text(args).toStdString();
        const Bitmap ref = decode_with(c, file, dir_.file(QStringLiteral("ref.png")));
        ASSERT_FALSE(ref.empty()) << c.name << " " << label;
        const ImageResult ours = load_any(file);
        ASSERT_TRUE(ours.ok()) << c.name << " " << label << ": " << ours.error.toStdString();
        // The colour conversions may round differently by one level.
        EXPECT_LE(max_difference(ours.bitmap, ref), 1) << c.name << " " << label;
        EXPECT_GE(max_difference(ours.bitmap, ref), 0) << c.name << " " << label << ": size or format differs";
        if (QLatin1String(label) == QLatin1String("lossless") && c.format != ModernFormat::Heif) {
            EXPECT_EQ(max_difference(ours.bitmap, source_), 0) << c.name;
        }
        const auto header = read_picture_header(file);
        if (header) {
            EXPECT_EQ(header->width, ref.width());
            EXPECT_EQ(header->height, ref.height());
        }
    }
}

// What we write, lossless and lossy, the reference decoder reads back: the
// same pixels for lossless (within a level for HEIC), close ones for lossy.
TEST_P(ModernCodecs, WrittenFilesAreReadByTheReferenceDecoder)
{
    const Codec& c = GetParam();
    for (bool lossless : {true, false}) {
        const QString out = made(lossless ? "ours_lossless" : "ours_lossy");
        Bitmap pic = source_;
        SaveOptions opt;
        opt.pic_bits = 24;
        opt.encode.lossless = lossless;
        opt.encode.quality = 90;
        opt.encode.speed = 9;
        RecordingPrompt prompt;
        ASSERT_TRUE(savepic(out, out, pic, opt, prompt)) << c.name << " " << prompt.shown.join(QLatin1Char('|')).toStdString();
        const Bitmap ref = decode_with(c, out, dir_.file(QStringLiteral("back.png")));
        ASSERT_FALSE(ref.empty()) << c.name << " lossless=" << lossless;
        const int diff = max_difference(ref, source_);
        ASSERT_GE(diff, 0) << c.name;
        EXPECT_LE(diff, lossless ? c.lossless_tolerance : 64) << c.name << " lossless=" << lossless;
    }
}

// A picture with alpha keeps it through our writer and reader.
TEST_P(ModernCodecs, AlphaKept)
{
    const Codec& c = GetParam();
    Bitmap pic = test::pattern(20, 10, PixelFormat::Bit32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.row(y)[x * 4 + 3] = std::uint8_t(x < 10 ? 255 : 0 + y * 10);
    const Bitmap original = pic;
    const QString out = made("alpha");
    SaveOptions opt;
    opt.pic_bits = 32;
    opt.encode.lossless = true;
    RecordingPrompt prompt;
    ASSERT_TRUE(savepic(out, out, pic, opt, prompt)) << c.name;
    const ImageResult back = load_any(out);
    ASSERT_TRUE(back.ok()) << c.name;
    ASSERT_EQ(back.bitmap.format(), PixelFormat::Bit32) << c.name;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            EXPECT_EQ(back.bitmap.row(y)[x * 4 + 3], original.row(y)[x * 4 + 3]) << c.name << " at " << x << "," << y;
}

// A JPEG's photo time (EXIF) and colour profile go into the new file and come
// out again: read from the container, and carried on into a JPEG.
TEST_P(ModernCodecs, ExifAndProfileCarried)
{
    const Codec& c = GetParam();
    const QByteArray p3 = test::read_all(QStringLiteral(LUMTREX_TEST_DATA "/display_p3.icc"));
    ASSERT_TRUE(icc_profile_sound(p3));
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(source_, 90, jpeg, p3));
    const QString src = dir_.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(test::write_all(src, test::with_exif_datetime(jpeg, "2006:05:13 10:20:30")));
    ASSERT_EQ(read_photo_time(src), QStringLiteral("2006-05-13 10:20:30"));

    const QString out = made("carried");
    Bitmap pic = source_;
    SaveOptions opt;
    opt.icc_profile = icc_profile_of_file(src);
    opt.metadata_source = src;
    RecordingPrompt prompt;
    ASSERT_TRUE(savepic(out, out, pic, opt, prompt)) << c.name;
    EXPECT_EQ(read_photo_time(out), QStringLiteral("2006-05-13 10:20:30")) << c.name;
    // A lossy JPEG XL stores a profile it can name (Display P3 is one) as that
    // name, not as the bytes: what comes back is the library's own profile of
    // the same colour space.
    const bool named = c.format == ModernFormat::Jxl;
    const QByteArray seen = icc_profile_of_file(out);
    if (named)
        EXPECT_EQ(icc_colour_space(seen), QByteArray("RGB ")) << c.name;
    else
        EXPECT_EQ(seen, p3) << c.name;

    // And on into a JPEG again.
    const QString back = dir_.file(QStringLiteral("again.jpg"));
    SaveOptions to_jpeg;
    to_jpeg.icc_profile = icc_profile_of_file(out);
    to_jpeg.metadata_source = out;
    ASSERT_TRUE(savepic(back, back, pic, to_jpeg, prompt)) << c.name;
    EXPECT_EQ(read_photo_time(back), QStringLiteral("2006-05-13 10:20:30")) << c.name;
    EXPECT_EQ(icc_profile_of_file(back), seen) << c.name;
}

// A file cut short or damaged in its data is refused, never half shown.
TEST_P(ModernCodecs, DamagedFilesRefused)
{
    const Codec& c = GetParam();
    const QString file = made("whole");
    ASSERT_TRUE(encode_with(c, c.lossy_args, src_png_, file));
    const QByteArray whole = test::read_all(file);
    ASSERT_TRUE(load_any(file).ok());
    QByteArray garbled = whole;
    for (qsizetype i = garbled.size() / 3; i < garbled.size(); i += 7)
        garbled[i] = char(garbled[i] ^ 0x5a);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut in half", whole.left(whole.size() / 2)},
        {"cut to its header", whole.left(40)},
        {"garbled", garbled},
        {"empty of data", QByteArray(whole.size(), '\0')},
    };
    for (const auto& k : cases) {
        const QString bad = made("bad");
        ASSERT_TRUE(test::write_all(bad, k.bytes));
        const ImageResult r = load_any(bad);
        // A garbled lossy stream may still decode to some picture (the formats
        // carry no checksum); it must never be one of another size.
        if (r.ok() && QLatin1String(k.what) == QLatin1String("garbled"))
            EXPECT_EQ(r.bitmap.width(), source_.width()) << c.name;
        else
            EXPECT_FALSE(r.ok()) << c.name << " " << k.what;
        EXPECT_FALSE(read_picture_header(bad) && QLatin1String(k.what) != QLatin1String("garbled"))
            << c.name << " " << k.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ModernCodecs, ::testing::ValuesIn(kCodecs),
                         [](const ::testing::TestParamInfo<Codec>& i) {
                             std::string n = i.param.name;
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             return n;
                         });

// An animated WebP shows its first frame, as a GIF does.
TEST(AnimatedWebp, FirstFrame)
{
    if (!modern_format_built(ModernFormat::Webp) || !have("img2webp"))
        GTEST_SKIP() << "no WebP or no img2webp";
    test::TempDir dir;
    QStringList args = {QStringLiteral("-loop"), QStringLiteral("0"), QStringLiteral("-lossless")};
    const Rgb colours[] = {{200, 30, 40}, {20, 180, 60}, {10, 20, 220}};
    for (int i = 0; i < 3; ++i) {
        Bitmap frame = Bitmap::make(16, 12, PixelFormat::Bit24);
        frame.fill(colours[i]);
        QByteArray png;
        ASSERT_TRUE(encode_png(frame, png));
        const QString name = dir.file(QStringLiteral("f%1.png").arg(i));
        ASSERT_TRUE(test::write_all(name, png));
        args << QStringLiteral("-d") << QStringLiteral("100") << name;
    }
    const QString anim = dir.file(QStringLiteral("anim.webp"));
    args << QStringLiteral("-o") << anim;
    ASSERT_EQ(test::run(QStringLiteral("img2webp"), args), 0);
    const ImageResult r = load_any(anim);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.bitmap.width(), 16);
    EXPECT_EQ(r.bitmap.height(), 12);
    for (int y = 0; y < 12; y += 5)
        for (int x = 0; x < 16; x += 5)
            EXPECT_EQ(r.bitmap.pixel(x, y), colours[0]);
}

// An AVIF's rotation (irot, quarter turns anti-clockwise) and mirroring (imir)
// are applied, so the picture shows upright as the camera meant it.
TEST(AvifOrientation, RotationAndMirrorApplied)
{
    if (!modern_format_built(ModernFormat::Avif) || !have("avifenc"))
        GTEST_SKIP() << "no AVIF or no avifenc";
    test::TempDir dir;
    Bitmap src = Bitmap::make(6, 4, PixelFormat::Bit24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            std::uint8_t* p = src.row(y) + x * 3;
            p[0] = std::uint8_t(40 * x);
            p[1] = std::uint8_t(60 * y);
            p[2] = 128;
        }
    QByteArray png;
    ASSERT_TRUE(encode_png(src, png));
    const QString in = dir.file(QStringLiteral("src.png"));
    ASSERT_TRUE(test::write_all(in, png));
    const struct {
        const char* what;
        QStringList args;
        int width, height;
        std::function<Rgb(int, int)> expected;  // the source pixel shown at (x, y)
    } cases[] = {
        {"irot 1", {"--irot", "1"}, 4, 6, [&](int x, int y) { return src.pixel(5 - y, x); }},
        {"irot 2", {"--irot", "2"}, 6, 4, [&](int x, int y) { return src.pixel(5 - x, 3 - y); }},
        {"imir 1", {"--imir", "1"}, 6, 4, [&](int x, int y) { return src.pixel(5 - x, y); }},
        {"imir 0", {"--imir", "0"}, 6, 4, [&](int x, int y) { return src.pixel(x, 3 - y); }},
    };
    for (const auto& c : cases) {
        const QString out = dir.file(QStringLiteral("o.avif"));
        ASSERT_EQ(test::run(QStringLiteral("avifenc"), QStringList{QStringLiteral("-l")} + c.args + QStringList{in, out}), 0) << c.what;
        const ImageResult r = load_any(out);
        ASSERT_TRUE(r.ok()) << c.what;
        ASSERT_EQ(r.bitmap.width(), c.width) << c.what;
        ASSERT_EQ(r.bitmap.height(), c.height) << c.what;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(r.bitmap.pixel(x, y), c.expected(x, y)) << c.what << " at " << x << "," << y;
        const auto header = read_picture_header(out);
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->width, c.width) << c.what;
    }
}

// An encoder that fails leaves no file and reports the failure.
TEST(ModernWriters, EncoderFailureLeavesNoFile)
{
    if (!modern_format_built(ModernFormat::Webp))
        GTEST_SKIP() << "no WebP";
    test::TempDir dir;
    const QString out = dir.file(QStringLiteral("wide.webp"));
    Bitmap pic = Bitmap::make(20000, 1, PixelFormat::Bit24);  // wider than WebP allows
    RecordingPrompt prompt;
    EXPECT_FALSE(savepic(out, out, pic, SaveOptions{}, prompt));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(kSaveFailedText)});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Only the whole extension names today's formats: ".avi" stays a video.
TEST(ModernWriters, SaveGroupsByWholeExtension)
{
    const struct {
        const char* name;
        SaveGroup group;
    } cases[] = {{"a.webp", SaveGroup::Webp}, {"a.AVIF", SaveGroup::Avif}, {"a.heic", SaveGroup::Heif},
                 {"a.heif", SaveGroup::Heif}, {"a.jxl", SaveGroup::Jxl},   {"a.avi", SaveGroup::General},
                 {"a.png", SaveGroup::Png},   {"a.tif", SaveGroup::Tiff}};
    for (const auto& k : cases) {
        const auto f = modern_format_of_ext(file_ext(QLatin1String(k.name)).mid(1));
        if (f && !modern_format_built(*f))
            continue;
        EXPECT_EQ(save_group(QLatin1String(k.name)), k.group) << k.name;
    }
}

}  // namespace
}  // namespace lumtrex
