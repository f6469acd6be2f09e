// Header-only size and depth of BMP, Targa and TIFF files against what decoding
// them gives, over generated files of every depth and layout the readers know.
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/loader.h"
#include "imaging/codecs/picture_header.h"
#include "imaging/codecs/tga_codec.h"
#include "imaging/codecs/tiff_codec.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <functional>
#include <vector>

namespace lumtrex {
namespace {

using test::TempDir;

// Writes the low 16 bits of v at byte offset at, least significant byte first, as BMP and Targa
// headers store them; the array must already reach at + 1.
void put16(QByteArray& b, int at, unsigned v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

// Writes a 32-bit value over four bytes, least significant first; the array must already hold at +
// 4 bytes, which holds here because every header is allocated at full size before its fields are
// set.
void put32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

QByteArray bmp_of(const Bitmap& b)
{
    QByteArray out;
    // A refusal by the encoder fails the current test but still returns whatever was written, so
    // later cases keep running.
    EXPECT_TRUE(encode_bmp(b, out));
    return out;
}

// The same picture stored top-down: negative height, rows in the other order.
QByteArray bmp_top_down(const Bitmap& b)
{
    // Everything in front of the pixel offset, palette included, is kept unchanged; only the row
    // order and the sign of the height differ from the encoder's file.
    QByteArray out = bmp_of(b);
    const int h = b.height();
    const int stride = int(b.stride());
    // The pixel data offset is a 32-bit field at byte 10; only its two low bytes are read, which
    // is enough for the header and palette sizes written here.
    const int offset = int(quint8(out[10]) | (quint8(out[11]) << 8));
    QByteArray flipped = out.left(offset);
    // Rows are copied last to first, stride bytes at a time, taking each row in the file to be as
    // long as the bitmap's stride.
    for (int i = h - 1; i >= 0; --i)
        flipped += out.mid(offset + i * stride, stride);
    // The height at byte 22 is signed, so -h stored as an unsigned word is its two's complement,
    // e.g. 21 becomes 0xFFFFFFEB, and a negative height marks the rows as stored top-down.
    put32(flipped, 22, std::uint32_t(-h));
    return flipped;
}

// An RLE8 or RLE4 bitmap: runs of two pixels and absolute runs, one row at a time.
QByteArray bmp_rle(int w, int h, bool four)
{
    const int colours = four ? 16 : 256;
    QByteArray stream;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            // The colour index steps every three columns and shifts by one per row, wrapping at
            // the palette size, so neighbouring rows differ.
            const int v = (x / 3 + y) % colours;
            // Blocks of five columns alternate between encoded and absolute runs; for w = 37 a row
            // has encoded runs at x = 0, 4, 11, 21 and 31, absolute runs at 8, 15, 18, 25 and 28,
            // and a closing two-pixel encoded run at 35.
            if ((x / 5) % 2 == 0) {  // a run
                const int n = std::min(4, w - x);
                // An encoded run is a count byte and then a colour byte; in RLE4 that byte holds
                // two nibbles that alternate across the run, so both are set to v to give a single
                // colour.
                stream.append(char(n)).append(char(four ? (v << 4 | v) : v));
                x += n;
            } else {  // an absolute run of 3
                const int n = std::min(3, w - x);
                // Absolute mode needs a count of at least three, because a zero byte followed by
                // 0, 1 or 2 is the end-of-line, end-of-bitmap or delta escape; a shorter tail at
                // the end of the row is therefore written as an encoded run.
                if (n < 3) {
                    stream.append(char(n)).append(char(four ? (v << 4 | v) : v));
                    x += n;
                    continue;
                }
                stream.append('\0').append(char(n));
                QByteArray abs;
                if (four) {
                    // Three four-bit pixels, v, v + 1 and v + 2 modulo 16, fill two bytes, with
                    // the last nibble left zero.
                    abs.append(char(v << 4 | ((v + 1) % 16))).append(char(((v + 2) % 16) << 4));
                } else {
                    abs.append(char(v)).append(char((v + 1) % 256)).append(char((v + 2) % 256));
                }
                // Absolute data must end on a 16-bit boundary, so the three RLE8 bytes get one pad
                // byte and the two RLE4 bytes get none.
                if (abs.size() & 1)
                    abs.append('\0');
                stream += abs;
                x += n;
            }
        }
        // Each row ends with the escape pair 0 0, which means end of line.
        stream.append('\0').append('\0');
    }
    // The whole stream ends with the escape pair 0 1, which means end of bitmap.
    stream.append('\0').append('\1');
    const int bits = four ? 4 : 8;
    // Pixels start after the 14-byte file header, the 40-byte info header and a palette of four
    // bytes per entry: byte 1078 for RLE8 and byte 118 for RLE4.
    const int offset = 14 + 40 + colours * 4;
    QByteArray out(offset, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, std::uint32_t(offset + stream.size()));
    put32(out, 10, std::uint32_t(offset));
    put32(out, 14, 40);
    put32(out, 18, std::uint32_t(w));
    put32(out, 22, std::uint32_t(h));
    put16(out, 26, 1);
    put16(out, 28, unsigned(bits));
    // In the info header, compression 1 is RLE8 and 2 is RLE4, and the size at byte 34 is the
    // length of the compressed stream.
    put32(out, 30, four ? 2 : 1);
    put32(out, 34, std::uint32_t(stream.size()));
    // The palette is grey: the blue, green and red bytes of entry i all equal i * 255 / (colours -
    // 1), 17 apart for 16 colours, and each entry's fourth byte stays zero.
    for (int i = 0; i < colours; ++i)
        out[54 + i * 4] = out[54 + i * 4 + 1] = out[54 + i * 4 + 2] = char(i * 255 / (colours - 1));
    return out + stream;
}

// 16-bit bit fields of their own (4-4-4): decoded to 24 bits, depth Custom.
QByteArray bmp_custom_fields(int w, int h)
{
    // The words at 54, 58 and 62 are taken to be the masks that follow the 40-byte info header of
    // the encoder's 16-bit output; they are replaced by four bits each for red, green and blue.
    QByteArray out = bmp_of(test::pattern(w, h, PixelFormat::Bit16));
    put32(out, 54, 0x0f00);
    put32(out, 58, 0x00f0);
    put32(out, 62, 0x000f);
    return out;
}

QByteArray tga_rle(const Bitmap& b)
{
    QByteArray out;
    EXPECT_TRUE(encode_tga_rle(b, out));
    return out;
}

// An uncompressed Targa: type 2 (true colour) or 3 (grey), origin top or bottom.
QByteArray tga_plain(int w, int h, int type, int bits, bool top)
{
    QByteArray out(18, '\0');
    out[2] = char(type);
    // Targa header layout: byte 2 is the image type, bytes 12 and 14 the width and height, byte 16
    // the bits per pixel, and byte 17 the descriptor, whose bit 0x20 puts the origin at the top
    // and whose low bits count alpha bits, set to 8 only for 32-bit pixels.
    put16(out, 12, unsigned(w));
    put16(out, 14, unsigned(h));
    out[16] = char(bits);
    out[17] = char((top ? 0x20 : 0) | (bits == 32 ? 8 : 0));
    // Bytes per pixel round up, so 16 bits take two bytes and 24 take three; 37 x 21 at 24 bits
    // gives 2331 filler bytes straight after the header, with no ID field or colour map.
    const int bpp = (bits + 7) / 8;
    for (int i = 0; i < w * h * bpp; ++i)
        out.append(char(i * 7 % 251));
    return out;
}

// A run-length Targa with the top-left origin (the writer gives bottom-left).
QByteArray tga_rle_top(const Bitmap& b)
{
    QByteArray out = tga_rle(b);
    // Only the top-origin bit is added to the descriptor; the alpha bits the encoder wrote stay as
    // they are.
    out[17] = char(out[17] | 0x20);
    return out;
}

// Describes one TIFF directory to write; by default it has no extra sample, uses LZW compression
// and is stored in strips.
struct TiffPage {
    int w, h;
    int bits, samples;
    int photometric;
    int extra = 0;  // EXTRASAMPLE_* for a fourth sample
    int compression = COMPRESSION_LZW;
    bool tiled = false;
};

// Writes pages with libtiff itself, so the layouts are those other programs write.
bool write_tiff(const QString& path, const std::vector<TiffPage>& pages)
{
    // TIFFOpen with "w" creates or truncates the file, so each call replaces whatever an earlier
    // call wrote at the same path.
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    bool ok = true;
    for (const TiffPage& p : pages) {
        // All tags are set before TIFFScanlineSize or TIFFTileSize is called, because both compute
        // their result from the width, sample count and bit depth already set.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(p.w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(p.h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(p.bits));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(p.samples));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, std::uint16_t(p.photometric));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, std::uint16_t(p.compression));
        if (p.extra) {
            const std::uint16_t extra[] = {std::uint16_t(p.extra)};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        if (p.photometric == PHOTOMETRIC_PALETTE) {
            // A palette holds 2^bits entries per channel, at least two because bits is at least 1
            // here, so n - 1 is never zero; red ramps up, green ramps down and blue is scattered.
            const std::size_t n = std::size_t(1) << p.bits;
            std::vector<std::uint16_t> r(n), g(n), b(n);
            for (std::size_t i = 0; i < n; ++i) {
                r[i] = std::uint16_t(i * 65535 / (n - 1));
                g[i] = std::uint16_t(65535 - r[i]);
                b[i] = std::uint16_t(i * 4099 % 65536);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        if (p.tiled) {
            // With 16 x 16 tiles, a 37 x 21 page needs 3 x 2 = 6 tiles, each filled with the byte
            // 0x5a.
            TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
            const tmsize_t size = TIFFTileSize(t);
            std::vector<std::uint8_t> tile(std::size_t(size), 0x5a);
            for (std::uint32_t i = 0; i < TIFFNumberOfTiles(t); ++i)
                ok = ok && TIFFWriteEncodedTile(t, i, tile.data(), size) >= 0;
        } else {
            // Five rows per strip gives several strips at every size used here (21 rows make five
            // strips); each row is a byte pattern built from the column index and y.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 5u);
            std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(t)));
            for (int y = 0; y < p.h; ++y) {
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] = std::uint8_t((i * 13 + std::size_t(y) * 7) & 0xff);
                // Once ok is false, && skips every later write and TIFFWriteDirectory, but
                // TIFFClose below still runs.
                ok = ok && TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) >= 0;
            }
        }
        // TIFFWriteDirectory closes the current page, so the next pass of the loop starts a new
        // directory in the same file.
        ok = ok && TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return ok;
}

QByteArray tiff_bytes(const TempDir& dir, const std::vector<TiffPage>& pages)
{
    // Every call writes the same scratch.tif, so its bytes are read back at once, before the next
    // case overwrites the file.
    const QString path = dir.file(QStringLiteral("scratch.tif"));
    EXPECT_TRUE(write_tiff(path, pages));
    return test::read_all(path);
}

TEST(PictureHeaderFormats, GiveWhatDecodingGives)
{
    TempDir dir;
    // A width of 37 leaves rows that need padding at most depths.
    const int w = 37, h = 21;
    auto pat = [&](PixelFormat f) { return test::pattern(w, h, f); };
    struct Case {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"1.bmp", bmp_of(pat(PixelFormat::Bit1))},
        {"4.bmp", bmp_of(pat(PixelFormat::Bit4))},
        {"8.bmp", bmp_of(pat(PixelFormat::Bit8))},
        {"15.bmp", bmp_of(pat(PixelFormat::Bit15))},
        {"16.bmp", bmp_of(pat(PixelFormat::Bit16))},
        {"24.bmp", bmp_of(pat(PixelFormat::Bit24))},
        {"32.bmp", bmp_of(pat(PixelFormat::Bit32))},
        {"custom.bmp", bmp_custom_fields(w, h)},
        {"top-down-8.dib", bmp_top_down(pat(PixelFormat::Bit8))},
        {"top-down-24.bmp", bmp_top_down(pat(PixelFormat::Bit24))},
        {"rle8.bmp", bmp_rle(w, h, false)},
        {"rle4.rle", bmp_rle(w, h, true)},
        {"rle8-big.bmp", bmp_rle(1200, 400, false)},  // more than the header read holds
        {"8.tga", tga_rle(pat(PixelFormat::Bit8))},
        {"16.tga", tga_rle(pat(PixelFormat::Bit15))},
        {"24.tga", tga_rle(pat(PixelFormat::Bit24))},
        {"32.tga", tga_rle(pat(PixelFormat::Bit32))},
        {"32-top.vst", tga_rle_top(pat(PixelFormat::Bit32))},
        {"24-plain-top.tga", tga_plain(w, h, 2, 24, true)},
        {"32-plain-bottom.tga", tga_plain(w, h, 2, 32, false)},
        {"16-plain.tga", tga_plain(w, h, 2, 16, false)},
        {"grey.tga", tga_plain(w, h, 3, 8, true)},
        {"grey-alpha.icb", tga_plain(w, h, 3, 16, false)},
        {"frame.zeb", tga_rle(pat(PixelFormat::Bit32))},
        {"1-white.tif", tiff_bytes(dir, {{w, h, 1, 1, PHOTOMETRIC_MINISWHITE}})},
        {"1-black.tif", tiff_bytes(dir, {{w, h, 1, 1, PHOTOMETRIC_MINISBLACK, 0, COMPRESSION_CCITTFAX4}})},
        {"1-palette.tif", tiff_bytes(dir, {{w, h, 1, 1, PHOTOMETRIC_PALETTE}})},
        {"4-palette.tif", tiff_bytes(dir, {{w, h, 4, 1, PHOTOMETRIC_PALETTE}})},
        {"8-palette.tif", tiff_bytes(dir, {{w, h, 8, 1, PHOTOMETRIC_PALETTE}})},
        {"8-grey.tif", tiff_bytes(dir, {{w, h, 8, 1, PHOTOMETRIC_MINISBLACK, 0, COMPRESSION_NONE}})},
        {"16-grey.tiff", tiff_bytes(dir, {{w, h, 16, 1, PHOTOMETRIC_MINISBLACK}})},
        {"8-grey-alpha.tif", tiff_bytes(dir, {{w, h, 8, 2, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA}})},
        {"rgb.tif", tiff_bytes(dir, {{w, h, 8, 3, PHOTOMETRIC_RGB, 0, COMPRESSION_NONE}})},
        {"rgba.tif", tiff_bytes(dir, {{w, h, 8, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA}})},
        {"rgba-assoc.tif", tiff_bytes(dir, {{w, h, 8, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_ASSOCALPHA}})},
        {"rgb16.tif", tiff_bytes(dir, {{w, h, 16, 3, PHOTOMETRIC_RGB, 0, COMPRESSION_ADOBE_DEFLATE}})},
        {"rgba16.tif", tiff_bytes(dir, {{w, h, 16, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA}})},
        {"tiled.tif", tiff_bytes(dir, {{w, h, 8, 3, PHOTOMETRIC_RGB, 0, COMPRESSION_LZW, true}})},
        {"pages.tif", tiff_bytes(dir, {{w, h, 8, 3, PHOTOMETRIC_RGB}, {90, 60, 1, 1, PHOTOMETRIC_MINISWHITE},
                                       {20, 10, 8, 1, PHOTOMETRIC_PALETTE}})},
        {"pages-bilevel-first.tif",
         tiff_bytes(dir, {{w, h, 1, 1, PHOTOMETRIC_MINISWHITE}, {90, 60, 8, 4, PHOTOMETRIC_RGB, EXTRASAMPLE_UNASSALPHA}})},
    };
    // Each case is written under its own name, so extensions such as .dib, .rle, .vst, .icb, .zeb
    // and .tiff are read along with the usual ones.
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.file));
        ASSERT_TRUE(test::write_all(path, c.bytes)) << c.file;
        // Decoding comes first, so a mismatch reported below points at the header reader, not at
        // the generated bytes.
        const ImageResult decoded = load_any(path);
        ASSERT_TRUE(decoded.ok()) << c.file << ": " << decoded.error.toStdString();
        const auto header = read_picture_header(path);
        ASSERT_TRUE(header.has_value()) << c.file;
        EXPECT_EQ(header->width, decoded.bitmap.width()) << c.file;
        EXPECT_EQ(header->height, decoded.bitmap.height()) << c.file;
        EXPECT_EQ(header->depth, decoded.depth) << c.file;
    }
}

// Damaged files are left to the decoder, which refuses them with its own words.
TEST(PictureHeaderFormats, LeaveDamagedFilesToTheDecoder)
{
    TempDir dir;
    const Bitmap pic = test::pattern(40, 30, PixelFormat::Bit24);
    // One 40 x 30 picture in each container serves as the base for the damaged variants.
    const QByteArray bmp = bmp_of(pic), rle = bmp_rle(40, 30, false), tga = tga_rle(pic);
    const QByteArray plain_tga = tga_plain(40, 30, 2, 24, false);
    const QByteArray tif = tiff_bytes(dir, {{40, 30, 8, 3, PHOTOMETRIC_RGB, 0, COMPRESSION_NONE}});
    QByteArray bad_rle = rle;
    bad_rle.chop(60);  // the stream stops in the middle of a row
    QByteArray bad_fields = bmp_custom_fields(40, 30);
    put32(bad_fields, 54, 0x0f0f);  // bit fields that are not contiguous
    // The last strip moved to reach past the end of the file, the directory intact.
    QByteArray short_strip = tif;
    // Reads a 32-bit word from the undamaged file, taking it to be little-endian ("II"); offsets
    // found there also hold in the copy, since both have the same length.
    const auto u32 = [&](int at) {
        return std::uint32_t(quint8(tif[at]) | quint8(tif[at + 1]) << 8 | quint8(tif[at + 2]) << 16 |
                             std::uint32_t(quint8(tif[at + 3])) << 24);
    };
    // The offset of the first directory sits at byte 4; a directory starts with a two-byte entry
    // count, followed by 12-byte entries of tag, type, count and value.
    const int ifd = int(u32(4));
    const int entries = quint8(tif[ifd]) | quint8(tif[ifd + 1]) << 8;
    for (int i = 0; i < entries; ++i) {
        const int e = ifd + 2 + 12 * i;
        if ((quint8(tif[e]) | quint8(tif[e + 1]) << 8) != TIFFTAG_STRIPOFFSETS)
            continue;
        // Thirty rows in strips of five give six strip offsets, too many for the entry's four-byte
        // value, so that field points to the array, and its last element is at that offset + 4 *
        // (count - 1).
        const int count = int(u32(e + 4));
        ASSERT_GT(count, 1);
        // The last strip is moved to start ten bytes before the end of the file, so its byte count
        // runs past the end.
        put32(short_strip, int(u32(e + 8)) + 4 * (count - 1), std::uint32_t(tif.size() - 10));
    }
    // The cases cover truncation in each format, bad content at a plausible length, a header with
    // no pixels, a Targa header of all 7s, bytes whose name claims another format, and an empty
    // file.
    struct Case {
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {"cut.bmp", bmp.left(bmp.size() - 200)},
        {"cut-rle.bmp", bad_rle},
        {"fields.bmp", bad_fields},
        {"header-only.bmp", bmp.left(40)},
        {"cut.tga", tga.left(tga.size() - 300)},
        {"cut-plain.tga", plain_tga.left(plain_tga.size() - 10)},
        {"type.tga", QByteArray(18, '\x07') + plain_tga.mid(18)},
        {"cut.tif", tif.left(tif.size() / 2)},
        {"short-strip.tif", short_strip},
        {"not.tif", QByteArray("II*\0 this is not a directory at all")},
        // libtiff's tile reader refuses this one (its read buffer is rounded up).
        {"tiled-plain.tif", tiff_bytes(dir, {{40, 30, 8, 3, PHOTOMETRIC_RGB, 0, COMPRESSION_NONE, true}})},
        {"bmp-named.tga", bmp},
        {"empty.tif", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.file));
        ASSERT_TRUE(test::write_all(path, c.bytes)) << c.file;
        // The header reader must give no value, never a guessed size, wherever the decoder also
        // refuses the file.
        EXPECT_FALSE(read_picture_header(path).has_value()) << c.file;
        EXPECT_FALSE(load_any(path).ok()) << c.file;
    }
}

}  // namespace
}  // namespace lumtrex
