/*
 * Reads GIF files from memory through giflib and draws their frames one over another.
 * GifReader::open hands giflib a Source and a read callback. Each next call then walks records,
 * collecting graphic control and looping data until an image descriptor, whose index data it
 * either decodes into display order or skips. read_gif_animation and scan_gif each drive one
 * single-use reader to the end; the first keeps every frame's pixels under a total cap, the second
 * only counts frames and measures their extent. GifCompositor needs reset before draw and paints
 * decoded frames onto a white 24-bit canvas with a coverage mask.
 */
#include "imaging/animation/gif_anim.h"

#include "imaging/codecs/gif_codec.h"
#include "imaging/pixels/quantize.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace lumtrex {

namespace {

// gif_ is kept as void* so the header needs no giflib types; this turns it back.
GifFileType* as_gif(void* p) { return static_cast<GifFileType*>(p); }

// When giflib has no text for a code, the number itself is reported.
QString gif_error_text(int code)
{
    const char* s = GifErrorString(code);
    return s ? QString::fromLatin1(s) : QStringLiteral("GIF error %1").arg(code);
}

// A null map, no colours or a non-positive count give an empty palette; more than 256 entries are
// cut to 256, since frame pixels are byte indices.
Palette palette_of(const ColorMapObject* map)
{
    Palette p;
    if (!map || !map->Colors || map->ColorCount <= 0)
        return p;
    const int n = std::min(map->ColorCount, 256);
    p.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        p[std::size_t(i)] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
    return p;
}

}  // namespace

// The file being read and how far giflib has got in it.
struct GifReader::Source {
    QByteArray data;
    qsizetype pos = 0;
    qsizetype left() const { return data.size() - pos; }
};

// giflib's input callback: copies up to len bytes from pos and advances pos, returning the count
// actually copied, which is fewer than len near the end and 0 once nothing is left or the user
// data is missing.
static int read_from_source(GifFileType* gif, GifByteType* buf, int len)
{
    auto* s = static_cast<GifReader::Source*>(gif->UserData);
    if (!s || len <= 0)
        return 0;
    const qsizetype n = std::min<qsizetype>(len, s->left());
    if (n > 0) {
        std::memcpy(buf, s->data.constData() + s->pos, std::size_t(n));
        s->pos += n;
    }
    return int(n);
}

GifReader::GifReader() = default;

// The Source member is destroyed only after this body, so giflib's handle is closed while its
// input still exists; the close error is ignored.
GifReader::~GifReader()
{
    if (gif_) {
        int err = 0;
        DGifCloseFile(as_gif(gif_), &err);
    }
}

// Only the first error is kept, so a later message cannot hide the original cause; done_ makes
// every later next return false, and the false result lets callers write return fail(...).
bool GifReader::fail(const QString& why)
{
    if (error_.isEmpty())
        error_ = why;
    done_ = true;
    return false;
}

bool GifReader::open(const QByteArray& file)
{
    // A reader is single-use: a second open is refused, even after a failed first one.
    if (gif_ || done_)
        return fail(QStringLiteral("GIF reader already used"));
    src_ = std::make_unique<Source>();
    src_->data = file;
    int err = 0;
    GifFileType* gif = DGifOpen(src_.get(), read_from_source, &err);
    if (!gif)
        return fail(gif_error_text(err));
    // gif_ is stored before the size check so that the destructor still closes the handle when
    // open fails below.
    gif_ = gif;
    if (!gif_screen_plausible(gif->SWidth, gif->SHeight, file.size()))
        return fail(QStringLiteral("GIF screen larger than its data"));
    screen_width_ = gif->SWidth;
    screen_height_ = gif->SHeight;
    has_global_ = gif->SColorMap != nullptr;
    global_ = palette_of(gif->SColorMap);
    background_ = gif->SBackGroundColor;
    return true;
}

// control is local, so a graphic control extension only reaches the image that follows it within
// the same call.
bool GifReader::next(GifFrame& frame, bool with_pixels)
{
    if (!gif_ || done_)
        return false;
    GifFileType* gif = as_gif(gif_);
    bool has_control = false;
    GifControl control;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // Checked before asking giflib for a record, so data that ends cleanly between records
        // stops here instead of becoming a read error.
        if (src_->left() == 0) {
            // The trailer is missing but everything before it was complete:
            // take the file as ending here, as viewers do.
            done_ = true;
            return false;
        }
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return fail(gif_error_text(gif->Error));

        if (type == TERMINATE_RECORD_TYPE) {
            done_ = true;
            return false;
        }

        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return fail(gif_error_text(gif->Error));
            bool netscape = false;
            // block[0] is the sub-block length; the 4 bytes are the packed flags, the delay low
            // and high, and the transparent index. Packed 0x09 gives disposal (0x09>>2)&7 = 2, no
            // user input, transparent; delay bytes 0x0A 0x00 give 10 hundredths.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                has_control = true;
                control.disposal = (block[1] >> 2) & 7;
                control.user_input = (block[1] & 2) != 0;
                control.transparent = (block[1] & 1) != 0;
                control.delay = block[2] | (block[3] << 8);
                control.transparent_index = block[4];
            } else if (code == PLAINTEXT_EXT_FUNC_CODE) {
                // A control extension before a text block belongs to that block.
                has_control = false;
                control = GifControl{};
            } else if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                       (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                        std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0)) {
                netscape = true;
            }
            // Sub-blocks follow until an empty one.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return fail(gif_error_text(gif->Error));
                // A looping sub-block has id 1 in its low 3 bits, then a little-endian count;
                // bytes 03 01 00 00 give loop 0 (for ever). !loop_ keeps the first count found,
                // even a 0.
                if (netscape && block && block[0] >= 3 && (block[1] & 7) == 1 && !loop_)
                    loop_ = block[2] | (block[3] << 8);
            }
            continue;
        }

        if (type != IMAGE_DESC_RECORD_TYPE)
            return fail(QStringLiteral("unexpected record in GIF"));

        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return fail(gif_error_text(gif->Error));
        const GifImageDesc& d = gif->Image;
        // The frame is reset so fields from an earlier frame never carry over; without a local
        // table it takes the global one, which may be empty.
        frame = GifFrame{};
        frame.left = d.Left;
        frame.top = d.Top;
        frame.width = d.Width;
        frame.height = d.Height;
        frame.local_palette = d.ColorMap != nullptr;
        frame.palette = frame.local_palette ? palette_of(d.ColorMap) : global_;
        frame.has_control = has_control;
        frame.control = control;

        // Even when skipped, the code blocks must be read through so that giflib stands at the
        // next record.
        if (!with_pixels || frame.zero_size()) {
            // Skip the compressed data without decoding it.
            int code_size = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif, &code_size, &block) == GIF_ERROR)
                return fail(gif_error_text(gif->Error));
            while (block)
                if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                    return fail(gif_error_text(gif->Error));
            return true;
        }

        // The data left in the file bounds how many pixels a frame can really hold.
        // This keeps a small damaged file from claiming a 65,535 x 65,535 frame.
        const std::size_t pixels = std::size_t(frame.width) * std::size_t(frame.height);
        // The Bitmap limit caps the allocation independently of the data check.
        if (!gif_size_plausible(double(pixels), src_->left()) || pixels > Bitmap::kMaxBytes)
            return fail(QStringLiteral("GIF frame larger than its data"));
        try {
            frame.pixels.assign(pixels, 0);
        } catch (const std::bad_alloc&) {
            return fail(QStringLiteral("out of memory"));
        }
        const int w = frame.width;
        // Each row is written to its own slot, so rows read in interlaced order still land in
        // display order.
        auto read_row = [&](int y) {
            return DGifGetLine(gif, frame.pixels.data() + std::size_t(y) * std::size_t(w), w) != GIF_ERROR;
        };
        // The four passes cover every row once; height 10 reads rows 0,8 then 4 then 2,6 then
        // 1,3,5,7,9.
        if (d.Interlace) {
            static const int kStart[4] = {0, 4, 2, 1};
            static const int kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < frame.height; y += kStep[pass])
                    if (!read_row(y))
                        return fail(gif_error_text(gif->Error));
        } else {
            for (int y = 0; y < frame.height; ++y)
                if (!read_row(y))
                    return fail(gif_error_text(gif->Error));
        }
        return true;
    }
}

GifReadResult read_gif_animation(const QByteArray& file)
{
    GifReadResult r;
    GifReader reader;
    if (!reader.open(file)) {
        r.error = reader.error();
        return r;
    }
    GifAnimation& a = r.animation;
    a.screen_width = reader.screen_width();
    a.screen_height = reader.screen_height();
    a.has_global_palette = reader.has_global_palette();
    a.global_palette = reader.global_palette();
    a.background_index = reader.background_index();
    std::size_t total = 0;
    GifFrame f;
    // The total is checked before the frame is kept; when it is exceeded, the frames gathered so
    // far are returned together with the error.
    while (reader.next(f)) {
        total += f.pixels.size();
        if (total > kMaxAnimationBytes) {
            r.error = QStringLiteral("GIF animation too large");
            return r;
        }
        try {
            a.frames.push_back(std::move(f));
        } catch (const std::bad_alloc&) {
            r.error = QStringLiteral("out of memory");
            return r;
        }
    }
    // next returns false both at the end and on failure; only a recorded error tells them apart.
    if (!reader.error().isEmpty())
        r.error = reader.error();
    // Read after the last frame, so a looping extension found after the first frame still counts.
    a.loop_count = reader.loop_count();
    return r;
}

// Counts every image, zero-size ones included, but measures the extent only from frames with an
// area; the error is copied even when empty.
GifSummary scan_gif(const QByteArray& file)
{
    GifSummary s;
    GifReader reader;
    if (!reader.open(file)) {
        s.error = reader.error();
        return s;
    }
    s.screen_width = reader.screen_width();
    s.screen_height = reader.screen_height();
    GifFrame f;
    while (reader.next(f, false)) {
        ++s.frame_count;
        if (!f.zero_size()) {
            s.max_right = std::max(s.max_right, f.left + f.width);
            s.max_bottom = std::max(s.max_bottom, f.top + f.height);
        }
    }
    s.error = reader.error();
    return s;
}

// On allocation failure both bitmaps are emptied, and draw then refuses every frame because the
// canvas is empty.
bool GifCompositor::reset(int width, int height)
{
    first_ = true;
    disposal_in_force_ = kDisposeNone;
    if (!canvas_.reset(width, height, PixelFormat::Bit24) ||
        !coverage_.reset(width, height, PixelFormat::Bit8)) {
        canvas_ = Bitmap();
        coverage_ = Bitmap();
        return false;
    }
    clear();
    return true;
}

// White is 255 in all three channels; coverage 0 means nothing drawn since this fill.
void GifCompositor::clear()
{
    std::fill(canvas_.data(), canvas_.data() + canvas_.size_bytes(), std::uint8_t(255));
    std::fill(coverage_.data(), coverage_.data() + coverage_.size_bytes(), std::uint8_t(0));
}

bool GifCompositor::draw(const GifFrame& f)
{
    if (canvas_.empty() || f.zero_size() || f.palette.empty())
        return false;
    if (f.pixels.size() < std::size_t(f.width) * std::size_t(f.height))
        return false;
    // The disposal applied is that of the frame drawn before, or for the first frame its own.
    // Frames A (disposal 2) then B (disposal 1): drawing A clears and leaves 2 in force, so
    // drawing B clears again and leaves 1 in force.
    if (first_)
        disposal_in_force_ = f.disposal();
    first_ = false;
    if (disposal_in_force_ == kDisposeBackground)
        clear();
    disposal_in_force_ = f.disposal();

    // Colours by index, and which indices are left out; indices beyond the
    // table draw black.
    std::array<std::uint8_t, 256 * 3> bgr{};
    std::array<bool, 256> skip{};
    // Entries are stored blue, green, red, the byte order the 24-bit canvas rows are written in.
    for (std::size_t i = 0; i < f.palette.size() && i < 256; ++i) {
        bgr[3 * i] = f.palette[i].b;
        bgr[3 * i + 1] = f.palette[i].g;
        bgr[3 * i + 2] = f.palette[i].r;
    }
    if (f.has_control && f.control.transparent && f.control.transparent_index >= 0 &&
        f.control.transparent_index < 256)
        skip[std::size_t(f.control.transparent_index)] = true;

    // The part of the frame that lies on the canvas (64-bit sums: left + width
    // can exceed the int range only in theory, but the cost is nothing).
    const long long x0 = std::max<long long>(0, f.left);
    const long long y0 = std::max<long long>(0, f.top);
    const long long x1 = std::min<long long>(canvas_.width(), (long long)f.left + f.width);
    const long long y1 = std::min<long long>(canvas_.height(), (long long)f.top + f.height);
    // Source column is x - left. Left -5, width 20, canvas width 10: x runs 0..9 and reads source
    // columns 5..14.
    for (long long y = y0; y < y1; ++y) {
        const std::uint8_t* s = f.pixels.data() + std::size_t(y - f.top) * std::size_t(f.width);
        std::uint8_t* d = canvas_.row(int(y));
        std::uint8_t* c = coverage_.row(int(y));
        for (long long x = x0; x < x1; ++x) {
            const std::uint8_t idx = s[x - f.left];
            if (skip[idx])
                continue;
            d[3 * x] = bgr[3 * idx];
            d[3 * x + 1] = bgr[3 * idx + 1];
            d[3 * x + 2] = bgr[3 * idx + 2];
            // Coverage is set only where a pixel was actually painted, not for transparent or
            // clipped ones.
            c[x] = 1;
        }
    }
    return true;
}

Bitmap to_palette_exact(const Bitmap& src, const Palette& palette)
{
    // The nearest-colour mapping gives a colour of the palette its own entry.
    return map_nearest(src, palette);
}

}  // namespace lumtrex
