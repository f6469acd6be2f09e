#include "imaging/sharpen.h"

#include "imaging/depth_rule.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumtrex {

namespace {

// 2 c - (a + b + l + r) / 4 = n / 4 with n = 8 c - (a + b + l + r), exact;
// limited to 0..255, a quarter-step value rounds halves to even.
inline std::uint8_t sharpened(int c, int a, int b, int l, int r)
{
    const int n = 8 * c - (a + b + l + r);
    if (n <= 0)
        return 0;
    if (n >= 1020)
        return 255;
    const int q = n >> 2, rem = n & 3;
    return std::uint8_t(q + ((rem > 2) | ((rem == 2) & (q & 1))));
}

}  // namespace

void pic_sharpen(Bitmap& pic)
{
    ensure_true_colour(pic);
    if (pic.empty() || pic.width() < 3 || pic.height() < 3)
        return;
    const int bpp = pic.format() == PixelFormat::Bit24 ? 3 : 4;
    const std::size_t bytes = std::size_t(pic.width()) * std::size_t(bpp);
    // The row above and the current row as they were before this pass; the
    // row below is still unsharpened in the picture itself.
    std::vector<std::uint8_t> above(pic.row(0), pic.row(0) + bytes);
    std::vector<std::uint8_t> cur(bytes);
    const std::size_t last = bytes - std::size_t(bpp);
    for (int y = 1; y + 1 < pic.height(); ++y) {
        std::memcpy(cur.data(), pic.row(y), bytes);
        const std::uint8_t* a = above.data();
        const std::uint8_t* c = cur.data();
        const std::uint8_t* b = pic.row(y + 1);
        std::uint8_t* d = pic.row(y);
        if (bpp == 3) {
            // Channel bytes are treated alike: the left and right neighbours
            // of byte i are bytes i - 3 and i + 3.
            for (std::size_t i = 3; i < last; ++i)
                d[i] = sharpened(c[i], a[i], b[i], c[i - 3], c[i + 3]);
        } else {
            for (std::size_t i = 4; i < last; i += 4)
                for (std::size_t k = i; k < i + 3; ++k)
                    d[k] = sharpened(c[k], a[k], b[k], c[k - 4], c[k + 4]);
        }
        above.swap(cur);
    }
}

}  // namespace lumtrex
