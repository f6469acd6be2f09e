/*
 * Decodes PNG bytes into a Bitmap and encodes a Bitmap into PNG bytes through libpng, with read
 * and write callbacks working over a QByteArray in memory. decode_png first checks the chunk
 * layout with png_chunk_problem. run_read then picks a pixel format from the IHDR fields, sets
 * libpng's transforms, reads every row straight into the bitmap and attaches a palette. write_png
 * widens 15/16-bit pictures to 24 bits and prepares the palette or an opaque scratch row, and
 * run_write then emits the header, an optional iCCP chunk and the rows. Both directions keep their
 * C++ objects in a context struct, so the longjmp out of on_error passes only plain locals.
 */
#include "imaging/codecs/png_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

// libpng reports errors by calling our error function, which longjmps back to
// the setjmp in run_read / run_write. As in the JPEG codec, those functions
// keep their state in a context struct reached through a pointer: their own
// locals are plain values (a longjmp would skip the destructor of anything
// else), and the frames jumped over are libpng's C frames. No C++ exception may pass through libpng either: the
// callbacks catch their own.

namespace lumtrex {
namespace {

// Shared base of both contexts, holding the libpng handles and the message that on_error fills;
// the context is registered as libpng's error pointer and io pointer, so every callback reaches
// it.
struct PngContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // A fixed char buffer needs no destructor when a longjmp leaves run_read; an empty first byte
    // means libpng gave no text, and decode_png then reports a generic one.
    char message[256] = {};
};

// Copies libpng's text (or a default when it is null) and jumps back to the setjmp in run_read or
// run_write, which then returns false; it never returns to libpng.
[[noreturn]] void on_error(png_structp png, png_const_charp msg)
{
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "PNG error");
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a read or write.
void on_warning(png_structp, png_const_charp) {}

// ---------------------------------------------------------------- reading

struct ReadContext : PngContext {
    // The whole PNG in memory; pos counts the bytes on_read has already handed to libpng.
    const QByteArray* file = nullptr;
    std::size_t pos = 0;
    Bitmap* out = nullptr;
    PixelFormat depth = PixelFormat::Bit24;
    Bitmap unpacked;  // 2-bit palette pictures are read one byte per pixel first
    // One pointer per row of the target bitmap, so png_read_image writes directly into it.
    std::vector<png_bytep> rows;
    Palette palette;  // here, not a local of run_read: a longjmp skips destructors
};

// The check is written as length > size - pos so it cannot overflow, since pos never passes size;
// a read past the end raises a libpng error instead of copying.
void on_read(png_structp png, png_bytep data, png_size_t length)
{
    auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
    const std::size_t size = std::size_t(ctx->file->size());
    if (length > size - ctx->pos)
        png_error(png, "unexpected end of PNG data");
    std::memcpy(data, ctx->file->constData() + ctx->pos, length);
    ctx->pos += length;
}

// A file without a PLTE chunk gives an empty palette, and then no palette is set on the bitmap.
Palette read_palette(png_structp png, png_infop info)
{
    png_colorp plte = nullptr;
    int count = 0;
    Palette p;
    if (png_get_PLTE(png, info, &plte, &count) && plte) {
        p.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            p[std::size_t(i)] = {plte[i].red, plte[i].green, plte[i].blue};
    }
    return p;
}

// Evenly spaced greys from black to white; entries must be at least 2. Two entries give 0 and 255,
// and 256 entries give v equal to i.
Palette grey_ramp(int entries)
{
    Palette p(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const auto v = std::uint8_t(i * 255 / (entries - 1));
        p[std::size_t(i)] = {v, v, v};
    }
    return p;
}

// On a libpng error control comes back through the setjmp with ctx->message set, and false is
// returned. On success ctx->out holds the pixels and palette, and ctx->depth the format to report.
bool run_read(ReadContext* ctx)
{
    if (setjmp(png_jmpbuf(ctx->png)))
        return false;
    png_structp png = ctx->png;
    png_infop info = ctx->info;
    png_set_read_fn(png, ctx, on_read);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bit_depth, &color_type, &interlace, nullptr, nullptr);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Indexed and grey pictures keep their indices where the Bitmap has a
    // matching format; anything with transparency becomes 32-bit BGRA.
    PixelFormat format = PixelFormat::Bit24;
    Palette& palette = ctx->palette;
    bool unpack_2bit = false;
    // Every colour type is reduced to 8-bit samples before the format is chosen.
    png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_PALETTE && !trns) {
        palette = read_palette(png, info);
        // 1-bit maps to Bit1, 2-bit to Bit4 by way of an 8-bit read, 4-bit to Bit4 keeping
        // libpng's packed nibbles, and 8-bit to Bit8.
        if (bit_depth == 1) {
            format = PixelFormat::Bit1;
        } else if (bit_depth == 2) {
            format = PixelFormat::Bit4;
            // There is no 2-bit format, so png_set_packing gives one byte per index; those bytes
            // go into ctx->unpacked as Bit8 and are packed into nibbles after the read.
            unpack_2bit = true;
            png_set_packing(png);
        } else if (bit_depth == 4) {
            format = PixelFormat::Bit4;
        } else {
            format = PixelFormat::Bit8;
        }
    } else if (color_type == PNG_COLOR_TYPE_GRAY && !trns) {
        // 1-bit grey stays packed with a black and white palette. Deeper grey is widened to 8 bits
        // so that it indexes the 256-step ramp; for example, the 2-bit value 3 becomes 255.
        if (bit_depth == 1) {
            format = PixelFormat::Bit1;
            palette = grey_ramp(2);
        } else {
            format = PixelFormat::Bit8;
            palette = grey_ramp(256);
            png_set_expand_gray_1_2_4_to_8(png);
        }
    } else {
        // tRNS on any colour type, or grey+alpha or RGBA, gives 32-bit output; grey sources are
        // spread to RGB, and png_set_bgr puts the bytes in the Bitmap's blue-first order.
        const bool alpha = trns || (color_type & PNG_COLOR_MASK_ALPHA);
        format = alpha ? PixelFormat::Bit32 : PixelFormat::Bit24;
        png_set_expand(png);  // palette to RGB, low-bit grey to 8 bits, tRNS to alpha
        if (!(color_type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        png_set_bgr(png);
    }
    // With this call png_read_image makes all the passes, so an interlaced file fills every row.
    png_set_interlace_handling(png);
    // Updates the row size to account for the transforms, for the stride check below.
    png_read_update_info(png, info);

    Bitmap& target = unpack_2bit ? ctx->unpacked : *ctx->out;
    const PixelFormat read_format = unpack_2bit ? PixelFormat::Bit8 : format;
    // This plain return, not a longjmp, covers IHDR sizes too large for int and a bitmap that
    // cannot be allocated.
    if (w > 0x7fffffff || h > 0x7fffffff || !target.reset_for_overwrite(int(w), int(h), read_format)) {
        std::snprintf(ctx->message, sizeof ctx->message, "PNG picture too large or invalid size");
        return false;
    }
    // libpng writes whole rows, so the transformed row must fit in the bitmap's stride.
    if (png_get_rowbytes(png, info) > target.stride()) {
        std::snprintf(ctx->message, sizeof ctx->message, "unsupported PNG layout");
        return false;
    }
    // h is at most the PNG height limit (a million rows); the caller catches bad_alloc.
    ctx->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        ctx->rows[y] = target.row(int(y));
    png_read_image(png, ctx->rows.data());

    // Packs pairs of 8-bit indices into one byte with the first pixel in the high nibble, so
    // indices 2 and 1 give 0x21. An odd last pixel takes the high nibble and leaves the low one
    // zero.
    if (unpack_2bit) {
        if (!ctx->out->reset_for_overwrite(int(w), int(h), PixelFormat::Bit4)) {
            std::snprintf(ctx->message, sizeof ctx->message, "out of memory");
            return false;
        }
        for (int y = 0; y < int(h); ++y) {
            const std::uint8_t* src = ctx->unpacked.row(y);
            std::uint8_t* dst = ctx->out->row(y);
            for (int x = 0; x + 1 < int(w); x += 2)
                dst[x >> 1] = std::uint8_t((src[x] << 4) | (src[x + 1] & 0x0f));
            if (w & 1)
                dst[(w - 1) >> 1] = std::uint8_t(src[w - 1] << 4);
        }
        // Frees the temporary 8-bit copy.
        ctx->unpacked = Bitmap();
    }
    // Only palette and grey pictures have a palette here; colour pictures leave it empty.
    if (!palette.empty())
        ctx->out->set_palette(palette);
    ctx->depth = format;
    return true;
}

// ---------------------------------------------------------------- writing

struct WriteContext : PngContext {
    // out grows through on_write; plte and the opaque scratch row are set by write_png before
    // run_write starts; icc may point to an empty array.
    QByteArray* out = nullptr;
    const Bitmap* in = nullptr;
    std::vector<png_color> plte;
    std::vector<png_byte> row;  // scratch row for 32-bit pictures written opaque
    bool opaque = false;
    const QByteArray* icc = nullptr;
};

// No exception may cross libpng's C frames, so a failure to grow the array becomes a libpng error
// and comes back through the setjmp.
void on_write(png_structp png, png_bytep data, png_size_t length)
{
    auto* ctx = static_cast<WriteContext*>(png_get_io_ptr(png));
    try {
        ctx->out->append(reinterpret_cast<const char*>(data), qsizetype(length));
    } catch (...) {
        png_error(png, "out of memory");
    }
}

// Output goes to memory, so there is nothing to flush.
void on_flush(png_structp) {}

// Writes IHDR, PLTE for indexed pictures, iCCP when a profile is given, then each row in turn; a
// libpng error, including a refused profile, returns false through the setjmp.
bool run_write(WriteContext* ctx)
{
    if (setjmp(png_jmpbuf(ctx->png)))
        return false;
    png_structp png = ctx->png;
    png_infop info = ctx->info;
    const Bitmap& bmp = *ctx->in;
    png_set_write_fn(png, ctx, on_write, on_flush);

    const int bits = bmp.bits();
    // 1-, 4- and 8-bit pictures are written as palette PNGs at their own depth; 24 and 32 bits
    // become RGB and RGBA at 8 bits per sample.
    const bool indexed = bits <= 8;
    const int color_type = indexed ? PNG_COLOR_TYPE_PALETTE
                           : bits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA
                                        : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(bmp.width()), png_uint_32(bmp.height()), indexed ? bits : 8,
                 color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed)
        png_set_PLTE(png, info, ctx->plte.data(), int(ctx->plte.size()));
    if (ctx->icc && !ctx->icc->isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(ctx->icc->constData()), png_uint_32(ctx->icc->size()));
    png_write_info(png, info);
    // The Bitmap's rows are blue-first; libpng swaps them into PNG's RGB order as it writes.
    if (!indexed)
        png_set_bgr(png);

    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* src = bmp.row(y);
        // Alpha is forced to 255 in a copy of the row, so the caller's bitmap is left unchanged.
        if (ctx->opaque) {
            std::memcpy(ctx->row.data(), src, ctx->row.size());
            for (std::size_t i = 3; i < ctx->row.size(); i += 4)
                ctx->row[i] = 255;
            src = ctx->row.data();
        }
        png_write_row(png, const_cast<png_bytep>(src));  // libpng only reads the row
    }
    png_write_end(png, info);
    return true;
}

// The palette written for an indexed picture: the bitmap's own, lengthened with
// black when a pixel points past its end (a PNG index must name an entry).
std::vector<png_color> palette_for(const Bitmap& bmp)
{
    // used is one past the highest index of any pixel, and count is the larger of that and the
    // palette size, capped at 2^bits. A 4-bit picture with a 10-entry palette and a pixel of index
    // 12 gets 13 entries, the last three black.
    const int max_entries = 1 << bmp.bits();
    int used = 0;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            used = std::max(used, bmp.index_at(x, y) + 1);
    const Palette& pal = bmp.palette();
    const int count = std::min(max_entries, std::max(used, int(pal.size())));
    std::vector<png_color> out(std::size_t(count), png_color{0, 0, 0});
    for (int i = 0; i < count && i < int(pal.size()); ++i)
        out[std::size_t(i)] = {pal[std::size_t(i)].r, pal[std::size_t(i)].g, pal[std::size_t(i)].b};
    return out;
}

// A 32-bit picture whose alpha is zero everywhere comes from a format that
// leaves the fourth byte unused; written as it is it would vanish completely.
bool alpha_unused(const Bitmap& bmp)
{
    // Reads the fourth byte of each 4-byte pixel and stops at the first non-zero one.
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* r = bmp.row(y);
        for (int x = 0; x < bmp.width(); ++x)
            if (r[4 * x + 3] != 0)
                return false;
    }
    return true;
}

}  // namespace

namespace {

// PNG stores chunk lengths and IHDR sizes big-endian.
std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// Walks the chunks from byte 8 while a whole 8-byte chunk header lies within the given bytes,
// summing IDAT lengths and taking the size from IHDR, until IEND.
QString png_chunk_problem(const unsigned char* data, std::size_t size, std::size_t file_size)
{
    std::size_t pos = 8;
    // Doubles keep width × height × depth × channels from overflowing.
    double compressed = 0;
    double needed = 0;  // unpacked bytes the header's size needs at the least
    bool ended = false;
    while (size >= pos + 8) {
        const std::uint32_t length = be32(data + pos);
        const unsigned char* type = data + pos + 4;
        // Checked against the full file size, so a prefix can still show that a chunk runs past
        // the file.
        if (length > file_size - pos - 8)
            return QStringLiteral("PNG chunk longer than the file");
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && size >= pos + 8 + 13) {
            const unsigned char* body = data + pos + 8;
            const double w = be32(body), h = be32(body + 4);
            const int bit_depth = body[8], colour_type = body[9];
            int channels = 0;
            // An unknown colour type gives 0 channels, so needed stays 0 and the size test always
            // passes.
            switch (colour_type) {
            case 0: case 3: channels = 1; break;
            case 2: channels = 3; break;
            case 4: channels = 2; break;
            case 6: channels = 4; break;
            default: break;
            }
            needed = std::ceil(w * h * bit_depth * channels / 8.0);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed += length;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        }
        // Steps past the header, the data and the 4-byte CRC; the CRC step shrinks to what the
        // file has left, so a file missing its CRC still ends the loop.
        pos += 8 + std::size_t(length) + std::min<std::size_t>(4, file_size - pos - 8 - length);
    }
    // Bytes not walked (past the part given) may all be compressed data.
    if (!ended && file_size > pos)
        compressed += double(file_size - pos);
    // For example, 1000×1000 8-bit RGB needs 3,000,000 bytes; 2,843 bytes of IDAT allow 2,999,512
    // and are refused, while 2,844 bytes allow 3,000,544 and pass.
    if (needed > 1032.0 * compressed + 65536.0)
        return QStringLiteral("PNG picture larger than its data");
    return QString();
}

// Files refused by the signature or layout checks never reach libpng; once created, the libpng
// structs are destroyed exactly once, whatever run_read returned.
ImageResult decode_png(const QByteArray& file)
{
    if (file.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(file.constData()), 0, 8) != 0)
        return ImageResult::fail(QStringLiteral("not a PNG file"));
    const QString bad_layout = png_chunk_problem(reinterpret_cast<const unsigned char*>(file.constData()),
                                                 std::size_t(file.size()), std::size_t(file.size()));
    if (!bad_layout.isEmpty())
        return ImageResult::fail(bad_layout);
    ImageResult result;
    ReadContext ctx;
    ctx.file = &file;
    ctx.out = &result.bitmap;
    bool ok = false;
    // &ctx is the error pointer, so on_error writes into ctx.message.
    ctx.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
    if (ctx.png)
        ctx.info = png_create_info_struct(ctx.png);
    if (ctx.png && ctx.info) {
        // A bad_alloc thrown in run_read's own code, such as resizing the row vector, passes only
        // C++ frames and is caught here.
        try {
            ok = run_read(&ctx);
        } catch (const std::bad_alloc&) {
            std::snprintf(ctx.message, sizeof ctx.message, "out of memory");
            ok = false;
        }
    }
    png_destroy_read_struct(&ctx.png, &ctx.info, nullptr);
    if (!ok) {
        return ImageResult::fail(ctx.message[0] ? QString::fromLocal8Bit(ctx.message)
                                                : QStringLiteral("cannot decode PNG"));
    }
    result.depth = ctx.depth;
    return result;
}

namespace {

// Fails on an empty bitmap; the PNG is built in a local array and moved into out only on success,
// so out is untouched on failure.
bool write_png(const Bitmap& bmp, QByteArray& out, const QByteArray& icc)
{
    if (bmp.empty())
        return false;
    Bitmap converted;
    const Bitmap* src = &bmp;
    // PNG has no 15- or 16-bit layout, so these are widened to 24 bits first.
    if (bmp.format() == PixelFormat::Bit15 || bmp.format() == PixelFormat::Bit16) {
        converted = to_24(bmp);
        if (converted.empty())
            return false;
        src = &converted;
    }
    QByteArray bytes;
    WriteContext ctx;
    ctx.out = &bytes;
    ctx.in = src;
    ctx.icc = &icc;
    bool ok = false;
    try {
        if (src->bits() <= 8)
            ctx.plte = palette_for(*src);
        // A 32-bit picture whose alpha is zero everywhere is written with its alpha forced to 255.
        if (src->bits() == 32 && alpha_unused(*src)) {
            ctx.opaque = true;
            ctx.row.resize(std::size_t(src->width()) * 4);
        }
        ctx.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
        if (ctx.png)
            ctx.info = png_create_info_struct(ctx.png);
        if (ctx.png && ctx.info)
            ok = run_write(&ctx);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    png_destroy_write_struct(&ctx.png, &ctx.info);
    if (ok)
        out = std::move(bytes);
    return ok;
}

}  // namespace

bool encode_png(const Bitmap& bmp, QByteArray& out) { return write_png(bmp, out, {}); }

// When icc is empty the first attempt already had no profile, so it is not repeated.
bool encode_png_with_profile(const Bitmap& bmp, QByteArray& out, const QByteArray& icc)
{
    // A profile libpng refuses costs the profile, not the file.
    return write_png(bmp, out, icc) || (!icc.isEmpty() && write_png(bmp, out, {}));
}

}  // namespace lumtrex
