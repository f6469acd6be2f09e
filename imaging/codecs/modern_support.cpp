// Helpers shared by the HEIF, AVIF, WebP and JPEG XL modules and the
// program's side of them.
#include "imaging/codecs/modern_codecs.h"

#include <cstring>

namespace lumtrex {

// Sides of at most 65535 keep width * height below 2^32, so the product cannot overflow. For
// example, 5000 x 4000 = 20,000,000 pixels is refused for a file under 1 MB (limit 2^24 =
// 16,777,216) and allowed for a larger file (limit 2^28).
bool modern_size_allowed(std::uint64_t width, std::uint64_t height, std::uint64_t file_size)
{
    if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return false;
    const std::uint64_t pixels = width * height;
    const std::uint64_t limit = file_size < (std::uint64_t(1) << 20) ? std::uint64_t(1) << 24 : std::uint64_t(1) << 28;
    return pixels <= limit;
}

namespace modern {

// tiff_at needs 8 bytes: the byte-order mark and the first IFD offset. The tries run bare header,
// "Exif\0\0" prefix, then a 4-byte big-endian offset counted from after those 4 bytes; for
// example, 00 00 00 06 "Exif\0\0" "II*\0"... gives off 6 and the header at 10.
int tiff_header_offset(const QByteArray& exif)
{
    auto tiff_at = [&](int at) {
        return at >= 0 && exif.size() >= at + 8 &&
               (std::memcmp(exif.constData() + at, "II*\0", 4) == 0 || std::memcmp(exif.constData() + at, "MM\0*", 4) == 0);
    };
    if (tiff_at(0))
        return 0;
    if (exif.startsWith(QByteArray("Exif\0\0", 6)) && tiff_at(6))
        return 6;
    if (exif.size() >= 4) {
        const auto* p = reinterpret_cast<const unsigned char*>(exif.constData());
        const std::uint32_t off = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        if (off < std::uint32_t(exif.size()) && tiff_at(int(4 + off)))
            return int(4 + off);
    }
    // A few writers put other bytes first: look for the header near the start.
    for (int at = 0; at + 8 <= exif.size() && at < 64; ++at)
        if (tiff_at(at))
            return at;
    return -1;
}

// The result is the bytes from the header to the end of the block.
QByteArray exif_from_tiff_header(const QByteArray& exif)
{
    const int at = tiff_header_offset(exif);
    return at < 0 ? QByteArray() : exif.mid(at);
}

namespace {

// Any format other than Bit32 counts as 3 bytes; only 24- and 32-bit pictures are meant to come
// here.
int bytes_per_pixel(const Bitmap& b) { return b.format() == PixelFormat::Bit32 ? 4 : 3; }

}  // namespace

// The turn count is masked to 0..3. For one turn, a 4 x 2 picture becomes 2 x 4, and its top-left
// pixel (0,0) lands at dx 0, dy 3, the bottom-left.
Bitmap rotate_ccw(const Bitmap& src, int quarter_turns)
{
    quarter_turns &= 3;
    if (quarter_turns == 0 || src.empty())
        return src;
    const int n = bytes_per_pixel(src);
    const int w = src.width(), h = src.height();
    // One or three quarter turns exchange width and height.
    const bool swap = quarter_turns != 2;
    Bitmap out = Bitmap::make_for_overwrite(swap ? h : w, swap ? w : h, src.format());
    // An empty result, for instance when the allocation fails, is handed back as it is.
    if (out.empty())
        return out;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = src.row(y);
        for (int x = 0; x < w; ++x) {
            int dx, dy;
            if (quarter_turns == 1) {  // 90° counter-clockwise
                dx = y;
                dy = w - 1 - x;
            } else if (quarter_turns == 2) {
                dx = w - 1 - x;
                dy = h - 1 - y;
            } else {  // 270° counter-clockwise
                dx = h - 1 - y;
                dy = x;
            }
            std::memcpy(out.row(dy) + std::size_t(dx) * n, s + std::size_t(x) * n, std::size_t(n));
        }
    }
    return out;
}

// Top-bottom mirroring copies whole rows in reverse order; otherwise each row's pixels are
// reversed left to right.
Bitmap mirror(const Bitmap& src, bool top_bottom)
{
    if (src.empty())
        return src;
    const int n = bytes_per_pixel(src);
    const int w = src.width(), h = src.height();
    Bitmap out = Bitmap::make_for_overwrite(w, h, src.format());
    if (out.empty())
        return out;
    for (int y = 0; y < h; ++y) {
        if (top_bottom) {
            std::memcpy(out.row(h - 1 - y), src.row(y), std::size_t(w) * n);
            continue;
        }
        const std::uint8_t* s = src.row(y);
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(d + std::size_t(w - 1 - x) * n, s + std::size_t(x) * n, std::size_t(n));
    }
    return out;
}

}  // namespace modern
}  // namespace lumtrex
