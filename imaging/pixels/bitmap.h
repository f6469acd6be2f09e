// The program's device-independent picture.
//
// A Bitmap is width x height pixels in one of the formats below, rows padded to
// a multiple of 4 bytes, top row first in memory. True-colour pixels are stored
// blue, green, red (and alpha for 32 bits); 15-bit pixels are x-5-5-5 and 16-bit
// pixels 5-6-5, little-endian; indexed pixels (1, 4, 8 bits) are packed from the
// most significant bit of each byte and index the palette.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumtrex {

// Pixel formats a decoder can report. Device and Custom exist only so that the
// depth table can name them; a Bitmap never holds them.
enum class PixelFormat : int {
    Device = 0,
    Bit1 = 1,
    Bit4 = 4,
    Bit8 = 8,
    Bit15 = 15,
    Bit16 = 16,
    Bit24 = 24,
    Bit32 = 32,
    Custom = -1,
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb a, Rgb c) { return a.r == c.r && a.g == c.g && a.b == c.b; }
    friend bool operator!=(Rgb a, Rgb c) { return !(a == c); }
};

using Palette = std::vector<Rgb>;

// Asks the kernel to back a new block of picture memory with huge pages,
// where the system allows it on request. Every 4 KB page of fresh memory costs
// a fault on its first write; for a 12 MP picture those faults cost more than
// decoding it, and 2 MB pages cut them to a few dozen. Blocks under a few
// megabytes are left alone.
void advise_huge_pages(void* block, std::size_t bytes) noexcept;

// An allocator whose value-less construct leaves the element uninitialised, so
// that resize() of a byte buffer about to be written whole costs no fill (and
// no page faults ahead of the writes). assign(n, v) and copies still initialise.
// Large blocks get huge pages (advise_huge_pages).
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() noexcept = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        T* p = std::allocator<T>::allocate(n);
        advise_huge_pages(p, n * sizeof(T));
        return p;
    }
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Bytes that are written whole before they are read.
using ScratchBytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// Bits one pixel takes in memory (15-bit pixels take 16).
int storage_bits(PixelFormat f);
// True for the formats a Bitmap can hold.
bool is_storable(PixelFormat f);
// Bytes of one padded row, or 0 when the width is out of range.
std::size_t row_stride(int width, PixelFormat f);
// PixelFormat for a bit count of 1, 4, 8, 15, 16, 24 or 32 (anything else: Custom).
PixelFormat format_for_bits(int bits);

class Bitmap {
public:
    // Largest picture the program will allocate, in bytes of pixel data.
    static constexpr std::size_t kMaxBytes = std::size_t(3) << 30;

    Bitmap() = default;

    // Allocates a zero-filled picture. Returns false (and leaves *this empty)
    // when the size is invalid, too large, or the memory cannot be had.
    // Indexed formats get a grey-scale palette of 2, 16 or 256 entries.
    bool reset(int width, int height, PixelFormat format);
    // As reset(), but the pixels are left as the memory held them: for a
    // caller that writes every pixel before anything reads the picture (a
    // decoder, a conversion, a resampling pass). Zero-filling a 12 MP picture
    // first costs as much as a third of decoding it. The bytes of each row
    // past its last pixel (the padding to 4 bytes, and the unused low bits of
    // a packed last byte) are still zero, so writers that store whole rows and
    // comparisons see what they saw after reset().
    bool reset_for_overwrite(int width, int height, PixelFormat format);

    // A freshly allocated picture, or an empty one when reset() failed.
    static Bitmap make(int width, int height, PixelFormat format);
    // The same, made by reset_for_overwrite(): every pixel must be written.
    static Bitmap make_for_overwrite(int width, int height, PixelFormat format);

    // Test hook: the byte reset_for_overwrite() fills the pixels with, 0..255,
    // or -1 (the default) to leave them as they are. A caller that misses a
    // pixel then shows it in its output, whatever the allocator handed out.
    static void set_overwrite_fill_for_testing(int byte);

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int bits() const { return static_cast<int>(format_); }
    std::size_t stride() const { return stride_; }
    std::size_t size_bytes() const { return data_.size(); }

    std::uint8_t* data() { return data_.data(); }
    const std::uint8_t* data() const { return data_.data(); }
    std::uint8_t* row(int y) { return data_.data() + std::size_t(y) * stride_; }
    const std::uint8_t* row(int y) const { return data_.data() + std::size_t(y) * stride_; }

    const Palette& palette() const { return palette_; }
    void set_palette(Palette p) { palette_ = std::move(p); }

    // Colour of one pixel, whatever the format (indexed pixels look up the palette).
    Rgb pixel(int x, int y) const;
    // Palette index of an indexed pixel; 0 for true-colour formats.
    int index_at(int x, int y) const;
    void set_index(int x, int y, int index);
    // Alpha of a 32-bit pixel; 255 for every other format.
    std::uint8_t alpha_at(int x, int y) const;

    void fill(Rgb c);

    // Wraps a 24- or 32-bit bitmap into a QImage sharing its pixel memory (no copy),
    // so QPainter can draw into it. 32-bit pictures wrap as ARGB32 when
    // `with_alpha`, else as RGB32. Returns a null QImage for other formats.
    // The QImage must not outlive the bitmap or a reset of it.
    QImage wrap(bool with_alpha = false);
    QImage wrap(bool with_alpha = false) const;  // read-only view

    bool operator==(const Bitmap& o) const;
    bool operator!=(const Bitmap& o) const { return !(*this == o); }

private:
    bool allocate(int width, int height, PixelFormat format, bool zero);

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Bit24;
    std::size_t stride_ = 0;
    ScratchBytes data_;
    Palette palette_;
};

// Raises any picture to 24 bits (indexed pixels through the palette; 32-bit alpha dropped).
Bitmap to_24(const Bitmap& src);
// Raises any picture to 32 bits; alpha is 255 except for 32-bit sources, which are copied.
Bitmap to_32(const Bitmap& src);
// 15- or 16-bit copy of a true-colour or indexed picture (channels truncated to 5 or 6 bits).
Bitmap to_hicolor(const Bitmap& src, PixelFormat f);
// Indexed copy (1, 4 or 8 bits) of any picture with the given palette (at most 2,
// 16 or 256 entries), every pixel mapped to its nearest entry without dithering.
Bitmap to_indexed(const Bitmap& src, PixelFormat f, const Palette& palette);
// A copy of `src` in format `f`; reductions to indexed formats take the palette
// the caller gives through to_indexed, so `f` must not be indexed here unless
// `src` already is in that format.
Bitmap convert(const Bitmap& src, PixelFormat f);

// Copies a QImage of any format into a 24- or 32-bit Bitmap (32 when the image has alpha).
Bitmap from_qimage(const QImage& img);

}  // namespace lumtrex
