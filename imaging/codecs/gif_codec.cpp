/*
 * Reads the first frame of a GIF held in memory and writes single-frame GIFs, doing all I/O
 * through giflib callbacks on a QByteArray. Decoding walks the record stream until the first image
 * descriptor. On the way it skips extensions but keeps a graphic control extension's transparent
 * index. It then checks that the data could hold the frame and the screen, and fills an 8-bit
 * bitmap line by line, following interlace order. White stands for uncovered and transparent
 * pixels; when the palette cannot give an exact white, decode_first also fills a mask so that the
 * 24-bit variant can paint those pixels pure white after conversion. gif_frame_count walks the
 * same records but skips the LZW data without decoding it.
 */
#include "imaging/codecs/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace lumtrex {

namespace {

// giflib reads and writes through these callbacks, so no data touches the disk here.
struct Source {
    // Not owned: the array must outlive the Decoder reading from it.
    const QByteArray* data;
    // Offset of the next unread byte; decode_first also uses it to learn how many bytes remain
    // after the image descriptor.
    qsizetype pos;
};

// At the end of the data this returns fewer than len bytes, down to 0, and giflib sees the short
// count.
int read_bytes(GifFileType* gif, GifByteType* buf, int len)
{
    auto* s = static_cast<Source*>(gif->UserData);
    const qsizetype left = s->data->size() - s->pos;
    const int n = int(std::min<qsizetype>(left, len));
    if (n > 0) {
        std::memcpy(buf, s->data->constData() + s->pos, std::size_t(n));
        s->pos += n;
    }
    return n;
}

int write_bytes(GifFileType* gif, const GifByteType* buf, int len)
{
    try {
        // append may throw bad_alloc, and an exception must not pass through giflib's C code, so
        // it is turned into a zero-byte write.
        static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(buf), len);
    } catch (const std::bad_alloc&) {
        return 0;  // giflib reports a write failure
    }
    return len;
}

// Owns an open decoder and closes it on every path out.
struct Decoder {
    Source src;
    GifFileType* gif = nullptr;

    // When DGifOpen fails it returns null and `gif` stays null; each caller tests dec.gif before
    // using it.
    explicit Decoder(const QByteArray& file) : src{&file, 0}
    {
        int err = 0;
        gif = DGifOpen(&src, read_bytes, &err);
    }
    ~Decoder()
    {
        if (gif) {
            int err = 0;
            DGifCloseFile(gif, &err);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Reads one extension and its sub-blocks; `transparent`, when given, receives the
    // transparent index of a graphic control extension.
    bool skip_extension(int* transparent)
    {
        int code = 0;
        GifByteType* block = nullptr;
        // `block` receives the extension's first sub-block, whose byte 0 is its length.
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        // A graphic control block holds four data bytes (block[0] == 4); DGifExtensionToGCB reads
        // them from just after the length byte.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4 && transparent) {
            GraphicsControlBlock gcb;
            if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                *transparent = gcb.TransparentColor;
        }
        // Reads the remaining sub-blocks until giflib returns a null block, which leaves the
        // stream on the next record.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
        }
        return true;
    }
};

// Distance is the sum of absolute channel differences; ties keep the lower index, and an empty
// palette gives 0.
int nearest_index(const Palette& p, Rgb c)
{
    int best = 0, best_d = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int d = std::abs(p[i].r - c.r) + std::abs(p[i].g - c.g) + std::abs(p[i].b - c.b);
        if (d < best_d) {
            best_d = d;
            best = int(i);
        }
    }
    return best;
}

}  // namespace

// For example, 10 bytes left allow (10*4+1)*4096 = 167,936 pixels.
bool gif_size_plausible(double pixels, qsizetype bytes_left)
{
    // One LZW code of at least two bits gives at most 4,096 pixels.
    return pixels <= (double(bytes_left) * 4 + 1) * 4096;
}

bool gif_screen_plausible(int width, int height, qsizetype file_bytes)
{
    const double pixels = double(width) * double(height);
    // Screens of up to 2^26 = 67,108,864 pixels pass whatever the file size; a larger screen must
    // fit in what the whole file could encode.
    return pixels <= double(kGifFreeScreenPixels) || gif_size_plausible(pixels, file_bytes);
}

namespace {

// The first frame as indices. When `canvas` is given and the colour table holds
// no white and has no room for it, the pixels that should be white (transparent
// or not covered by the frame) are marked 1 there, because no index stands for
// them exactly.
ImageResult decode_first(const QByteArray& file, Bitmap* canvas)
{
    Decoder dec(file);
    if (!dec.gif)
        return ImageResult::fail(QStringLiteral("GIF: not a GIF file"));
    GifFileType* gif = dec.gif;

    // Takes the value of the last graphic control extension before the image; it stays
    // NO_TRANSPARENT_COLOR when there is none.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return ImageResult::fail(QStringLiteral("GIF: damaged file"));
        if (type == TERMINATE_RECORD_TYPE)
            return ImageResult::fail(QStringLiteral("GIF: no image"));
        if (type == EXTENSION_RECORD_TYPE) {
            if (!dec.skip_extension(&transparent))
                return ImageResult::fail(QStringLiteral("GIF: damaged extension"));
            continue;
        }
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        return ImageResult::fail(QStringLiteral("GIF: damaged file"));
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return ImageResult::fail(QStringLiteral("GIF: damaged image descriptor"));

    const GifImageDesc& im = gif->Image;
    if (im.Width <= 0 || im.Height <= 0 || im.Left < 0 || im.Top < 0)
        return ImageResult::fail(QStringLiteral("GIF: invalid frame size"));
    // A frame reaching past the logical screen enlarges it rather than being cut.
    const int w = std::max(gif->SWidth, im.Left + im.Width);
    // w and h cover both the screen and the frame; a 100x100 screen with a 50-wide frame at Left
    // 80 gives w = 130.
    const int h = std::max(gif->SHeight, im.Top + im.Height);
    // A small file cannot hold a giant picture: refuse before allocating it.
    if (!gif_size_plausible(double(im.Width) * im.Height, file.size() - dec.src.pos) ||
        !gif_screen_plausible(w, h, file.size()))
        return ImageResult::fail(QStringLiteral("GIF: picture larger than its data"));
    // Allocation happens only after both checks have passed: the frame is checked against the
    // bytes still unread after its descriptor, and the screen against the whole file.
    Bitmap bmp;
    if (!bmp.reset(w, h, PixelFormat::Bit8))
        return ImageResult::fail(QStringLiteral("GIF: picture too large"));

    const ColorMapObject* map = im.ColorMap ? im.ColorMap : gif->SColorMap;
    Palette palette = bmp.palette();  // no colour table at all: keep the grey ramp
    if (map && map->Colors && map->ColorCount > 0) {
        // A table longer than 256 entries is cut to what an 8-bit index can reach.
        palette.resize(std::size_t(std::min(map->ColorCount, 256)));
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
    }
    // covers means the frame alone fills the whole bitmap, so no pixel needs a background.
    const bool covers = im.Left == 0 && im.Top == 0 && im.Width == w && im.Height == h;
    // An index outside 0..255 can never match an 8-bit pixel, so it counts as no transparency.
    const bool has_transparent = transparent >= 0 && transparent < 256;
    int white = 0;
    // White is found in three steps: an existing white entry, else a new entry appended when the
    // table has fewer than 256, else the nearest colour. Only the last case allocates the mask, so
    // `canvas` stays empty in the other two.
    if (!covers || has_transparent) {
        const Rgb kWhite{255, 255, 255};
        const auto it = std::find(palette.begin(), palette.end(), kWhite);
        if (it != palette.end()) {
            white = int(it - palette.begin());
        } else if (palette.size() < 256) {
            white = int(palette.size());
            palette.push_back(kWhite);
        } else {
            white = nearest_index(palette, kWhite);
            if (canvas && !canvas->reset(w, h, PixelFormat::Bit8))
                return ImageResult::fail(QStringLiteral("GIF: picture too large"));
        }
        if (!covers) {
            // The background is filled before any frame line is stored, so the frame's pixels
            // overwrite it.
            std::memset(bmp.data(), white, bmp.size_bytes());
            if (canvas && !canvas->empty())
                std::memset(canvas->data(), 1, canvas->size_bytes());
        }
    }
    bmp.set_palette(palette);

    std::vector<GifPixelType> line(std::size_t(im.Width));
    // True only when the mask was allocated in the full-table case.
    const bool marks = canvas && !canvas->empty();
    // Stores one decoded line at its place in the frame. Transparent indices become white and set
    // the mask; other pixels clear it, so the mask ends up 1 exactly where white must be forced.
    auto store = [&](int row) {
        std::uint8_t* d = bmp.row(im.Top + row) + im.Left;
        std::uint8_t* m = marks ? canvas->row(im.Top + row) + im.Left : nullptr;
        for (int x = 0; x < im.Width; ++x) {
            const bool clear = has_transparent && line[std::size_t(x)] == transparent;
            d[x] = clear ? std::uint8_t(white) : line[std::size_t(x)];
            if (m)
                m[x] = clear ? 1 : 0;
        }
    };
    if (im.Interlace) {
        // GIF interlace order: every 8th row from 0, every 8th from 4, every 4th from 2, then
        // every 2nd from 1. A 5-row frame arrives as rows 0, 4, 2, 1, 3.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < im.Height; row += step[pass]) {
                // DGifGetLine returns rows in file order, and `row` maps each one to its place in
                // the picture.
                if (DGifGetLine(gif, line.data(), im.Width) == GIF_ERROR)
                    return ImageResult::fail(QStringLiteral("GIF: damaged image data"));
                store(row);
            }
    } else {
        for (int row = 0; row < im.Height; ++row) {
            if (DGifGetLine(gif, line.data(), im.Width) == GIF_ERROR)
                return ImageResult::fail(QStringLiteral("GIF: damaged image data"));
            store(row);
        }
    }

    ImageResult r;
    r.bitmap = std::move(bmp);
    r.depth = PixelFormat::Bit8;
    return r;
}

}  // namespace

// Without a mask, white that has no exact table entry stays the nearest colour.
ImageResult decode_gif_first_frame(const QByteArray& file) { return decode_first(file, nullptr); }

ImageResult decode_gif_first_frame_24(const QByteArray& file)
{
    Bitmap white_mask;
    ImageResult r = decode_first(file, &white_mask);
    if (!r.ok())
        return r;
    // An empty result from the conversion is reported below as running out of memory.
    r.bitmap = to_24(r.bitmap);
    r.depth = PixelFormat::Bit24;
    if (r.bitmap.empty())
        return ImageResult::fail(QStringLiteral("out of memory"));
    // The mask is non-empty only when white had no exact table entry; each marked pixel is then
    // painted 255,255,255 over the approximation.
    if (!white_mask.empty()) {
        for (int y = 0; y < r.bitmap.height(); ++y) {
            const std::uint8_t* m = white_mask.row(y);
            std::uint8_t* d = r.bitmap.row(y);
            for (int x = 0; x < r.bitmap.width(); ++x)
                if (m[x])
                    std::memset(d + 3 * x, 255, 3);
        }
    }
    return r;
}

// Stops at the first damage and returns the count so far, so a truncated file reports only its
// complete frames.
int gif_frame_count(const QByteArray& file)
{
    Decoder dec(file);
    if (!dec.gif)
        return 0;
    int frames = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(dec.gif, &type) == GIF_ERROR)
            return frames;
        if (type == TERMINATE_RECORD_TYPE)
            return frames;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!dec.skip_extension(nullptr))
                return frames;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(dec.gif) == GIF_ERROR)
            return frames;
        // Skip the compressed data block by block, without decoding it.
        int code_size = 0;
        GifByteType* block = nullptr;
        // DGifGetCode gives the first LZW sub-block, and DGifGetCodeNext sets the block to null
        // after the last one.
        if (DGifGetCode(dec.gif, &code_size, &block) == GIF_ERROR)
            return frames;
        while (block) {
            if (DGifGetCodeNext(dec.gif, &block) == GIF_ERROR)
                return frames;
        }
        // A frame is counted only after all of its data has been read without error.
        ++frames;
    }
}

bool encode_gif_still(const Bitmap& bmp, GifPalette option, QByteArray& out)
{
    // GIF stores width and height in 16-bit fields, hence the 65535 limit.
    if (bmp.empty() || bmp.width() > 65535 || bmp.height() > 65535)
        return false;
    Bitmap reduced = reduce_for_gif(bmp, option, true);
    if (reduced.empty() || reduced.palette().empty())
        return false;

    // A GIF colour table holds a power of two entries, at least two.
    const Palette& p = reduced.palette();
    // For example, 5 colours give a table of 8 and 1 colour a table of 2; the unused entries are
    // black.
    int count = 2;
    while (count < int(p.size()))
        count *= 2;
    std::vector<GifColorType> colours(std::size_t(count), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < p.size(); ++i)
        colours[i] = {p[i].r, p[i].g, p[i].b};
    ColorMapObject* map = GifMakeMapObject(count, colours.data());
    if (!map)
        return false;

    QByteArray buffer;
    int err = 0;
    // The encoder appends through write_bytes into `buffer`, so `out` changes only on full
    // success.
    GifFileType* gif = EGifOpen(&buffer, write_bytes, &err);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    // true selects the GIF89a header.
    EGifSetGifVersion(gif, true);
    // Colour resolution 8 and background index 0, with the global table; the image descriptor
    // covers the whole screen, without interlace or a local table.
    bool ok = EGifPutScreenDesc(gif, reduced.width(), reduced.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, reduced.width(), reduced.height(), false, nullptr) == GIF_OK;
    GifFreeMapObject(map);  // the encoder keeps its own copy
    // Each row passes reduced.width() bytes, one palette index per pixel.
    for (int y = 0; ok && y < reduced.height(); ++y)
        ok = EGifPutLine(gif, reduced.row(y), reduced.width()) == GIF_OK;
    // Closing writes the trailer and frees the encoder whatever happened before.
    if (EGifCloseFile(gif, &err) == GIF_ERROR)
        ok = false;
    if (!ok)
        return false;
    out = std::move(buffer);
    return true;
}

}  // namespace lumtrex
