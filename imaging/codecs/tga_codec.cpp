#include "imaging/codecs/tga_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace lumtrex {

namespace {

constexpr int kHeaderSize = 18;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";  // followed by its terminating zero

std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint8_t expand5(unsigned v) { return std::uint8_t((v << 3) | (v >> 2)); }

// Places the pixels of the file, in file order, into the bitmap, honouring the
// origin corner; `kind` says how a file pixel becomes the bitmap's pixel.
class Sink {
public:
    enum class Kind { Copy, Hicolor, GreyAlpha };

    Sink(Bitmap& out, Kind kind, bool top, bool right_to_left)
        : out_(out), kind_(kind), top_(top), rtl_(right_to_left),
          out_bytes_(storage_bits(out.format()) / 8),
          total_(std::uint64_t(out.width()) * std::uint64_t(out.height()))
    {
        start_row();
    }

    bool full() const { return done_ >= total_; }
    std::uint64_t left() const { return total_ - done_; }

    void put(const std::uint8_t* px)
    {
        std::uint8_t* d = dst_ + std::ptrdiff_t(x_) * out_bytes_;
        switch (kind_) {
        case Kind::Copy: std::memcpy(d, px, std::size_t(out_bytes_)); break;
        case Kind::Hicolor:  // the attribute bit is not part of the colour
            d[0] = px[0];
            d[1] = std::uint8_t(px[1] & 0x7f);
            break;
        case Kind::GreyAlpha:
            d[0] = d[1] = d[2] = px[0];
            d[3] = px[1];
            break;
        }
        ++done_;
        if (++col_ == out_.width()) {
            col_ = 0;
            ++row_;
            if (!full())
                start_row();
        } else {
            x_ += rtl_ ? -1 : 1;
        }
    }

private:
    void start_row()
    {
        dst_ = out_.row(top_ ? row_ : out_.height() - 1 - row_);
        x_ = rtl_ ? out_.width() - 1 : 0;
    }

    Bitmap& out_;
    Kind kind_;
    bool top_, rtl_;
    int out_bytes_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    int row_ = 0, col_ = 0, x_ = 0;
    std::uint8_t* dst_ = nullptr;
};

// Appends run-length packets for one row of `w` pixels of `bpp` bytes each. Runs
// are used from two equal pixels on (three for one-byte pixels, where a run of two
// saves nothing); packets never cross rows.
std::uint8_t* encode_row(const std::uint8_t* px, int w, int bpp, std::uint8_t* o)
{
    const int min_run = bpp == 1 ? 3 : 2;
    auto same = [&](int a, int b) { return std::memcmp(px + a * bpp, px + b * bpp, std::size_t(bpp)) == 0; };
    auto run_at = [&](int i, int limit) {
        int r = 1;
        while (i + r < w && r < limit && same(i + r, i))
            ++r;
        return r;
    };
    int i = 0;
    while (i < w) {
        const int run = run_at(i, 128);
        if (run >= min_run) {
            *o++ = std::uint8_t(0x80 | (run - 1));
            std::memcpy(o, px + i * bpp, std::size_t(bpp));
            o += bpp;
            i += run;
            continue;
        }
        const int start = i;
        int count = 0;
        while (i < w && count < 128 && run_at(i, min_run) < min_run) {
            ++i;
            ++count;
        }
        *o++ = std::uint8_t(count - 1);
        std::memcpy(o, px + start * bpp, std::size_t(count) * std::size_t(bpp));
        o += std::ptrdiff_t(count) * bpp;
    }
    return o;
}


// Counts pixels as a Sink places them, for walking a file without its pixels.
class CountSink {
public:
    explicit CountSink(std::uint64_t total) : total_(total) {}
    bool full() const { return done_ >= total_; }
    std::uint64_t left() const { return total_ - done_; }
    void put(const std::uint8_t*) { ++done_; }

private:
    std::uint64_t total_;
    std::uint64_t done_ = 0;
};

// Hands the pixels of a run-length stream starting at `pos` to the sink until it
// is full. False when the stream ends too early.
template <typename S>
bool walk_rle(const std::uint8_t* d, std::size_t n, std::size_t pos, int bpp, S& sink)
{
    while (!sink.full()) {
        if (pos >= n)
            return false;
        const int head = d[pos++];
        const std::uint64_t count = std::uint64_t(head & 0x7f) + 1;
        // A packet running past the last pixel is cut at the end of the picture.
        const std::uint64_t use = std::min(count, sink.left());
        if (head & 0x80) {
            if (std::size_t(bpp) > n - pos)
                return false;
            for (std::uint64_t k = 0; k < use; ++k)
                sink.put(d + pos);
            pos += std::size_t(bpp);
        } else {
            if (count * std::uint64_t(bpp) > n - pos)
                return false;
            for (std::uint64_t k = 0; k < use; ++k)
                sink.put(d + pos + k * std::uint64_t(bpp));
            pos += std::size_t(count) * std::size_t(bpp);
        }
    }
    return true;
}

// Everything about a file that decode_tga learns before it reads pixels.
struct Layout {
    int w = 0, h = 0, bpp = 0, base_type = 0, desc = 0;
    bool rle = false;
    PixelFormat format = PixelFormat::Bit24, depth = PixelFormat::Bit24;
    Sink::Kind kind = Sink::Kind::Copy;
    Palette palette;
    std::size_t pos = 0;  // where the pixels start
};

// Reads the header and colour map from `d`, the first `avail` bytes of a file of
// `n` bytes (or all of it), and checks the pixel data's length against the
// file's size. The error decode_tga gives, or empty.
QString read_layout(const std::uint8_t* d, std::size_t avail, std::size_t n, Layout& L)
{
    if (n < kHeaderSize || avail < kHeaderSize)
        return QStringLiteral("TGA: file too short");
    const int id_len = d[0], map_type = d[1], type = d[2];
    const int map_first = u16(d + 3), map_len = u16(d + 5), map_bits = d[7];
    const int w = u16(d + 12), h = u16(d + 14), bits = d[16], desc = d[17];
    const bool rle = type >= 9;
    const int base_type = rle ? type - 8 : type;
    if (base_type < 1 || base_type > 3 || map_type > 1)
        return QStringLiteral("TGA: unsupported image type");
    if (w == 0 || h == 0)
        return QStringLiteral("TGA: invalid size");

    std::size_t pos = std::size_t(kHeaderSize) + std::size_t(id_len);
    Palette palette;
    if (map_type == 1) {
        if (map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32)
            return QStringLiteral("TGA: unsupported colour map");
        const std::size_t esize = std::size_t(map_bits + 7) / 8;
        const std::size_t bytes = std::size_t(map_len) * esize;
        if (pos > avail || bytes > avail - pos)
            return QStringLiteral("TGA: truncated colour map");
        if (base_type == 1) {
            // Entries before the map's first index stay black; an 8-bit index reaches 256 at most.
            palette.resize(std::size_t(std::min(256, map_first + map_len)));
            for (int j = 0; map_first + j < int(palette.size()); ++j) {
                const std::uint8_t* e = d + pos + std::size_t(j) * esize;
                if (esize == 2) {
                    const unsigned v = u16(e);
                    palette[std::size_t(map_first + j)] = {expand5((v >> 10) & 31), expand5((v >> 5) & 31),
                                                           expand5(v & 31)};
                } else {
                    palette[std::size_t(map_first + j)] = {e[2], e[1], e[0]};
                }
            }
        }
        pos += bytes;
    }

    PixelFormat format;
    PixelFormat depth;
    Sink::Kind kind = Sink::Kind::Copy;
    if (base_type == 1) {
        if (map_type != 1 || bits != 8)
            return QStringLiteral("TGA: unsupported colour-mapped depth");
        format = depth = PixelFormat::Bit8;
    } else if (base_type == 2) {
        if (bits == 15 || bits == 16) {
            format = depth = PixelFormat::Bit15;
            kind = Sink::Kind::Hicolor;
        } else if (bits == 24 || bits == 32) {
            format = depth = format_for_bits(bits);
        } else {
            return QStringLiteral("TGA: unsupported true-colour depth");
        }
    } else {
        if (bits == 8) {
            format = depth = PixelFormat::Bit8;  // keeps the grey palette of reset()
        } else if (bits == 16) {
            format = depth = PixelFormat::Bit32;
            kind = Sink::Kind::GreyAlpha;
        } else {
            return QStringLiteral("TGA: unsupported grey depth");
        }
    }
    const int bpp = (bits + 7) / 8;
    const std::uint64_t pixels = std::uint64_t(w) * std::uint64_t(h);
    if (pos > n)
        return QStringLiteral("TGA: truncated");
    if (!rle && pixels * std::uint64_t(bpp) > n - pos)
        return QStringLiteral("TGA: truncated pixel data");
    // A run packet of 1 + bpp bytes gives at most 128 pixels: check before allocating.
    if (rle && pixels > std::uint64_t(n - pos) / std::uint64_t(1 + bpp) * 128 + 128)
        return QStringLiteral("TGA: truncated run-length data");

    L.w = w;
    L.h = h;
    L.bpp = bpp;
    L.base_type = base_type;
    L.desc = desc;
    L.rle = rle;
    L.format = format;
    L.depth = depth;
    L.kind = kind;
    L.palette = std::move(palette);
    L.pos = pos;
    return {};
}

}  // namespace

ImageResult decode_tga(const QByteArray& file)
{
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.constData());
    const std::size_t n = std::size_t(file.size());
    Layout L;
    const QString error = read_layout(d, n, n, L);
    if (!error.isEmpty())
        return ImageResult::fail(error);

    // Uncompressed pixels fill the picture; a run-length stream is held to
    // what it covers, the rest stays 0.
    Bitmap bmp;
    if (!(L.rle ? bmp.reset(L.w, L.h, L.format) : bmp.reset_for_overwrite(L.w, L.h, L.format)))
        return ImageResult::fail(QStringLiteral("TGA: picture too large"));
    if (L.base_type == 1)
        bmp.set_palette(L.palette);

    Sink sink(bmp, L.kind, (L.desc & 0x20) != 0, (L.desc & 0x10) != 0);
    if (!L.rle) {
        for (const std::uint8_t* p = d + L.pos; !sink.full(); p += L.bpp)
            sink.put(p);
    } else if (!walk_rle(d, n, L.pos, L.bpp, sink)) {
        return ImageResult::fail(QStringLiteral("TGA: truncated run-length data"));
    }

    ImageResult r;
    r.bitmap = std::move(bmp);
    r.depth = L.depth;
    return r;
}

bool tga_header(const QByteArray& head, std::size_t file_size, DecodedHeader& out)
{
    const auto* d = reinterpret_cast<const std::uint8_t*>(head.constData());
    const std::size_t avail = std::size_t(head.size());
    Layout L;
    out = DecodedHeader{};
    if (avail > file_size || !read_layout(d, avail, file_size, L).isEmpty())
        return false;
    if (L.rle) {
        // Only the stream itself tells whether it is cut short.
        if (avail < file_size) {
            out.needs_whole_file = true;
            return false;
        }
        CountSink count(std::uint64_t(L.w) * std::uint64_t(L.h));
        if (!walk_rle(d, avail, L.pos, L.bpp, count))
            return false;
    }
    out.width = L.w;
    out.height = L.h;
    out.format = L.format;
    out.depth = L.depth;
    return true;
}

bool encode_tga_rle(const Bitmap& src, QByteArray& out)
{
    if (src.empty() || src.width() > 65535 || src.height() > 65535)
        return false;
    Bitmap converted;
    const Bitmap* bmp = &src;
    switch (src.format()) {
    case PixelFormat::Bit8:
    case PixelFormat::Bit15:
    case PixelFormat::Bit24:
    case PixelFormat::Bit32: break;
    case PixelFormat::Bit16:
        converted = to_hicolor(src, PixelFormat::Bit15);
        if (converted.empty())
            return false;
        bmp = &converted;
        break;
    default: return false;  // 1 and 4 bits: the caller converts to 8 bits first
    }
    const PixelFormat f = bmp->format();
    const int bpp = storage_bits(f) / 8;
    const int w = bmp->width(), h = bmp->height();

    Palette palette;
    if (f == PixelFormat::Bit8) {
        palette = bmp->palette();
        if (palette.size() > 256)
            palette.resize(256);
        if (palette.empty())
            for (int i = 0; i < 256; ++i)
                palette.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    }

    // Worst case: one header byte per 128 pixels on top of the raw pixels.
    const std::size_t row_max = std::size_t(w) * std::size_t(bpp) + std::size_t(w + 127) / 128;
    const std::size_t worst = kHeaderSize + palette.size() * 3 + row_max * std::size_t(h) + 26;
    try {
        out = QByteArray(qsizetype(worst), '\0');
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    auto* o = reinterpret_cast<std::uint8_t*>(out.data());
    std::uint8_t* p = o;
    p[1] = palette.empty() ? 0 : 1;
    p[2] = palette.empty() ? 10 : 9;
    p[5] = std::uint8_t(palette.size() & 0xff);
    p[6] = std::uint8_t(palette.size() >> 8);
    p[7] = palette.empty() ? 0 : 24;
    p[12] = std::uint8_t(w & 0xff);
    p[13] = std::uint8_t(w >> 8);
    p[14] = std::uint8_t(h & 0xff);
    p[15] = std::uint8_t(h >> 8);
    p[16] = std::uint8_t(f == PixelFormat::Bit15 ? 16 : storage_bits(f));
    p[17] = f == PixelFormat::Bit32 ? 8 : 0;  // alpha bits; origin bottom-left
    p += kHeaderSize;
    for (const Rgb& c : palette) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p += 3;
    }

    std::vector<std::uint8_t> hicolor;
    if (f == PixelFormat::Bit15)
        hicolor.resize(std::size_t(w) * 2);
    for (int i = 0; i < h; ++i) {
        const std::uint8_t* row = bmp->row(h - 1 - i);
        if (f == PixelFormat::Bit15) {
            // Mark every pixel opaque in the attribute bit, for readers that use it.
            std::memcpy(hicolor.data(), row, hicolor.size());
            for (int x = 0; x < w; ++x)
                hicolor[std::size_t(2 * x + 1)] |= 0x80;
            row = hicolor.data();
        }
        p = encode_row(row, w, bpp, p);
    }
    std::memset(p, 0, 8);  // no extension area, no developer directory
    std::memcpy(p + 8, kFooterSignature, sizeof kFooterSignature);
    p += 8 + sizeof kFooterSignature;
    out.resize(qsizetype(p - o));
    return true;
}

}  // namespace lumtrex
