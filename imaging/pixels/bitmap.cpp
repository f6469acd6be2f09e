/*
 * Implements the Bitmap picture buffer and the free functions that convert between its formats.
 * allocate() is the one path behind reset, reset_for_overwrite, make and make_for_overwrite: it
 * empties the object, sizes rows with row_stride, allocates through the huge-page-advising
 * allocator and gives indexed formats a grey palette. Pixel reads go through pixel() and
 * index_at(), which decode each format's packing. The to_* functions build a fresh bitmap with
 * reset_for_overwrite and write every pixel through those readers, and convert() picks among them.
 * The overwrite_fill test hook is process-wide state read by every allocation that skips zeroing.
 */
#include "imaging/pixels/bitmap.h"

#include "imaging/pixels/quantize.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lumtrex {

// 15-bit pixels take two bytes like 16-bit ones. Device, Custom and any other value give 0, which
// is what marks a format as unstorable.
int storage_bits(PixelFormat f)
{
    switch (f) {
    case PixelFormat::Bit1: return 1;
    case PixelFormat::Bit4: return 4;
    case PixelFormat::Bit8: return 8;
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: return 16;
    case PixelFormat::Bit24: return 24;
    case PixelFormat::Bit32: return 32;
    default: return 0;
    }
}

bool is_storable(PixelFormat f) { return storage_bits(f) != 0; }

// Rounds the row's bits up to whole 32-bit words: width 10 at 4 bits is 40 bits, (40 + 31) / 32 =
// 2 words, 8 bytes.
std::size_t row_stride(int width, PixelFormat f)
{
    const int bpp = storage_bits(f);
    // Non-positive widths, unstorable formats and widths above 2^26 all give 0, which callers
    // treat as failure.
    if (width <= 0 || bpp == 0 || width > (1 << 26))
        return 0;
    const std::size_t bits = std::size_t(width) * std::size_t(bpp);
    return ((bits + 31) / 32) * 4;
}

PixelFormat format_for_bits(int bits)
{
    switch (bits) {
    case 1: return PixelFormat::Bit1;
    case 4: return PixelFormat::Bit4;
    case 8: return PixelFormat::Bit8;
    case 15: return PixelFormat::Bit15;
    case 16: return PixelFormat::Bit16;
    case 24: return PixelFormat::Bit24;
    case 32: return PixelFormat::Bit32;
    default: return PixelFormat::Custom;
    }
}

static Palette grey_palette(int entries)
{
    Palette p(entries);
    for (int i = 0; i < entries; ++i) {
        // Evenly spaced greys from black to white: 2 entries give 0 and 255, and 16 give steps of
        // 17 (i * 255 / 15). A single entry is black, which avoids dividing by zero.
        const auto v = static_cast<std::uint8_t>(entries == 1 ? 0 : i * 255 / (entries - 1));
        p[i] = {v, v, v};
    }
    return p;
}

namespace {
// Fill byte for reset_for_overwrite, with -1 meaning off. It is read with relaxed order because it
// only selects a fill value.
std::atomic<int> overwrite_fill{-1};
}

void advise_huge_pages(void* block, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // One 2 MB huge page. Blocks under two of them are skipped.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (!block || bytes < 2 * kHuge)
        return;
    // Only the whole 2 MB pages inside the block: the memory around it may
    // belong to other blocks of the heap.
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Rounds the start up and the end down to 2 MB boundaries. A 5 MB block at 17 MB gives first =
    // 18 MB and last = 22 MB, so two pages are advised.
    const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
    // A block that contains no full aligned page leaves last <= first and is not advised.
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

// Any negative byte switches the fill off; other values keep only their low byte.
void Bitmap::set_overwrite_fill_for_testing(int byte) { overwrite_fill.store(byte < 0 ? -1 : byte & 0xff); }

bool Bitmap::allocate(int width, int height, PixelFormat format, bool zero)
{
    // Everything is cleared first, and shrink_to_fit releases the old block, so every failure
    // return leaves an empty bitmap with no palette.
    width_ = height_ = 0;
    stride_ = 0;
    data_.clear();
    data_.shrink_to_fit();
    palette_.clear();
    // An unstorable format is recorded as Bit24, so format() never reports one, even though the
    // call then fails below.
    format_ = is_storable(format) ? format : PixelFormat::Bit24;
    if (!is_storable(format) || width <= 0 || height <= 0)
        return false;
    const std::size_t stride = row_stride(width, format);
    // Comparing height with kMaxBytes / stride keeps stride * height within 3 GB without computing
    // a product that could wrap.
    if (stride == 0 || std::size_t(height) > kMaxBytes / stride)
        return false;
    const std::size_t bytes = stride * std::size_t(height);
    // The zero path uses assign, which writes every byte. The other path resizes through
    // DefaultInitAllocator and leaves the bytes uninitialised.
    try {
        if (zero)
            data_.assign(bytes, 0);
        else
            data_.resize(bytes);
    } catch (const std::bad_alloc&) {
        // width_, height_ and stride_ are still zero here, so the failed bitmap reports empty().
        data_.clear();
        return false;
    }
    width_ = width;
    height_ = height;
    stride_ = stride;
    if (!zero) {
        const int fill = overwrite_fill.load(std::memory_order_relaxed);
        // With the test fill set, every byte is set to it first, so a pixel the caller forgets to
        // write shows up in the output.
        if (fill >= 0)
            std::memset(data_.data(), fill, bytes);
        // Zero what no pixel covers: from the byte holding the last pixel's
        // unused low bits (packed formats) or from the end of the pixels.
        const std::size_t used_bits = std::size_t(width) * std::size_t(storage_bits(format));
        // first is the byte holding the first unused bit. For 24-bit width 5 the pixels use 120
        // bits, so byte 15 of the 16-byte row is zeroed. For 1-bit width 3 they use 3 bits, so the
        // whole 4-byte row from byte 0 is zeroed.
        const std::size_t first = used_bits / 8;
        // When the pixels fill the row exactly, first equals stride and nothing is zeroed.
        if (first < stride)
            for (int y = 0; y < height; ++y)
                std::memset(row(y) + first, 0, stride - first);
    }
    // Indexed formats get a grey palette sized to their index range; the others keep the empty
    // palette cleared above.
    if (format == PixelFormat::Bit1)
        palette_ = grey_palette(2);
    else if (format == PixelFormat::Bit4)
        palette_ = grey_palette(16);
    else if (format == PixelFormat::Bit8)
        palette_ = grey_palette(256);
    return true;
}

bool Bitmap::reset(int width, int height, PixelFormat format) { return allocate(width, height, format, true); }

bool Bitmap::reset_for_overwrite(int width, int height, PixelFormat format)
{
    return allocate(width, height, format, false);
}

Bitmap Bitmap::make(int width, int height, PixelFormat format)
{
    Bitmap b;
    // Failure is not reported here; a failed reset leaves b empty, which callers detect with
    // empty().
    b.reset(width, height, format);
    return b;
}

Bitmap Bitmap::make_for_overwrite(int width, int height, PixelFormat format)
{
    Bitmap b;
    b.reset_for_overwrite(width, height, format);
    return b;
}

int Bitmap::index_at(int x, int y) const
{
    const std::uint8_t* r = row(y);
    switch (format_) {
    // Pixels pack from the most significant bit: x = 10 lies in byte 1 at shift 7 - 2 = 5.
    case PixelFormat::Bit1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    // Even x is the high nibble and odd x the low one.
    case PixelFormat::Bit4: return (x & 1) ? (r[x >> 1] & 0x0f) : (r[x >> 1] >> 4);
    case PixelFormat::Bit8: return r[x];
    default: return 0;
    }
}

void Bitmap::set_index(int x, int y, int index)
{
    std::uint8_t* r = row(y);
    switch (format_) {
    case PixelFormat::Bit1: {
        // Only the lowest bit of index is stored; the mask keeps the other pixels that share the
        // byte.
        const std::uint8_t m = std::uint8_t(0x80 >> (x & 7));
        r[x >> 3] = (index & 1) ? (r[x >> 3] | m) : (r[x >> 3] & ~m);
        break;
    }
    case PixelFormat::Bit4:
        // Only the low 4 bits of index are stored, in the nibble that index_at reads for this x.
        if (x & 1)
            r[x >> 1] = std::uint8_t((r[x >> 1] & 0xf0) | (index & 0x0f));
        else
            r[x >> 1] = std::uint8_t((r[x >> 1] & 0x0f) | ((index & 0x0f) << 4));
        break;
    case PixelFormat::Bit8: r[x] = std::uint8_t(index); break;
    default: break;
    }
}

static Rgb palette_entry(const Palette& p, int i)
{
    // An index past the end of the palette reads as black instead of reading out of bounds.
    return i < int(p.size()) ? p[std::size_t(i)] : Rgb{};
}

Rgb Bitmap::pixel(int x, int y) const
{
    const std::uint8_t* r = row(y);
    switch (format_) {
    case PixelFormat::Bit1:
    case PixelFormat::Bit4:
    case PixelFormat::Bit8: return palette_entry(palette_, index_at(x, y));
    case PixelFormat::Bit15: {
        // Two little-endian bytes form the 16-bit value.
        const unsigned v = r[2 * x] | (r[2 * x + 1] << 8);
        const unsigned r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
        // Widens 5 bits to 8 by repeating the top bits in the low ones, so 31 maps to 255 and 16
        // to 132.
        return {std::uint8_t((r5 << 3) | (r5 >> 2)), std::uint8_t((g5 << 3) | (g5 >> 2)),
                std::uint8_t((b5 << 3) | (b5 >> 2))};
    }
    case PixelFormat::Bit16: {
        const unsigned v = r[2 * x] | (r[2 * x + 1] << 8);
        // In 5-6-5, green keeps 6 bits and widens by repeating its top 2, so 63 gives 255.
        const unsigned r5 = (v >> 11) & 31, g6 = (v >> 5) & 63, b5 = v & 31;
        return {std::uint8_t((r5 << 3) | (r5 >> 2)), std::uint8_t((g6 << 2) | (g6 >> 4)),
                std::uint8_t((b5 << 3) | (b5 >> 2))};
    }
    // Bytes are stored blue, green, red, so the Rgb is built in reverse order. The fourth byte of
    // a 32-bit pixel is alpha and is ignored here.
    case PixelFormat::Bit24: return {r[3 * x + 2], r[3 * x + 1], r[3 * x]};
    case PixelFormat::Bit32: return {r[4 * x + 2], r[4 * x + 1], r[4 * x]};
    default: return {};
    }
}

std::uint8_t Bitmap::alpha_at(int x, int y) const
{
    // Formats without an alpha channel report fully opaque.
    return format_ == PixelFormat::Bit32 ? row(y)[4 * x + 3] : 255;
}

void Bitmap::fill(Rgb c)
{
    if (empty())
        return;
    if (format_ == PixelFormat::Bit24 || format_ == PixelFormat::Bit32) {
        const int n = format_ == PixelFormat::Bit24 ? 3 : 4;
        for (int y = 0; y < height_; ++y) {
            std::uint8_t* r = row(y);
            for (int x = 0; x < width_; ++x) {
                r[n * x] = c.b;
                r[n * x + 1] = c.g;
                r[n * x + 2] = c.r;
                // 32-bit fills also set alpha to opaque.
                if (n == 4)
                    r[n * x + 3] = 255;
            }
        }
        return;
    }
    if (format_ == PixelFormat::Bit15 || format_ == PixelFormat::Bit16) {
        // The colour is truncated to 5 or 6 bits rather than rounded. It is packed the way pixel()
        // unpacks it and written low byte first.
        const unsigned v = format_ == PixelFormat::Bit15
                               ? ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)
                               : ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
        for (int y = 0; y < height_; ++y) {
            std::uint8_t* r = row(y);
            for (int x = 0; x < width_; ++x) {
                r[2 * x] = std::uint8_t(v & 0xff);
                r[2 * x + 1] = std::uint8_t(v >> 8);
            }
        }
        return;
    }
    // For indexed bitmaps, the index NearestMapper picks for the colour is found once and written
    // to every pixel.
    const int idx = NearestMapper(palette_).map(c);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            set_index(x, y, idx);
}

bool Bitmap::operator==(const Bitmap& o) const
{
    if (width_ != o.width_ || height_ != o.height_ || format_ != o.format_)
        return false;
    // Palettes are compared only for indexed formats; true-colour bitmaps compare equal whatever
    // palette they carry.
    if (storage_bits(format_) <= 8 && palette_.size() != o.palette_.size())
        return false;
    if (storage_bits(format_) <= 8 && !std::equal(palette_.begin(), palette_.end(), o.palette_.begin()))
        return false;
    // Compare only the pixel bits, not the row padding.
    const std::size_t used_bits = std::size_t(width_) * std::size_t(storage_bits(format_));
    // Width 3 at 4 bits uses 12 bits: one full byte, plus 4 bits of the next byte masked with
    // 0xf0, because pixels pack from the top bit.
    const std::size_t full = used_bits / 8;
    const int rest = int(used_bits % 8);
    for (int y = 0; y < height_; ++y) {
        if (std::memcmp(row(y), o.row(y), full) != 0)
            return false;
        if (rest) {
            // After narrowing to a byte, 0xff00 >> rest keeps rest ones at the top.
            const std::uint8_t m = std::uint8_t(0xff00 >> rest);
            if ((row(y)[full] & m) != (o.row(y)[full] & m))
                return false;
        }
    }
    return true;
}

Bitmap to_24(const Bitmap& src)
{
    Bitmap out;
    // An empty source or a failed allocation gives an empty result. Otherwise every row is written
    // whole, as reset_for_overwrite requires.
    if (src.empty() || !out.reset_for_overwrite(src.width(), src.height(), PixelFormat::Bit24))
        return out;
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        std::uint8_t* d = out.row(y);
        const std::uint8_t* s = src.row(y);
        switch (src.format()) {
        // The byte order is the same, so the row copies directly.
        case PixelFormat::Bit24: std::memcpy(d, s, std::size_t(w) * 3); break;
        case PixelFormat::Bit32:
            for (int x = 0; x < w; ++x) {
                // Drops the fourth (alpha) byte of each pixel.
                d[3 * x] = s[4 * x];
                d[3 * x + 1] = s[4 * x + 1];
                d[3 * x + 2] = s[4 * x + 2];
            }
            break;
        default:
            // Indexed and 15- or 16-bit pixels are decoded through pixel() and written blue first.
            for (int x = 0; x < w; ++x) {
                const Rgb c = src.pixel(x, y);
                d[3 * x] = c.b;
                d[3 * x + 1] = c.g;
                d[3 * x + 2] = c.r;
            }
        }
    }
    return out;
}

Bitmap to_32(const Bitmap& src)
{
    Bitmap out;
    if (src.empty() || !out.reset_for_overwrite(src.width(), src.height(), PixelFormat::Bit32))
        return out;
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        std::uint8_t* d = out.row(y);
        // 32-bit sources are copied with their alpha; every other format gets alpha 255.
        if (src.format() == PixelFormat::Bit32) {
            std::memcpy(d, src.row(y), std::size_t(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const Rgb c = src.pixel(x, y);
            d[4 * x] = c.b;
            d[4 * x + 1] = c.g;
            d[4 * x + 2] = c.r;
            d[4 * x + 3] = 255;
        }
    }
    return out;
}

Bitmap to_hicolor(const Bitmap& src, PixelFormat f)
{
    Bitmap out;
    // Only 15- and 16-bit targets are accepted; any other target returns an empty bitmap.
    if (src.empty() || (f != PixelFormat::Bit15 && f != PixelFormat::Bit16) ||
        !out.reset_for_overwrite(src.width(), src.height(), f))
        return out;
    for (int y = 0; y < src.height(); ++y) {
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < src.width(); ++x) {
            const Rgb c = src.pixel(x, y);
            // Uses the same truncating packing as fill().
            const unsigned v = f == PixelFormat::Bit15
                                   ? ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)
                                   : ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
            d[2 * x] = std::uint8_t(v & 0xff);
            d[2 * x + 1] = std::uint8_t(v >> 8);
        }
    }
    return out;
}

Bitmap to_indexed(const Bitmap& src, PixelFormat f, const Palette& palette)
{
    Bitmap out;
    // Any f other than the three indexed formats gives 256 here, but such an f is refused below.
    const int max_entries = f == PixelFormat::Bit1 ? 2 : f == PixelFormat::Bit4 ? 16 : 256;
    // An empty palette, a palette too large for f, or a failed allocation gives an empty bitmap.
    if (src.empty() || palette.empty() || int(palette.size()) > max_entries ||
        (f != PixelFormat::Bit1 && f != PixelFormat::Bit4 && f != PixelFormat::Bit8) ||
        !out.reset_for_overwrite(src.width(), src.height(), f))
        return out;
    // Replaces the grey palette that allocate() installed, so the mapper's indices refer to the
    // given entries.
    out.set_palette(palette);
    NearestMapper mapper(palette);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            out.set_index(x, y, mapper.map(src.pixel(x, y)));
    return out;
}

Bitmap convert(const Bitmap& src, PixelFormat f)
{
    // The same format returns a full copy, including an indexed bitmap with its palette.
    if (src.format() == f)
        return src;
    switch (f) {
    case PixelFormat::Bit24: return to_24(src);
    case PixelFormat::Bit32: return to_32(src);
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: return to_hicolor(src, f);
    // Indexed targets, which need a palette through to_indexed, and unstorable formats give an
    // empty bitmap.
    default: return {};
    }
}

}  // namespace lumtrex
