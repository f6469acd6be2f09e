#include "imaging/codecs/bmp_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace lumtrex {

namespace {

enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Bounds-checked little-endian reads: every read names its offset, and the caller
// has checked (or `has` checks) that the bytes are there.
struct Bytes {
    const std::uint8_t* d;
    std::size_t n;
    bool has(std::size_t off, std::size_t len) const { return off <= n && len <= n - off; }
    std::uint16_t u16(std::size_t off) const { return std::uint16_t(d[off] | (d[off + 1] << 8)); }
    std::uint32_t u32(std::size_t off) const
    {
        return std::uint32_t(d[off]) | (std::uint32_t(d[off + 1]) << 8) | (std::uint32_t(d[off + 2]) << 16) |
               (std::uint32_t(d[off + 3]) << 24);
    }
};

void put16(std::uint8_t* p, unsigned v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// One channel described by a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    static bool make(std::uint32_t mask, Channel& c)
    {
        c = {};
        if (mask == 0)
            return true;
        c.mask = mask;
        while (!((mask >> c.shift) & 1))
            ++c.shift;
        c.max = mask >> c.shift;
        return (c.max & (c.max + 1)) == 0;  // the bits must be contiguous
    }
    std::uint8_t get(std::uint32_t px) const
    {
        if (max == 0)
            return 0;
        const std::uint64_t v = (px & mask) >> shift;
        return std::uint8_t((v * 255 + max / 2) / max);
    }
};

// Walks a run-length stream (RLE8 or RLE4) of a w x h picture, handing every
// pixel it sets to put(x, row, index); rows count from the first in the stream.
// Pixels the stream skips are not handed over. False when the stream is damaged.
template <typename Put>
bool walk_rle(const Bytes& in, std::size_t pos, bool four_bits, int w, int h, Put&& put_at)
{
    int x = 0, row = 0;
    auto put = [&](int index) {
        if (x < w)
            put_at(x, row, index);
        ++x;
    };
    while (row < h) {
        if (!in.has(pos, 2))
            // A stream that stops right after its last pixel lacks only the end mark.
            return row == h - 1 && x >= w;
        const int a = in.d[pos], b = in.d[pos + 1];
        pos += 2;
        if (a > 0) {
            // Pixels past the right edge are dropped, so x never passes w.
            for (int i = 0; i < a && x < w; ++i)
                put(four_bits ? ((i & 1) ? (b & 15) : (b >> 4)) : b);
        } else if (b == 0) {
            x = 0;
            ++row;
        } else if (b == 1) {
            break;
        } else if (b == 2) {
            if (!in.has(pos, 2))
                return false;
            x = std::min(w, x + in.d[pos]);
            row += in.d[pos + 1];
            pos += 2;
        } else {
            const std::size_t bytes = four_bits ? (std::size_t(b) + 1) / 2 : std::size_t(b);
            if (!in.has(pos, bytes))
                return false;
            for (int i = 0; i < b && x < w; ++i) {
                const int v = in.d[pos + (four_bits ? std::size_t(i / 2) : std::size_t(i))];
                put(four_bits ? ((i & 1) ? (v & 15) : (v >> 4)) : v);
            }
            pos += bytes + (bytes & 1);  // absolute runs are padded to a 16-bit boundary
        }
    }
    return true;
}

// Pictures up to this many pixels may be declared by any run-length stream,
// however much of them its codes skip (16 MB at 8 bits).
constexpr std::uint64_t kRleFreePixels = std::uint64_t(1) << 24;

// Whether a w x h run-length picture is backed by its stream: the error
// decode_bmp gives, or empty. Only runs are data: rows passed over by
// end-of-line codes and areas jumped by delta codes cost two bytes however
// large they are, so a tiny stream of such codes could declare a picture of any
// size. A real file spells out its pixels; one whose codes set fewer than half
// of a picture above kRleFreePixels is refused before anything is allocated.
QString rle_problem(const Bytes& in, std::size_t pos, bool four_bits, int w, int h)
{
    std::uint64_t set = 0;
    if (!walk_rle(in, pos, four_bits, w, h, [&](int, int, int) { ++set; }))
        return QStringLiteral("BMP: damaged run-length data");
    const std::uint64_t area = std::uint64_t(w) * std::uint64_t(h);
    if (area > kRleFreePixels && area > 2 * set)
        return QStringLiteral("BMP: run-length picture larger than its data");
    return {};
}

// Decodes a run-length stream into an indexed bitmap. Rows in the stream go
// from the bottom up unless `top_down`. Pixels the stream skips stay 0.
bool decode_rle(const Bytes& in, std::size_t pos, bool four_bits, bool top_down, Bitmap& out)
{
    const int h = out.height();
    return walk_rle(in, pos, four_bits, out.width(), h,
                    [&](int x, int row, int index) { out.set_index(x, top_down ? row : h - 1 - row, index); });
}

// Everything about a file that decode_bmp learns before it reads pixels.
struct Layout {
    int w = 0, h = 0, bits = 0;
    std::uint32_t compression = kRgb;
    bool top_down = false, generic = false;
    PixelFormat format = PixelFormat::Bit24, depth = PixelFormat::Bit24;
    Channel ch[4];
    Palette palette;
    std::size_t offset = 0, stride = 0, row_bytes = 0;
    bool rle() const { return compression == kRle8 || compression == kRle4; }
};


// Most writers of 32-bit bitmaps leave the fourth byte at zero; read as alpha
// that would make the whole picture invisible, so a fourth byte that is zero
// everywhere means the picture is opaque.
void opaque_if_alpha_unused(Bitmap& bmp)
{
    for (int y = 0; y < bmp.height(); ++y) {
        const std::uint8_t* r = bmp.row(y);
        for (int x = 0; x < bmp.width(); ++x)
            if (r[4 * x + 3] != 0)
                return;
    }
    for (int y = 0; y < bmp.height(); ++y) {
        std::uint8_t* r = bmp.row(y);
        for (int x = 0; x < bmp.width(); ++x)
            r[4 * x + 3] = 255;
    }
}

// Reads the headers, bit fields and palette from `in` (the start of a file of
// `file_size` bytes, or all of it) and checks the pixel data's place against the
// file's size. The error decode_bmp gives, or empty.
QString read_layout(const Bytes& in, std::size_t file_size, Layout& L)
{
    const bool file_header = in.has(0, 2) && in.d[0] == 'B' && in.d[1] == 'M';
    const std::size_t base = file_header ? 14 : 0;  // a packed DIB starts with its info header
    if (!in.has(base, 4))
        return QStringLiteral("BMP: file too short");
    const std::uint32_t hsize = in.u32(base);
    const bool core = hsize == 12;
    // 12: core; 16 to 64: OS/2 2.x (any length) and the Windows info headers up to
    // version 3; 108 and 124: versions 4 and 5.
    if (!core && (hsize < 16 || hsize > 64) && hsize != 108 && hsize != 124)
        return QStringLiteral("BMP: unknown header size");
    if (!file_header && hsize != 12 && hsize != 40 && hsize != 52 && hsize != 56 && hsize != 108 && hsize != 124)
        return QStringLiteral("BMP: not a bitmap file");
    if (!in.has(base, hsize))
        return QStringLiteral("BMP: truncated header");

    std::int64_t width, height;
    int bits;
    std::uint32_t compression = kRgb, clr_used = 0;
    if (core) {
        width = in.u16(base + 4);
        height = in.u16(base + 6);
        bits = in.u16(base + 10);
    } else {
        width = std::int32_t(in.u32(base + 4));
        height = std::int32_t(in.u32(base + 8));
        bits = in.u16(base + 14);
        if (hsize >= 20)
            compression = in.u32(base + 16);
        if (hsize >= 36)
            clr_used = in.u32(base + 32);
        // The OS/2 2.x headers (16 and 64 bytes) use 3 and 4 for Huffman and RLE24.
        if ((hsize == 16 || hsize == 64) && compression >= 3)
            return QStringLiteral("BMP: unsupported compression");
    }
    const bool top_down = height < 0;
    if (top_down)
        height = -height;
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max())
        return QStringLiteral("BMP: invalid size");
    const int w = int(width), h = int(height);

    const bool rle = compression == kRle8 || compression == kRle4;
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    if (!(compression == kRgb || (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4) ||
          (fields && (bits == 16 || bits == 32))))
        return QStringLiteral("BMP: unsupported compression");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QStringLiteral("BMP: unsupported bit count");
    if (core && (bits == 16 || bits == 32))
        return QStringLiteral("BMP: unsupported bit count");

    // Bit fields sit inside the newer headers, or follow a 40-byte header.
    std::size_t after_header = base + hsize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (fields) {
        const int count = (compression == kAlphaBitFields || hsize >= 56) ? 4 : 3;
        std::size_t at = base + 40;
        if (hsize < 52) {
            at = after_header;
            after_header += std::size_t(count) * 4;
        }
        if (!in.has(at, std::size_t(count) * 4))
            return QStringLiteral("BMP: truncated bit fields");
        for (int i = 0; i < count; ++i)
            masks[i] = in.u32(at + std::size_t(i) * 4);
    }

    Palette palette;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        std::uint32_t entries = (clr_used == 0 || clr_used > full) ? full : clr_used;
        const std::size_t esize = core ? 3 : 4;
        // Where the file header says the pixels start, a shorter table ends; core
        // files in particular often carry fewer than 2^bits entries.
        if (file_header) {
            const std::uint32_t off_bits = in.u32(10);
            if (off_bits > after_header) {
                const std::size_t room = (off_bits - after_header) / esize;
                if (room >= 1 && room < entries)
                    entries = std::uint32_t(room);
            }
        }
        if (!in.has(after_header, entries * esize))
            return QStringLiteral("BMP: truncated palette");
        palette.resize(entries);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint8_t* p = in.d + after_header + i * esize;
            palette[i] = {p[2], p[1], p[0]};
        }
        after_header += entries * esize;
    }

    std::size_t offset = after_header;
    if (file_header) {
        const std::uint32_t off_bits = in.u32(10);
        // An offset inside the headers is a writer's mistake; the data follows the palette.
        if (off_bits >= base + hsize)
            offset = off_bits;
    }
    if (offset > file_size)
        return QStringLiteral("BMP: pixel data outside the file");

    const std::size_t stride = ((std::size_t(w) * std::size_t(bits) + 31) / 32) * 4;
    const std::size_t row_bytes = (std::size_t(w) * std::size_t(bits) + 7) / 8;
    if (rle) {
        // One two-byte code covers at most 255 x 255 pixels (a delta); a stream far
        // too short for the picture it claims is refused before anything is allocated.
        if (std::uint64_t(w) * std::uint64_t(h) > std::uint64_t(file_size - offset) * 65536)
            return QStringLiteral("BMP: run-length data too short");
    } else {
        // The last row may lack its padding; everything else must be present.
        const std::size_t last = std::size_t(h - 1);
        if (last > (file_size - offset) / stride || row_bytes > file_size - offset - last * stride)
            return QStringLiteral("BMP: truncated pixel data");
    }

    PixelFormat format = format_for_bits(bits);
    PixelFormat depth = format;
    Channel ch[4];
    bool generic = false;
    if (bits == 16) {
        if (!fields || (masks[0] == 0x7c00 && masks[1] == 0x03e0 && masks[2] == 0x001f)) {
            format = depth = PixelFormat::Bit15;
        } else if (masks[0] == 0xf800 && masks[1] == 0x07e0 && masks[2] == 0x001f) {
            format = depth = PixelFormat::Bit16;
        } else {
            generic = true;
        }
    } else if (bits == 32 && fields &&
               !(masks[0] == 0xff0000 && masks[1] == 0xff00 && masks[2] == 0xff &&
                 (masks[3] == 0 || masks[3] == 0xff000000u))) {
        generic = true;
    }
    if (generic) {
        for (int i = 0; i < 4; ++i)
            if (!Channel::make(masks[i], ch[i]))
                return QStringLiteral("BMP: invalid bit fields");
        format = masks[3] ? PixelFormat::Bit32 : PixelFormat::Bit24;
        depth = PixelFormat::Custom;
    }

    L.w = w;
    L.h = h;
    L.bits = bits;
    L.compression = compression;
    L.top_down = top_down;
    L.generic = generic;
    L.format = format;
    L.depth = depth;
    std::copy(ch, ch + 4, L.ch);
    L.palette = std::move(palette);
    L.offset = offset;
    L.stride = stride;
    L.row_bytes = row_bytes;
    return {};
}

}  // namespace

ImageResult decode_bmp(const QByteArray& file)
{
    const Bytes in{reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size())};
    Layout L;
    const QString error = read_layout(in, in.n, L);
    if (!error.isEmpty())
        return ImageResult::fail(error);
    const int w = L.w, h = L.h, bits = L.bits;
    const PixelFormat format = L.format;
    const Channel* ch = L.ch;

    // The stream is walked once without pixels: damage and codes that set far
    // fewer pixels than the picture declares show before the picture is allocated.
    if (L.rle()) {
        const QString problem = rle_problem(in, L.offset, L.compression == kRle4, w, h);
        if (!problem.isEmpty())
            return ImageResult::fail(problem);
    }
    // Uncompressed rows are all stored; a run-length stream may skip pixels,
    // which stay 0.
    Bitmap bmp;
    if (!(L.rle() ? bmp.reset(w, h, format) : bmp.reset_for_overwrite(w, h, format)))
        return ImageResult::fail(QStringLiteral("BMP: picture too large"));
    if (bits <= 8)
        bmp.set_palette(L.palette);

    if (L.rle()) {
        if (!decode_rle(in, L.offset, L.compression == kRle4, L.top_down, bmp))
            return ImageResult::fail(QStringLiteral("BMP: damaged run-length data"));
    } else {
        for (int i = 0; i < h; ++i) {
            const std::uint8_t* s = in.d + L.offset + std::size_t(i) * L.stride;
            std::uint8_t* d = bmp.row(L.top_down ? i : h - 1 - i);
            if (!L.generic) {
                std::memcpy(d, s, L.row_bytes);
                continue;
            }
            const int n = bits / 8, m = format == PixelFormat::Bit32 ? 4 : 3;
            for (int x = 0; x < w; ++x, s += n, d += m) {
                const std::uint32_t px = n == 2 ? std::uint32_t(s[0] | (s[1] << 8))
                                                : in.u32(std::size_t(s - in.d));
                d[0] = ch[2].get(px);
                d[1] = ch[1].get(px);
                d[2] = ch[0].get(px);
                if (m == 4)
                    d[3] = ch[3].get(px);
            }
        }
    }

    if (format == PixelFormat::Bit32)
        opaque_if_alpha_unused(bmp);
    ImageResult r;
    r.bitmap = std::move(bmp);
    r.depth = L.depth;
    return r;
}

bool bmp_header(const QByteArray& head, std::size_t file_size, DecodedHeader& out)
{
    const Bytes in{reinterpret_cast<const std::uint8_t*>(head.constData()), std::size_t(head.size())};
    Layout L;
    out = DecodedHeader{};
    if (in.n > file_size || !read_layout(in, file_size, L).isEmpty())
        return false;
    if (L.rle()) {
        // Only the stream itself tells whether it is damaged.
        if (in.n < file_size) {
            out.needs_whole_file = true;
            return false;
        }
        if (!rle_problem(in, L.offset, L.compression == kRle4, L.w, L.h).isEmpty())
            return false;
    }
    out.width = L.w;
    out.height = L.h;
    out.format = L.format;
    out.depth = L.depth;
    return true;
}

bool encode_bmp(const Bitmap& bmp, QByteArray& out)
{
    if (bmp.empty())
        return false;
    const PixelFormat f = bmp.format();
    const int bits = storage_bits(f);
    if (bits == 0)
        return false;
    const bool indexed = bits <= 8;
    Palette palette;
    if (indexed) {
        const std::size_t full = std::size_t(1) << bits;
        palette = bmp.palette();
        if (palette.size() > full)
            palette.resize(full);
        if (palette.empty())  // every palette picture needs a table; give it grey
            for (std::size_t i = 0; i < full; ++i) {
                const auto v = std::uint8_t(i * 255 / (full - 1));
                palette.push_back({v, v, v});
            }
    }
    const bool fields = f == PixelFormat::Bit16;
    const std::size_t offset = 14 + 40 + (fields ? 12 : 0) + palette.size() * 4;
    const std::size_t stride = bmp.stride();
    const std::size_t image = stride * std::size_t(bmp.height());
    if (image > std::numeric_limits<std::uint32_t>::max() - offset)
        return false;
    const std::size_t total = offset + image;
    try {
        out = QByteArray(qsizetype(total), '\0');
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, std::uint32_t(total));
    put32(p + 10, std::uint32_t(offset));
    std::uint8_t* info = p + 14;
    put32(info, 40);
    put32(info + 4, std::uint32_t(bmp.width()));
    put32(info + 8, std::uint32_t(bmp.height()));  // positive: rows stored bottom-up
    put16(info + 12, 1);
    put16(info + 14, unsigned(bits));
    put32(info + 16, fields ? kBitFields : kRgb);
    put32(info + 20, std::uint32_t(image));
    const bool short_palette = indexed && palette.size() < (std::size_t(1) << bits);
    put32(info + 32, short_palette ? std::uint32_t(palette.size()) : 0);
    std::uint8_t* q = info + 40;
    if (fields) {
        put32(q, 0xf800);
        put32(q + 4, 0x07e0);
        put32(q + 8, 0x001f);
        q += 12;
    }
    for (const Rgb& c : palette) {
        q[0] = c.b;
        q[1] = c.g;
        q[2] = c.r;
        q += 4;
    }
    const std::size_t row_bytes = (std::size_t(bmp.width()) * std::size_t(bits) + 7) / 8;
    for (int i = 0; i < bmp.height(); ++i)
        std::memcpy(p + offset + std::size_t(i) * stride, bmp.row(bmp.height() - 1 - i), row_bytes);
    return true;
}

}  // namespace lumtrex
