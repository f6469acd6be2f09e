// Pictures allocated without zero-filling (Bitmap::reset_for_overwrite) give the
// same bytes as zero-filled ones: every decoder, conversion, effect and writer
// is run with the unfilled pixels set to 0 (what reset() gives), then to two
// other patterns; a pixel some code path forgets to write shows up as a
// difference. Odd widths give every row padding and packed formats a partial
// last byte.
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_codec.h"
#include "imaging/codecs/jpeg_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/png_codec.h"
#include "imaging/codecs/savepic.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "imaging/effects/resample.h"
#include "imaging/effects/transform.h"
#include "imaging/pixels/quantize.h"
#include "imaging/prompt.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumtrex {
namespace {

// The whole picture as bytes: size, format, palette and every row with its padding.
QByteArray dump(const Bitmap& b)
{
    // The dump starts with a header of the form "37x23@<bits>:". Each palette entry follows as
    // three bytes, then ':' and every data byte including row padding. Two pictures therefore dump
    // alike only if size, format, palette and all stored bytes match.
    QByteArray out = QByteArray::number(b.width()) + 'x' + QByteArray::number(b.height()) + '@' +
                     QByteArray::number(b.bits()) + ':';
    for (const Rgb& c : b.palette())
        out += char(c.r) + QByteArray(1, char(c.g)) + char(c.b);
    out += ':';
    // An empty picture adds no data bytes, so data() is not read and only the header and palette
    // are compared.
    if (!b.empty())
        out += QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size_bytes()));
    return out;
}

// A failed result dumps its error text. A case that fails under one fill and succeeds under
// another still shows as a difference.
QByteArray dump(const ImageResult& r) { return r.ok() ? dump(r.bitmap) : "failed: " + r.error.toUtf8(); }

const PixelFormat kFormats[] = {PixelFormat::Bit1,  PixelFormat::Bit4,  PixelFormat::Bit8,
                                PixelFormat::Bit15, PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32};

using Case = std::function<QByteArray()>;

// Every case by name; each returns the bytes its code path produced.
std::map<std::string, Case> cases(const test::TempDir& tmp)
{
    // A std::map runs cases in name order on every pass. Assigning a name twice would silently
    // replace the earlier case.
    std::map<std::string, Case> all;
    const Bitmap photo = test::photo_like(37, 23);

    // Decoders, straight and through the loader (files written by our writers).
    QByteArray jpeg;
    encode_jpeg(photo, 85, jpeg);
    // Each lambda captures its input bytes by value. It can therefore run again, once per fill,
    // after cases() has returned.
    all["decode jpeg full"] = [=] { return dump(decode_jpeg(jpeg)); };
    all["decode jpeg eighth fast"] = [=] { return dump(decode_jpeg(jpeg, JpegScale::EighthFast)); };
    // Seven scaled decodes, from 1/8 through 7/8 of full size.
    for (int n = 1; n < 8; ++n)
        all["decode jpeg " + std::to_string(n) + "/8"] = [=] { return dump(decode_jpeg_scaled(jpeg, n)); };
    {
        QImage grey(37, 23, QImage::Format_Grayscale8);
        // The grey ramp wraps in uchar. For example, at (36, 22), 252 + 66 = 318 becomes 62.
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                grey.scanLine(y)[x] = uchar(x * 7 + y * 3);
        QByteArray grey_jpeg;
        encode_jpeg(from_qimage(grey), 90, grey_jpeg);
        all["decode jpeg grey"] = [=] { return dump(decode_jpeg(grey_jpeg)); };
    }
    for (PixelFormat f : kFormats) {
        const Bitmap p = test::pattern(37, 23, f);
        // The enum's integer value serves only to make each name unique per format.
        const std::string bits = std::to_string(int(f));
        QByteArray bmp, png, tga, tiff;
        encode_bmp(p, bmp);
        all["decode bmp " + bits] = [=] { return dump(decode_bmp(bmp)); };
        // A case is added only when the encoder accepted that format, so an unsupported format
        // adds nothing instead of a failing case.
        if (encode_png(p, png))
            all["decode png " + bits] = [=] { return dump(decode_png(png)); };
        if (encode_tga_rle(p, tga))
            all["decode tga rle " + bits] = [=] { return dump(decode_tga(tga)); };
        if (encode_tiff(p, tiff))
            all["decode tiff " + bits] = [=] { return dump(decode_tiff(tiff)); };
    }
    {
        // An uncompressed Targa: an 18-byte header and bottom-up BGR rows.
        QByteArray tga(18, '\0');
        // Following the Targa layout, byte 2 is the image type, bytes 12 and 14 are the low bytes
        // of width and height, and byte 16 is the bit depth.
        tga[2] = 2;
        tga[12] = 37;
        tga[14] = 23;
        tga[16] = 24;
        // Rows are appended from the last up to the first, each as exactly 37 * 3 = 111 bytes with
        // no padding.
        for (int y = 22; y >= 0; --y)
            tga += QByteArray(reinterpret_cast<const char*>(photo.row(y)), 37 * 3);
        all["decode tga plain 24"] = [=] { return dump(decode_tga(tga)); };
    }
    QByteArray gif;
    encode_gif_still(photo, GifPalette::Adaptive, gif);
    all["decode gif"] = [=] { return dump(decode_gif_first_frame(gif)); };
    all["decode gif 24"] = [=] { return dump(decode_gif_first_frame_24(gif)); };
    // The loader paths take a file name, so the JPEG is written once here and read again on every
    // run.
    const QString jpeg_file = tmp.file(QStringLiteral("photo.jpg"));
    test::write_all(jpeg_file, jpeg);
    all["load_tool_picture jpeg"] = [=] { return dump(load_tool_picture(jpeg_file)); };
    all["load_preview jpeg"] = [=] { return dump(load_preview(jpeg_file)); };

    // Conversions and effects from every format.
    for (PixelFormat f : kFormats) {
        const Bitmap p = test::pattern(37, 23, f);
        const std::string bits = std::to_string(int(f));
        all["to_24 from " + bits] = [=] { return dump(to_24(p)); };
        all["to_32 from " + bits] = [=] { return dump(to_32(p)); };
        all["to_15 from " + bits] = [=] { return dump(to_hicolor(p, PixelFormat::Bit15)); };
        all["to_16 from " + bits] = [=] { return dump(to_hicolor(p, PixelFormat::Bit16)); };
        all["to_1 from " + bits] = [=] {
            // A fixed two-entry black and white palette.
            return dump(to_indexed(p, PixelFormat::Bit1, {{0, 0, 0}, {255, 255, 255}}));
        };
        // The palette is built inside the lambda, so any unfilled bytes in its input would reach
        // the palette search on every run.
        all["to_4 from " + bits] = [=] { return dump(to_indexed(p, PixelFormat::Bit4, octree_palette(p, 16))); };
        all["map_nearest from " + bits] = [=] { return dump(map_nearest(p, octree_palette(p, 256))); };
        all["dither web from " + bits] = [=] { return dump(dither_fs(p, web_palette(), true)); };
        for (bool cw : {true, false})
            all[std::string("rotation ") + (cw ? "cw " : "ccw ") + bits] = [=] {
                // The captured p is const inside the lambda, and rotation works in place, so each
                // run rotates a fresh copy.
                Bitmap b = p;
                rotation(b, cw);
                return dump(b);
            };
        all["mirror " + bits] = [=] {
            Bitmap b = p;
            mirror(b, true);
            return dump(b);
        };
        all["resample sharp " + bits] = [=] { return dump(resample(p, 13, 41, ResampleFilter::Sharp)); };
        all["resample moved " + bits] = [=] {
            Bitmap b = p;
            // This passes an rvalue, unlike the sharp resample just above.
            return dump(resample(std::move(b), 19, 7, ResampleFilter::Sharp));
        };
    }
    // The three filters are reached by integer cast. The sizes shrink both ways, keep one side (37
    // or 23), or enlarge to 75x50.
    for (int f = 0; f < 3; ++f)
        for (const QSize s : {QSize(13, 7), QSize(37, 9), QSize(11, 23), QSize(37, 23), QSize(75, 50)})
            all["resample filter " + std::to_string(f) + " " + std::to_string(s.width()) + "x" +
                std::to_string(s.height())] = [=] {
                return dump(resample(photo, s.width(), s.height(), ResampleFilter(f)));
            };
    // copy() gives the QImage its own pixels before from_qimage reads it.
    all["from_qimage rgb"] = [=] { return dump(from_qimage(photo.wrap().copy())); };
    all["from_qimage argb"] = [=] {
        QImage img = to_32(photo).wrap(true).copy();
        // A single pixel with alpha 40 makes the ARGB input not fully opaque.
        img.setPixelColor(3, 4, QColor(10, 20, 30, 40));
        return dump(from_qimage(img));
    };

    // Writers, given pictures made by the paths above.
    all["write jpeg"] = [=] {
        // Writers return their encoded bytes, so a byte left unfilled in any intermediate picture
        // changes the file.
        QByteArray out;
        encode_jpeg(resample(decode_jpeg(jpeg).bitmap, 23, 15, ResampleFilter::Sharp), 80, out);
        return out;
    };
    for (PixelFormat f : kFormats) {
        const std::string bits = std::to_string(int(f));
        const Bitmap p = test::pattern(37, 23, f);
        all["write bmp " + bits] = [=] {
            QByteArray out;
            Bitmap b = p;
            rotation(b, true);
            encode_bmp(b, out);
            return out;
        };
        all["write png " + bits] = [=] {
            QByteArray out;
            // The input is a BMP encoded and decoded inside the run, so the PNG writer gets a
            // picture produced by the BMP decoder.
            encode_png(decode_bmp([&] {
                           QByteArray bmp;
                           encode_bmp(p, bmp);
                           return bmp;
                       }())
                           .bitmap,
                       out);
            return out;
        };
        all["write tga " + bits] = [=] {
            QByteArray out;
            encode_tga_rle(to_24(p), out);
            return out;
        };
        all["write tiff " + bits] = [=] {
            QByteArray out;
            // 32-bit patterns go in as they are, and every other format is first converted to 24
            // bits.
            encode_tiff(convert(p, f == PixelFormat::Bit32 ? f : PixelFormat::Bit24), out);
            return out;
        };
    }
    all["write gif"] = [=] {
        QByteArray out;
        encode_gif_still(to_24(photo), GifPalette::Web, out);
        return out;
    };
    const QString saved = tmp.file(QStringLiteral("saved.bmp"));
    all["savepic resized bmp"] = [=] {
        RecordingPrompt prompt;
        Bitmap b = resample(load_tool_picture(jpeg_file).bitmap, 21, 13, ResampleFilter::Smooth);
        SaveOptions opt;
        // Each run overwrites the same file and returns what savepic left there.
        savepic(saved, saved, b, opt, prompt);
        return test::read_all(saved);
    };
    return all;
}

TEST(OverwriteBytes, UnfilledPicturesGiveTheBytesOfZeroFilledOnes)
{
    test::TempDir tmp;
    const auto all = cases(tmp);
    std::map<std::string, QByteArray> zero;
    Bitmap::set_overwrite_fill_for_testing(0);
    // The zero fill gives the reference bytes. Zero is then run again among the fills, which also
    // shows each case gives the same bytes twice.
    for (const auto& [name, run] : all)
        zero[name] = run();
    for (int fill : {0xa5, 0x5a, 0xff}) {
        Bitmap::set_overwrite_fill_for_testing(fill);
        for (const auto& [name, run] : all)
            EXPECT_EQ(run(), zero[name]) << name << " with unfilled pixels " << fill;
    }
    // Setting -1 comes after the loops. EXPECT_EQ does not leave the test, so this line is reached
    // even when cases differ.
    Bitmap::set_overwrite_fill_for_testing(-1);
    // This guards against the case table shrinking unnoticed.
    EXPECT_GT(all.size(), 150u);
}

TEST(OverwriteBytes, PaddingAndPackedTailsStartAtZero)
{
    // What no pixel covers is zero even when the pixels are not: row padding
    // and the low bits of a packed row's last byte.
    Bitmap::set_overwrite_fill_for_testing(0xff);
    for (PixelFormat f : kFormats) {
        const Bitmap b = Bitmap::make_for_overwrite(37, 3, f);
        ASSERT_FALSE(b.empty());
        // When 37 times the storage bits is not a multiple of 8, the partial last byte falls in
        // the second loop and must be wholly zero. For example, at 4 bits that is 148 bits, so
        // bytes 0 to 17 hold 0xff and byte 18 onward must be zero.
        const std::size_t used_bits = 37u * std::size_t(storage_bits(f));
        for (int y = 0; y < b.height(); ++y) {
            for (std::size_t i = 0; i < used_bits / 8; ++i)
                EXPECT_EQ(b.row(y)[i], 0xff) << int(f);
            for (std::size_t i = used_bits / 8; i < b.stride(); ++i)
                EXPECT_EQ(b.row(y)[i], 0) << int(f) << " byte " << i;
        }
    }
    Bitmap::set_overwrite_fill_for_testing(-1);
    // A zero width or the Custom format gives an empty picture. These checks run with the fill
    // already ended.
    EXPECT_TRUE(Bitmap::make_for_overwrite(0, 3, PixelFormat::Bit24).empty());
    EXPECT_TRUE(Bitmap::make_for_overwrite(3, 3, PixelFormat::Custom).empty());
}

}  // namespace
}  // namespace lumtrex
