/*
 * Checks the helpers that classify file names by extension, and the helpers that map between pixel
 * formats, their display text and their bit counts. It then converts a small 24-bit bitmap into
 * the output formats. Each table row is checked against two functions at once, so one row pins
 * both sides of a mapping.
 */
#include "imaging/pixels/depth.h"
#include "imaging/pixels/exts.h"

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

TEST(Extensions, KindTest)
{
    const QString pic = QLatin1String(kPicExts), conv = QLatin1String(kConvExts);
    struct Case {
        const char* name;
        bool picture;
        bool convertible;
    } cases[] = {
        {"/a/photo.JPG", true, true},  {"/a/scan.pcx", true, true},  {"/a/clip.wmv", true, false},
        {"/a/multi.dcx", true, true},  {"/a/README", false, false},  {"/a/notes.txt", false, false},
        {"/a/x.jpeg.txt", false, false}, {"/a/p.tiff", true, false}, {"/a.b/noext", false, false},
        {"/a/.hidden", false, false},  {"/a/x.pxm", true, true},     {"/a/x.jp", false, false},
    };
    // The rows show that only the last dot of the final path part counts. A dot in a folder
    // (/a.b/noext) gives no extension, x.jpeg.txt counts as text, x.jp does not match a longer
    // listed extension, and case is ignored (photo.JPG).
    for (const Case& c : cases) {
        EXPECT_EQ(has_kind(QString::fromUtf8(c.name), pic), c.picture) << c.name;
        EXPECT_EQ(has_kind(QString::fromUtf8(c.name), conv), c.convertible) << c.name;
    }
    // file_ext lowercases the result, keeps the dot and takes only the last extension, so .Tar.GZ
    // gives .gz. A dotted folder holding an extensionless file gives an empty string.
    EXPECT_EQ(file_ext(QStringLiteral("/x/Photo.Tar.GZ")), QStringLiteral(".gz"));
    EXPECT_EQ(file_ext(QStringLiteral("/x.y/file")), QString());
}

TEST(Depth, TableOfPixelFormats)
{
    struct Case {
        PixelFormat f;
        const char* text;
        int bits;
    } cases[] = {
        {PixelFormat::Bit1, "  色深：1位(单色)", 1},       {PixelFormat::Bit4, "  色深：4位(16色)", 4},
        {PixelFormat::Bit8, "  色深：8位(256色)", 8},      {PixelFormat::Bit15, "  色深：15位(高彩色)", 16},
        {PixelFormat::Bit16, "  色深：16位(高彩色)", 16},  {PixelFormat::Bit24, "  色深：24位(真彩色)", 24},
        {PixelFormat::Bit32, "  色深：32位(真彩色)", 32},  {PixelFormat::Custom, "  色深：未知", 0},
        {PixelFormat::Device, "", 24},
    };
    // Bit15 counts as 16 stored bits and Custom as 0, while Device has empty text but 24 bits.
    for (const Case& c : cases) {
        EXPECT_EQ(depth_text(c.f), QString::fromUtf8(c.text));
        EXPECT_EQ(pic_bits_for(c.f), c.bits);
    }
    // Only 1, 4, 8, 16 and 32 map to their own formats; 24 and any other count, here 0 and 15,
    // fall back to Bit24.
    const std::pair<int, PixelFormat> out[] = {{1, PixelFormat::Bit1},   {4, PixelFormat::Bit4},
                                               {8, PixelFormat::Bit8},   {16, PixelFormat::Bit16},
                                               {32, PixelFormat::Bit32}, {24, PixelFormat::Bit24},
                                               {0, PixelFormat::Bit24},  {15, PixelFormat::Bit24}};
    for (const auto& [bits, f] : out)
        EXPECT_EQ(output_format(bits), f) << bits;
}

TEST(Depth, OutputFormatReducesAndKeeps)
{
    Bitmap src = Bitmap::make(4, 4, PixelFormat::Bit24);
    src.fill({200, 30, 30});
    src.row(0)[0] = 255;  // one bluish pixel
    // Reducing to one bit gives a two-entry black and white palette, whatever the source colours
    // are.
    const Bitmap mono = to_output_format(src, PixelFormat::Bit1);
    ASSERT_EQ(mono.format(), PixelFormat::Bit1);
    EXPECT_EQ(mono.palette(), (Palette{{0, 0, 0}, {255, 255, 255}}));
    // The source holds only two distinct colours, so at eight bits both survive exactly and read
    // back unchanged.
    const Bitmap eight = to_output_format(src, PixelFormat::Bit8);
    ASSERT_EQ(eight.format(), PixelFormat::Bit8);
    EXPECT_EQ(eight.pixel(3, 3), (Rgb{200, 30, 30}));
    EXPECT_EQ(eight.pixel(0, 0), (Rgb{200, 30, 255}));
    // Converting a bitmap that is already in the target format returns an equal bitmap.
    EXPECT_EQ(to_output_format(eight, PixelFormat::Bit8), eight);
    EXPECT_EQ(to_output_format(src, PixelFormat::Bit32).pixel(1, 1), (Rgb{200, 30, 30}));
}

}  // namespace
}  // namespace lumtrex
