/*
 * Reads the first page of a TIFF and writes one, both through libtiff's client I/O on a MemFile. A
 * MemFile serves bytes from a buffer or an open descriptor, or collects written bytes in a vector.
 * read_page picks one of five reading paths for a page; decode_tiff runs the matching reader
 * (1-bit scanlines, 8-bit RGB scanlines, or libtiff's RGBA reader), and tiff_header makes the same
 * checks short of decoding, plus striles_in_file. The error handler keeps libtiff's first message
 * in the MemFile, and decoding, header checks and encoding count a non-empty message as failure
 * even when the libtiff call returned success. encode_tiff_with_profile sets the layout tags
 * before the colour map and the colour map before the rows, and copies the bytes out only after
 * closing has flushed them.
 */
#include "imaging/codecs/tiff_codec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>

namespace lumtrex {

namespace {

// In-memory file for libtiff's client I/O. Reading works on the caller's bytes;
// writing grows `out`.
struct MemFile {
    // When set, mem_read uses pread at pos, so the descriptor's own file position is never moved
    // and data is not used.
    int fd = -1;                         // reading from an open file, when not -1
    const std::uint8_t* data = nullptr;  // reading
    // When set, mem_read also reads from this vector rather than from data.
    std::vector<std::uint8_t>* out = nullptr;  // writing
    // Logical end: the input length when reading, the furthest byte written when writing;
    // mem_seek's SEEK_END counts from here.
    toff_t size = 0;
    toff_t pos = 0;
    // Set only by record_error, and only once; later messages are dropped.
    QString error;  // first error libtiff reported
};

// Copies at most n bytes from pos, clipped at size, and returns 0 for n <= 0 or at or past the
// end. From a descriptor, pos advances only by what pread actually returned, and an error reads as
// 0. Example: size 100, pos 90, n 32 gives 10 bytes and leaves pos at 100.
tsize_t mem_read(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* f = static_cast<MemFile*>(h);
    if (n <= 0 || f->pos >= f->size)
        return 0;
    const toff_t take = std::min<toff_t>(toff_t(n), f->size - f->pos);
    if (f->fd >= 0) {
        const ssize_t got = pread(f->fd, buf, std::size_t(take), off_t(f->pos));
        if (got <= 0)
            return 0;
        f->pos += toff_t(got);
        return tsize_t(got);
    }
    const std::uint8_t* src = f->out ? f->out->data() : f->data;
    std::memcpy(buf, src + f->pos, std::size_t(take));
    f->pos += take;
    return tsize_t(take);
}

// Writes at pos and grows the vector as needed; resize zero-fills any gap left by a seek past the
// end. size moves to the furthest byte written. A read-only MemFile, a negative count, an
// overflowing end or a failed allocation all return -1.
tsize_t mem_write(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* f = static_cast<MemFile*>(h);
    if (!f->out || n < 0)
        return -1;
    const toff_t end = f->pos + toff_t(n);
    // end < pos catches wrap-around of the unsigned addition before the 4 GiB limit is checked.
    if (end < f->pos || end > toff_t(std::numeric_limits<std::uint32_t>::max()))
        return -1;  // a classic TIFF cannot pass 4 GiB anyway
    try {
        if (end > f->out->size())
            f->out->resize(std::size_t(end));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(f->out->data() + f->pos, buf, std::size_t(n));
    f->pos = end;
    f->size = std::max(f->size, end);
    return n;
}

// Seeking past size is allowed, and a later write fills the gap. Only a target before 0 is
// refused: it returns toff_t(-1) and leaves pos unchanged. Example: pos 10 and SEEK_CUR with the
// unsigned form of -4 gives 6.
toff_t mem_seek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemFile*>(h);
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = std::int64_t(f->pos);
    else if (whence == SEEK_END)
        base = std::int64_t(f->size);
    // libtiff passes relative offsets through an unsigned type; read them back as signed.
    const std::int64_t to = base + std::int64_t(off);
    if (to < 0)
        return toff_t(-1);
    f->pos = toff_t(to);
    return f->pos;
}

// Closing does nothing, because the MemFile and its buffers belong to the caller.
int mem_close(thandle_t) { return 0; }
// When writing, this is the furthest byte written so far.
toff_t mem_size(thandle_t h) { return static_cast<MemFile*>(h)->size; }
// Returning 0 refuses mapping, so libtiff reads everything through mem_read.
int mem_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void mem_unmap(thandle_t, tdata_t, toff_t) {}

// The user pointer is the MemFile given to open_mem. Only the first error is formatted, prefixed
// with the module name or "?", and vsnprintf cuts it at 511 characters.
int record_error(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* f = static_cast<MemFile*>(user);
    if (f->error.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        f->error = QStringLiteral("TIFF: %1: %2").arg(QString::fromUtf8(module ? module : "?"),
                                                      QString::fromUtf8(text));
    }
    return 1;  // handled: nothing reaches stderr
}

// Warnings are swallowed: they neither reach stderr nor land in the MemFile's error, so they never
// make a call fail.
int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// TIFFClose also flushes pending writes; encode_tiff_with_profile relies on this when it resets
// its pointer.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Both handlers are bound to f, so f must outlive the returned TIFF. The readers pass "rm", where
// "m" turns off memory mapping; the writer passes "w". Returns null on failure, with any reason
// libtiff gave in f.error.
TiffPtr open_mem(MemFile& f, const char* mode)
{
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    if (!opts)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), record_error, &f);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), ignore_warning, &f);
    // No single allocation of libtiff's own (strip buffers, tag arrays) may pass
    // what a picture of ours could need.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), tmsize_t(Bitmap::kMaxBytes));
    return TiffPtr(TIFFClientOpenExt("memory", mode, &f, mem_read, mem_write, mem_seek, mem_close,
                                     mem_size, mem_map, mem_unmap, opts.get()));
}

// libtiff's own first message wins; `what` is used only when libtiff reported nothing.
QString fail_text(const MemFile& f, const char* what)
{
    return f.error.isEmpty() ? QStringLiteral("TIFF: %1").arg(QLatin1String(what)) : f.error;
}

// Stored pixel format, for the depth text only.
PixelFormat stored_depth(std::uint16_t photometric, std::uint16_t bits, std::uint16_t samples,
                         bool alpha)
{
    // Used only for reporting. A one-sample 1-bit page counts as Bit1 under any photometric, and
    // palettes of up to 4 bits as Bit4. Grey counts as Bit8, or Bit32 with alpha; everything else
    // is Bit24 or Bit32.
    if (samples == 1 && bits == 1)
        return PixelFormat::Bit1;
    if (photometric == PHOTOMETRIC_PALETTE)
        return bits <= 4 ? PixelFormat::Bit4 : PixelFormat::Bit8;
    if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
        return alpha ? PixelFormat::Bit32 : PixelFormat::Bit8;
    return alpha ? PixelFormat::Bit32 : PixelFormat::Bit24;
}

// True when any extra sample is associated or unassociated alpha; other extra samples, or none at
// all, give false.
bool has_alpha(TIFF* tif)
{
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || !kinds)
        return false;
    for (std::uint16_t i = 0; i < count; ++i)
        if (kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA)
            return true;
    return false;
}

// Strip-organised 1-bit pictures: scanlines straight into a 1-bit bitmap.
// MINISWHITE rows are inverted so that index 0 is always black.
bool read_bilevel_rows(TIFF* tif, int w, int h, std::uint16_t photometric, Bitmap& out)
{
    if (!out.reset(w, h, PixelFormat::Bit1))
        return false;
    // The scanline must hold at least the ceil(w / 8) bytes that are copied; for example, w = 10
    // needs 2.
    const tmsize_t line = TIFFScanlineSize(tif);
    const std::size_t used = (std::size_t(w) + 7) / 8;
    if (line <= 0 || std::size_t(line) < used)
        return false;
    std::vector<std::uint8_t> buf;
    try {
        buf.resize(std::size_t(line));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Palette pages keep their indices as stored; read_colormap then supplies the colours.
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
    // Mask for each row's last byte, clearing the padding bits past the width that inversion would
    // otherwise set. Example: w = 10 gives w & 7 = 2 and 0xff00 >> 2 = 0x3fc0, which as a byte is
    // 0xc0 and keeps the top two bits; w = 16 keeps all eight.
    const std::uint8_t tail = (w & 7) ? std::uint8_t(0xff00 >> (w & 7)) : 0xff;
    for (int y = 0; y < h; ++y) {
        // Rows are read strictly in ascending order, since TIFFReadScanline cannot jump backwards
        // within compressed strips.
        if (TIFFReadScanline(tif, buf.data(), std::uint32_t(y), 0) < 0)
            return false;
        std::uint8_t* d = out.row(y);
        for (std::size_t i = 0; i < used; ++i)
            d[i] = invert ? std::uint8_t(~buf[i]) : buf[i];
        d[used - 1] &= tail;
    }
    return true;
}

// Takes the two colours of a 1-bit palette picture from its colour map.
bool read_colormap(TIFF* tif, Bitmap& out)
{
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    // Only entries 0 and 1 are read, which is all a 1-bit colour map holds.
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
        return false;
    // Some old writers store 8-bit values in the 16-bit colour map.
    const bool eight_bit = std::max({r[0], r[1], g[0], g[1], b[0], b[1]}) < 256;
    // Example: a 16-bit entry of 65535 becomes 65535 >> 8 = 255. When all six values are below 256
    // they are taken as they stand, so 255 stays 255.
    const int shift = eight_bit ? 0 : 8;
    Palette p(2);
    for (std::size_t i = 0; i < 2; ++i)
        p[i] = {std::uint8_t(r[i] >> shift), std::uint8_t(g[i] >> shift), std::uint8_t(b[i] >> shift)};
    out.set_palette(p);
    return true;
}

// 8-bit RGB or RGBA, interleaved, top-left origin: scanlines copied as they are,
// so unassociated alpha keeps its exact colours.
bool read_rgb_rows(TIFF* tif, int w, int h, int samples, bool alpha, Bitmap& out)
{
    if (!out.reset(w, h, alpha ? PixelFormat::Bit32 : PixelFormat::Bit24))
        return false;
    const tmsize_t line = TIFFScanlineSize(tif);
    // Each scanline must hold w whole pixels of `samples` bytes before any pixel is copied.
    if (line <= 0 || std::size_t(line) < std::size_t(w) * std::size_t(samples))
        return false;
    std::vector<std::uint8_t> buf;
    try {
        buf.resize(std::size_t(line));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int n = alpha ? 4 : 3;
    for (int y = 0; y < h; ++y) {
        if (TIFFReadScanline(tif, buf.data(), std::uint32_t(y), 0) < 0)
            return false;
        std::uint8_t* d = out.row(y);
        const std::uint8_t* s = buf.data();
        for (int x = 0; x < w; ++x, s += samples, d += n) {
            // The file stores R, G, B (then A); the bitmap stores B, G, R (then A), so the first
            // and third bytes swap.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (alpha)
                d[3] = s[3];
        }
    }
    return true;
}

// Everything else: libtiff's RGBA reader, which knows every photometric
// interpretation, tiles, orientations and bit depths. Its alpha comes back
// premultiplied; our 32-bit pixels are not.
bool read_rgba(TIFF* tif, int w, int h, bool alpha, bool bilevel, Bitmap& out)
{
    // The raster takes 4 bytes per pixel, so the pixel count is capped at kMaxBytes / 4 before
    // allocating.
    const std::size_t px = std::size_t(w) * std::size_t(h);
    if (px > Bitmap::kMaxBytes / 4)
        return false;
    std::vector<std::uint32_t> raster;
    try {
        raster.resize(px);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Asks for top-left orientation so that raster row y is picture row y whatever the file's
    // orientation. The final 0 lets libtiff carry on past a bad strip; decode_tiff then sees the
    // problem through f.error.
    if (!TIFFReadRGBAImageOriented(tif, std::uint32_t(w), std::uint32_t(h), raster.data(),
                                   ORIENTATION_TOPLEFT, 0))
        return false;
    const PixelFormat f = bilevel ? PixelFormat::Bit1 : alpha ? PixelFormat::Bit32 : PixelFormat::Bit24;
    if (!out.reset(w, h, f))
        return false;
    if (bilevel)
        out.set_palette({{0, 0, 0}, {255, 255, 255}});
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = raster.data() + std::size_t(y) * std::size_t(w);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = s[x];
            int r = int(TIFFGetR(p)), g = int(TIFFGetG(p)), b = int(TIFFGetB(p));
            if (bilevel) {
                // A pixel becomes index 1 when its channel sum reaches 384, a mean of 128.
                // Example: (128, 128, 128) gives white, and (127, 128, 128), summing to 383, gives
                // black.
                out.set_index(x, y, (r + g + b) >= 3 * 128 ? 1 : 0);
                continue;
            }
            if (alpha) {
                const int a = int(TIFFGetA(p));
                // Un-premultiplies with rounding: c * 255 plus half of a, divided by a, then
                // clamped to 255. Example: r = 64, a = 128 gives (16320 + 64) / 128 = 128. A fully
                // transparent pixel gets colour 0.
                if (a == 0) {
                    r = g = b = 0;
                } else if (a < 255) {
                    r = std::min(255, (r * 255 + a / 2) / a);
                    g = std::min(255, (g * 255 + a / 2) / a);
                    b = std::min(255, (b * 255 + a / 2) / a);
                }
                d[4 * x] = std::uint8_t(b);
                d[4 * x + 1] = std::uint8_t(g);
                d[4 * x + 2] = std::uint8_t(r);
                d[4 * x + 3] = std::uint8_t(a);
            } else {
                d[3 * x] = std::uint8_t(b);
                d[3 * x + 1] = std::uint8_t(g);
                d[3 * x + 2] = std::uint8_t(r);
            }
        }
    }
    return true;
}

// The first page's layout and the way decode_tiff reads it.
struct Page {
    // Bilevel and PaletteBilevel read 1-bit scanlines, and RgbRows copies 8-bit RGB(A) scanlines.
    // AssociatedRgba and Rgba go through libtiff's RGBA reader, with AssociatedRgba always giving
    // 32 bits.
    enum class Path { Bilevel, PaletteBilevel, RgbRows, AssociatedRgba, Rgba };
    int width = 0, height = 0;
    std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
    bool alpha = false, bilevel = false;
    Path path = Path::Rgba;
    PixelFormat depth = PixelFormat::Bit24;   // stored, for the depth text
    PixelFormat format = PixelFormat::Bit24;  // of the bitmap decoded
};

// False for a page without a usable size.
bool read_page(TIFF* tif, Page& p)
{
    // A width or height missing from the directory stays 0 and fails below. Sizes beyond int are
    // refused so that they fit the int dimensions passed to the readers.
    std::uint32_t w = 0, h = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    // Without a photometric tag, three or more samples are taken as RGB and fewer as grey.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric))
        p.photometric = p.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (w == 0 || h == 0 || w > std::uint32_t(std::numeric_limits<int>::max()) ||
        h > std::uint32_t(std::numeric_limits<int>::max()))
        return false;
    p.width = int(w);
    p.height = int(h);
    p.alpha = has_alpha(tif);
    p.bilevel = p.samples == 1 && p.bits == 1 &&
                (p.photometric == PHOTOMETRIC_MINISWHITE || p.photometric == PHOTOMETRIC_MINISBLACK);
    // The scanline paths need strips stored top-down. Tiled pages and any other orientation go
    // through the RGBA reader, which reorients them.
    const bool plain_rows = !TIFFIsTiled(tif) && orientation == ORIENTATION_TOPLEFT;
    p.depth = stored_depth(p.photometric, p.bits, p.samples, p.alpha);
    if (p.bilevel && plain_rows) {
        p.path = Page::Path::Bilevel;
    } else if (p.photometric == PHOTOMETRIC_PALETTE && p.samples == 1 && p.bits == 1 && plain_rows) {
        p.path = Page::Path::PaletteBilevel;
    } else if (p.photometric == PHOTOMETRIC_RGB && p.bits == 8 && p.planar == PLANARCONFIG_CONTIG &&
               plain_rows && (p.samples == 3 || (p.samples == 4 && p.alpha))) {
        // Only the first extra sample's kind decides. Associated alpha is premultiplied and goes
        // to read_rgba to be divided out; unassociated alpha is copied raw.
        std::uint16_t count = 0;
        std::uint16_t* kinds = nullptr;
        TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds);
        const bool associated = p.alpha && kinds && kinds[0] == EXTRASAMPLE_ASSOCALPHA;
        p.path = associated ? Page::Path::AssociatedRgba : Page::Path::RgbRows;
    } else {
        p.path = Page::Path::Rgba;
    }
    // format is the format each path's reader will reset the bitmap to, so tiff_header can report
    // it without decoding.
    switch (p.path) {
    case Page::Path::Bilevel:
    case Page::Path::PaletteBilevel: p.format = PixelFormat::Bit1; break;
    case Page::Path::RgbRows: p.format = p.alpha ? PixelFormat::Bit32 : PixelFormat::Bit24; break;
    case Page::Path::AssociatedRgba: p.format = PixelFormat::Bit32; break;
    case Page::Path::Rgba:
        p.format = p.bilevel ? PixelFormat::Bit1 : p.alpha ? PixelFormat::Bit32 : PixelFormat::Bit24;
        break;
    }
    return true;
}

// Whether every strip or tile lies inside the file, and an uncompressed one
// holds all its pixels: what a file cut short or a damaged directory breaks.
bool striles_in_file(TIFF* tif, std::uint64_t file_size)
{
    // No strips or tiles, or a compression whose codec is not built in, fails at once, since
    // decoding could not proceed either.
    const bool tiled = TIFFIsTiled(tif);
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (count == 0)
        return false;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression))
        return false;
    // libtiff's tile reader compares an uncompressed tile with the size of its
    // read buffer, which it may round up: only decoding tells.
    if (tiled && compression == COMPRESSION_NONE)
        return false;
    std::uint32_t h = 0, rows_per_strip = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
    // Strips per plane: with separate planes, strip i covers row band i % per_plane. Example: h =
    // 100 and 32 rows per strip give 4; strip 5 starts at row 32 and holds 32 rows, and strip 3
    // holds only the last 4.
    const std::uint32_t per_plane = rows_per_strip == 0 ? 1 : (h + rows_per_strip - 1) / rows_per_strip;
    for (std::uint32_t i = 0; i < count; ++i) {
        int err = 0;
        const std::uint64_t off = TIFFGetStrileOffsetWithErr(tif, i, &err);
        if (err)
            return false;
        const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &err);
        // off is checked against file_size first, so file_size - off cannot wrap.
        if (err || bytes == 0 || off > file_size || bytes > file_size - off)
            return false;
        if (compression != COMPRESSION_NONE)
            continue;
        const std::uint32_t first = (per_plane ? i % per_plane : 0) * rows_per_strip;
        const std::uint32_t rows = first < h ? std::min(rows_per_strip, h - first) : 0;
        // An uncompressed strip must hold every byte of its rows; a shorter one means the file was
        // cut short.
        if (bytes < std::uint64_t(TIFFVStripSize64(tif, rows)))
            return false;
    }
    return true;
}

}  // namespace

ImageResult decode_tiff(const QByteArray& file)
{
    if (file.isEmpty())
        return ImageResult::fail(QStringLiteral("TIFF: empty file"));
    MemFile f;
    f.data = reinterpret_cast<const std::uint8_t*>(file.constData());
    f.size = toff_t(file.size());
    TiffPtr tif = open_mem(f, "rm");
    if (!tif)
        return ImageResult::fail(fail_text(f, "not a TIFF file"));

    Page p;
    if (!read_page(tif.get(), p))
        return ImageResult::fail(fail_text(f, "invalid picture size"));
    const int width = p.width, height = p.height;

    ImageResult r;
    r.depth = p.depth;
    bool ok = false;
    switch (p.path) {
    case Page::Path::Bilevel:
        ok = read_bilevel_rows(tif.get(), width, height, p.photometric, r.bitmap);
        break;
    case Page::Path::PaletteBilevel:
        ok = read_bilevel_rows(tif.get(), width, height, p.photometric, r.bitmap) &&
             read_colormap(tif.get(), r.bitmap);
        break;
    case Page::Path::RgbRows:
        ok = read_rgb_rows(tif.get(), width, height, p.samples, p.alpha, r.bitmap);
        break;
    case Page::Path::AssociatedRgba:
        ok = read_rgba(tif.get(), width, height, true, false, r.bitmap);
        break;
    case Page::Path::Rgba:
        ok = read_rgba(tif.get(), width, height, p.alpha, p.bilevel, r.bitmap);
        break;
    }
    if (!ok) {
        r.bitmap = Bitmap();
        r.error = fail_text(f, "cannot decode the picture");
        return r;
    }
    // A decoder that stumbled but still returned rows has given a broken picture.
    if (!f.error.isEmpty()) {
        r.bitmap = Bitmap();
        r.error = f.error;
    }
    return r;
}

// The descriptor is read through pread, so its file position is untouched. out is cleared first
// and filled only on success, so false always leaves it empty.
bool tiff_header(int fd, std::uint64_t file_size, DecodedHeader& out)
{
    out = DecodedHeader{};
    if (fd < 0 || file_size == 0)
        return false;
    MemFile f;
    f.fd = fd;
    f.size = toff_t(file_size);
    TiffPtr tif = open_mem(f, "rm");
    Page p;
    if (!tif || !read_page(tif.get(), p) || !f.error.isEmpty())
        return false;
    // The checks of the readers decode_tiff would use, short of decoding.
    TIFF* t = tif.get();
    if (p.path == Page::Path::Rgba || p.path == Page::Path::AssociatedRgba) {
        // What TIFFReadRGBAImageOriented sets up before it reads a strip: the
        // checks and the choice of a routine for this layout.
        char why[1024];
        // The same pixel cap read_rgba applies.
        if (!TIFFRGBAImageOK(t, why) || std::size_t(p.width) * std::size_t(p.height) > Bitmap::kMaxBytes / 4)
            return false;
        TIFFRGBAImage img;
        if (!TIFFRGBAImageBegin(&img, t, 0, why))
            return false;
        TIFFRGBAImageEnd(&img);
    } else {
        // These are the scanline checks read_bilevel_rows and read_rgb_rows make before reading.
        // PaletteBilevel also needs the colour map that read_colormap takes.
        const tmsize_t line = TIFFScanlineSize(t);
        const std::size_t need = p.path == Page::Path::RgbRows ? std::size_t(p.width) * p.samples
                                                               : (std::size_t(p.width) + 7) / 8;
        if (line <= 0 || std::size_t(line) < need)
            return false;
        if (p.path == Page::Path::PaletteBilevel) {
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
                return false;
        }
    }
    // Last, the strip and tile layout is checked against file_size, and any libtiff error raised
    // along the way also fails.
    if (!striles_in_file(t, file_size) || !f.error.isEmpty())
        return false;
    out.width = p.width;
    out.height = p.height;
    out.format = p.format;
    out.depth = p.depth;
    return true;
}

namespace {

// Scales 0..255 onto 0..65535 exactly: 255 * 257 = 65535 and 128 * 257 = 32896, and
// read_colormap's >> 8 turns 32896 back into 128.
std::uint16_t colour16(std::uint8_t v) { return std::uint16_t(v * 257); }

// Writes 2^bits entries per channel. Entries beyond the palette's size stay black, and palette
// entries beyond 2^bits are dropped. Example: bits 4 with a 10-colour palette writes 16 entries,
// the last 6 black.
bool write_palette_field(TIFF* tif, const Palette& pal, int bits)
{
    const std::size_t n = std::size_t(1) << bits;
    std::vector<std::uint16_t> r(n, 0), g(n, 0), b(n, 0);
    for (std::size_t i = 0; i < n && i < pal.size(); ++i) {
        r[i] = colour16(pal[i].r);
        g[i] = colour16(pal[i].g);
        b[i] = colour16(pal[i].b);
    }
    return TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data()) != 0;
}

bool is_black(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }
bool is_white(Rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; }

}  // namespace

QByteArray tiff_icc_profile(const QByteArray& file)
{
    if (file.isEmpty())
        return {};
    MemFile f;
    f.data = reinterpret_cast<const std::uint8_t*>(file.constData());
    f.size = toff_t(file.size());
    // Unlike decode_tiff, a libtiff error recorded here does not stop a profile that was read from
    // being returned.
    TiffPtr tif = open_mem(f, "rm");
    if (!tif)
        return {};
    std::uint32_t count = 0;
    const void* data = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &count, &data) != 1 || !data || count == 0)
        return {};
    // QByteArray copies the tag's bytes, so the result outlives tif.
    return QByteArray(static_cast<const char*>(data), qsizetype(count));
}

bool encode_tiff(const Bitmap& bmp, QByteArray& out) { return encode_tiff_with_profile(bmp, out, {}); }

// out is cleared first, so every failure leaves it empty. After widening, only 1-, 4-, 8-, 24- and
// 32-bit bitmaps reach the writer; any other format returns false at the switch.
bool encode_tiff_with_profile(const Bitmap& bmp, QByteArray& out, const QByteArray& icc)
{
    out.clear();
    if (bmp.empty())
        return false;
    // 15/16-bit pixels have no TIFF form that readers agree on: write them as RGB.
    Bitmap widened;
    const Bitmap* src = &bmp;
    if (bmp.format() == PixelFormat::Bit15 || bmp.format() == PixelFormat::Bit16) {
        widened = to_24(bmp);
        if (widened.empty())
            return false;
        src = &widened;
    }
    const PixelFormat f = src->format();
    const int w = src->width(), h = src->height();

    std::vector<std::uint8_t> bytes;
    MemFile mf;
    mf.out = &bytes;
    TiffPtr tif = open_mem(mf, "w");
    if (!tif)
        return false;
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // LZW for every depth; the horizontal predictor is added only for 24 and 32 bits.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 96.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 96.0f);

    // How one row of the bitmap becomes one row of the file. The sample layout
    // goes first: libtiff sizes the colour map by the bits per sample.
    const int bits = f == PixelFormat::Bit1 ? 1 : f == PixelFormat::Bit4 ? 4 : 8;
    const int samples = f == PixelFormat::Bit24 ? 3 : f == PixelFormat::Bit32 ? 4 : 1;
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples));
    switch (f) {
    case PixelFormat::Bit1: {
        const Palette& p = src->palette();
        // A missing entry counts as black for index 0 and white for index 1, so a 1-bit bitmap
        // without a palette is written as MINISBLACK.
        const Rgb c0 = p.size() > 0 ? p[0] : Rgb{0, 0, 0};
        const Rgb c1 = p.size() > 1 ? p[1] : Rgb{255, 255, 255};
        // A black-and-white pair needs no colour map, in either order; any other pair is written
        // with a two-entry palette.
        if (is_black(c0) && is_white(c1)) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        } else if (is_white(c0) && is_black(c1)) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        } else {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
            if (!write_palette_field(t, p, 1))
                return false;
        }
        break;
    }
    case PixelFormat::Bit4:
    case PixelFormat::Bit8:
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        if (!write_palette_field(t, src->palette(), bits))
            return false;
        break;
    case PixelFormat::Bit24:
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        break;
    case PixelFormat::Bit32: {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        // Unassociated alpha: colours go out as the bitmap holds them, not premultiplied, which is
        // the layout read_rgb_rows copies back unchanged.
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        break;
    }
    default:
        return false;
    }
    // The ICC tag is written only for the RGB and palette photometrics, so a black-and-white 1-bit
    // picture gets no profile even when one is given.
    std::uint16_t photometric = 0;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    if (!icc.isEmpty() && (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_PALETTE))
        TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.constData());
    // Rows per strip are chosen by libtiff only after every layout tag is set.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));

    // Example: w = 10 at 1 bit gives 2 bytes, and w = 10 at 24 bits gives 30.
    const std::size_t row_bytes = (std::size_t(w) * std::size_t(bits) * std::size_t(samples) + 7) / 8;
    std::vector<std::uint8_t> line;
    try {
        line.resize(row_bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = src->row(y);
        if (samples == 1) {
            // Single-sample rows are copied exactly as packed in the bitmap.
            std::memcpy(line.data(), s, row_bytes);
        } else {
            std::uint8_t* d = line.data();
            for (int x = 0; x < w; ++x, s += samples, d += samples) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                if (samples == 4)
                    d[3] = s[3];
            }
        }
        if (TIFFWriteScanline(t, line.data(), std::uint32_t(y), 0) < 0)
            return false;
    }
    // The directory must be written before closing, and a libtiff error recorded at any point
    // fails the whole write.
    if (!TIFFWriteDirectory(t) || !mf.error.isEmpty())
        return false;
    tif.reset();  // flushes
    // Closing can still record an error, and an empty buffer means nothing was written.
    if (!mf.error.isEmpty() || bytes.empty())
        return false;
    out = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return true;
}

}  // namespace lumtrex
