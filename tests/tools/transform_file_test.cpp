// The one-click transforms of a JPEG: where its size allows a perfect lossless
// transform the DCT coefficients are moved and nothing is encoded again, so
// four quarter turns give back the original's pixels; elsewhere the picture is
// encoded again, as it always was.
#include "tools/transform/transform_file.h"

#include "imaging/codecs/icc_profile.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/photo_time.h"
#include "imaging/pixels/exts.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace lumtrex {
namespace {

enum class Sampling { S444, S420, Grey };

const char* name_of(Sampling s) { return s == Sampling::S444 ? "4:4:4" : s == Sampling::S420 ? "4:2:0" : "grey"; }

// A JPEG of test::photo_like written by libjpeg itself with the sampling asked for.
QByteArray make_jpeg(int w, int h, Sampling s)
{
    const Bitmap pic = test::photo_like(w, h);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = s == Sampling::Grey ? 1 : 3;
    c.in_color_space = s == Sampling::Grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    // Lopsided tables, fine across and coarse down: a turn that moved the
    // coefficients without turning the tables would show at once.
    unsigned table[DCTSIZE2];
    for (int v = 0; v < DCTSIZE; ++v)
        for (int u = 0; u < DCTSIZE; ++u)
            table[v * DCTSIZE + u] = unsigned(1 + 2 * u + 10 * v);
    jpeg_add_quant_table(&c, 0, table, 100, TRUE);
    jpeg_add_quant_table(&c, 1, table, 100, TRUE);
    if (s == Sampling::S444)
        c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> grey(static_cast<std::size_t>(w), JSAMPLE(0));
    while (c.next_scanline < c.image_height) {
        const std::uint8_t* row = pic.row(int(c.next_scanline));
        JSAMPROW r = const_cast<JSAMPROW>(row);
        if (s == Sampling::Grey) {
            for (int x = 0; x < w; ++x)
                grey[std::size_t(x)] = JSAMPLE((row[3 * x] + 2 * row[3 * x + 1] + row[3 * x + 2]) / 4);
            r = grey.data();
        }
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buf), qsizetype(size));
    std::free(buf);
    return out;
}

Bitmap decoded(const QString& path)
{
    const ImageResult r = load_preview(path);
    EXPECT_TRUE(r.ok()) << path.toStdString() << ": " << r.error.toStdString();
    return r.bitmap;
}

// The largest difference of any channel between two pictures of the same size.
int max_difference(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return 256;
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgb p = a.pixel(x, y), q = b.pixel(x, y);
            d = std::max({d, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return d;
}

const char* name_of(Transform t)
{
    switch (t) {
    case Transform::RotateCw: return "clockwise";
    case Transform::RotateCcw: return "counter-clockwise";
    case Transform::FlipH: return "left-right";
    case Transform::FlipV: return "top-bottom";
    }
    return "";
}

// How far libjpeg's decoding of a block turned in the DCT may stray from its
// decoded pixels turned (see JpegTurnedLosslesslyWhereItsSizeAllows).
constexpr int kDecoderRounding = 3;

SaveOptions options()
{
    SaveOptions o;
    o.jpeg_quality = 90;
    return o;
}

TEST(TransformFile, JpegTurnedLosslesslyWhereItsSizeAllows)
{
    const Transform all[] = {Transform::RotateCw, Transform::RotateCcw, Transform::FlipH, Transform::FlipV};
    const struct {
        Sampling sampling;
        int w, h;
        bool lossless;  // for every transform
    } sizes[] = {
        // The MCU: 8 x 8 for 4:4:4 and grey, 16 x 16 for 4:2:0.
        {Sampling::S444, 40, 24, true},  {Sampling::S420, 64, 48, true},  {Sampling::Grey, 40, 24, true},
        {Sampling::S444, 41, 23, false}, {Sampling::S420, 56, 40, false}, {Sampling::Grey, 37, 21, false},
    };
    test::TempDir dir;
    for (const auto& s : sizes)
        for (Transform t : all) {
            SCOPED_TRACE(std::string(name_of(s.sampling)) + " " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                         " " + name_of(t));
            const QString path = dir.file(QStringLiteral("pic.jpg"));
            const QByteArray original = make_jpeg(s.w, s.h, s.sampling);
            test::write_all(path, original);
            const Bitmap before = decoded(path);
            // Today's way: the decoded picture turned and encoded again.
            Bitmap reference = before;
            ASSERT_TRUE(apply_transform(reference, t));
            const QString reencoded = dir.file(QStringLiteral("reencoded.jpg"));
            test::write_all(reencoded, original);
            {
                RecordingPrompt prompt;
                Bitmap copy = reference;
                ASSERT_TRUE(savepic(reencoded, reencoded, copy, options(), prompt));
            }

            RecordingPrompt prompt;
            ASSERT_TRUE(transform_file(path, t, options(), QString::fromLatin1(kConvExts), prompt).ok());
            EXPECT_TRUE(prompt.shown.isEmpty());
            const Bitmap once = decoded(path);
            if (!s.lossless) {
                EXPECT_EQ(test::read_all(path), test::read_all(reencoded)) << "encoded again, as before";
                continue;
            }
            // The same pixels, up to libjpeg's rounding: its integer IDCT and its
            // smooth chroma upsampling round rows and columns differently, so a
            // block turned in the DCT decodes within a few levels of the decoded
            // block turned (coefficients moved without their tables turned would
            // be off by over a hundred).
            EXPECT_LE(max_difference(once, reference), kDecoderRounding);
            EXPECT_NE(test::read_all(path), test::read_all(reencoded));
            // Turned all the way round (a flip twice): the original's pixels.
            const int rounds = (t == Transform::FlipH || t == Transform::FlipV) ? 2 : 4;
            for (int i = 1; i < rounds; ++i)
                ASSERT_TRUE(transform_file(path, t, options(), QString::fromLatin1(kConvExts), prompt).ok());
            EXPECT_EQ(decoded(path), before);
        }
}

// One lossless direction and not the other: a 4:2:0 picture 64 wide and 40
// high has whole MCUs across but not down.
TEST(TransformFile, EachTransformNeedsOnlyItsMirroredEdgeWhole)
{
    const struct {
        Transform t;
        bool perfect;
    } cases[] = {{Transform::RotateCw, false}, {Transform::RotateCcw, true}, {Transform::FlipH, true},
                 {Transform::FlipV, false}};
    const QByteArray original = make_jpeg(64, 40, Sampling::S420);
    for (const auto& c : cases) {
        QByteArray out;
        const JpegTransform jt = c.t == Transform::RotateCw    ? JpegTransform::RotateCw
                                 : c.t == Transform::RotateCcw ? JpegTransform::RotateCcw
                                 : c.t == Transform::FlipH     ? JpegTransform::FlipH
                                                               : JpegTransform::FlipV;
        EXPECT_EQ(transform_jpeg_lossless(original, jt, out),
                  c.perfect ? LosslessJpeg::Done : LosslessJpeg::NotPerfect)
            << name_of(c.t);
    }
    QByteArray out;
    EXPECT_EQ(transform_jpeg_lossless(original.left(original.size() / 2), JpegTransform::FlipH, out),
              LosslessJpeg::Failed);
}

// A lossless turn keeps what the re-encoding path keeps: the photo time as
// EXIF and as the file's date, and the colour profile, once.
TEST(TransformFile, LosslessTurnKeepsPhotoTimeAndProfile)
{
    test::TempDir dir;
    const QByteArray profile = test::read_all(QStringLiteral(LUMTREX_TEST_DATA "/display_p3.icc"));
    QByteArray jpeg;
    ASSERT_TRUE(encode_jpeg(test::photo_like(64, 48), 90, jpeg, profile));
    const QString path = dir.file(QStringLiteral("shot.jpg"));
    test::write_all(path, test::with_exif_datetime(jpeg, "2006:05:13 10:20:30"));
    const Bitmap before = decoded(path);
    RecordingPrompt prompt;
    ASSERT_TRUE(transform_file(path, Transform::RotateCw, options(), QString::fromLatin1(kConvExts), prompt).ok());
    Bitmap reference = before;
    ASSERT_TRUE(apply_transform(reference, Transform::RotateCw));
    EXPECT_LE(max_difference(decoded(path), reference), kDecoderRounding);
    EXPECT_EQ(read_photo_time(path), QStringLiteral("2006-05-13 10:20:30"));
    EXPECT_EQ(QFileInfo(path).lastModified(),
              QDateTime::fromString(QStringLiteral("2006-05-13 10:20:30"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(icc_profile_of_file(path), profile);
    EXPECT_EQ(test::read_all(path).count(QByteArray("ICC_PROFILE")), 1);
}

}  // namespace
}  // namespace lumtrex
