// Animated GIF model, reading through giflib, and the compositor that draws the
// frames one after another the way the program shows an animation.
//
// The same model describes what the writer (gif_writer.h) puts into a file, so a
// file read back compares field by field with what was written.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumtrex {

// Disposal methods of the graphic control extension.
enum GifDisposal : int {
    kDisposeNone = 0,        // not specified
    kDisposeLeave = 1,       // leave in place
    kDisposeBackground = 2,  // restore to background
    kDisposePrevious = 3,    // restore to previous
};

// Graphic control data of one frame.
struct GifControl {
    int delay = 0;  // hundredths of a second, 0..65535
    int disposal = kDisposeNone;
    bool user_input = false;
    bool transparent = false;
    int transparent_index = 0;

    bool operator==(const GifControl& o) const
    {
        return delay == o.delay && disposal == o.disposal && user_input == o.user_input &&
               transparent == o.transparent && transparent_index == o.transparent_index;
    }
};

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // True when the frame carries its own colour table; `palette` then holds it.
    // Otherwise `palette` is the global table (empty when the file has none).
    bool local_palette = false;
    Palette palette;
    // width x height palette indices, top row first (interlaced frames already
    // put in display order). Empty when pixels were not asked for or the frame
    // has zero size.
    std::vector<std::uint8_t> pixels;
    bool has_control = false;  // a graphic control extension came before the frame
    GifControl control;

    bool zero_size() const { return width <= 0 || height <= 0; }
    int disposal() const { return has_control ? control.disposal : kDisposeNone; }
    // True for a pixel the frame leaves out.
    bool is_transparent(std::uint8_t index) const
    {
        return has_control && control.transparent && index == control.transparent_index;
    }
};

struct GifAnimation {
    int screen_width = 0;
    int screen_height = 0;
    bool has_global_palette = false;
    Palette global_palette;
    int background_index = 0;
    // Loop count of the "NETSCAPE2.0" extension (0 = for ever); none when absent.
    std::optional<int> loop_count;
    std::vector<GifFrame> frames;
};

// Reads a GIF frame by frame, so that a long animation need not be held whole.
// Every failure gives an error text; nothing is thrown. A file whose trailer is
// missing after a complete frame ends there without error; a frame cut short is
// an error.
class GifReader {
public:
    GifReader();
    ~GifReader();
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    // Reads the header, the logical screen and the global colour table.
    bool open(const QByteArray& file);
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    bool has_global_palette() const { return has_global_; }
    const Palette& global_palette() const { return global_; }
    int background_index() const { return background_; }
    // The looping extension, once read (it comes before the frame it is attached to).
    std::optional<int> loop_count() const { return loop_; }

    // The next frame with the extensions before it. Pixels are decoded when
    // `with_pixels`; otherwise the compressed data is only skipped. False at the
    // end of the file and on failure (error() tells which).
    bool next(GifFrame& frame, bool with_pixels = true);
    const QString& error() const { return error_; }

    struct Source;  // the bytes being read and the read position (giflib's input)

private:
    bool fail(const QString& why);
    std::unique_ptr<Source> src_;
    void* gif_ = nullptr;  // GifFileType*
    int screen_width_ = 0;
    int screen_height_ = 0;
    bool has_global_ = false;
    Palette global_;
    int background_ = 0;
    std::optional<int> loop_;
    bool done_ = false;
    QString error_;
};

// Largest total of decoded frame pixels read_gif_animation keeps in memory.
constexpr std::size_t kMaxAnimationBytes = std::size_t(1) << 30;

struct GifReadResult {
    GifAnimation animation;
    QString error;  // empty on success
    bool ok() const { return error.isEmpty(); }
};

// The whole animation with the pixels of every frame (refused beyond kMaxAnimationBytes).
GifReadResult read_gif_animation(const QByteArray& file);

// What a pass over the file without decoding pixels tells.
struct GifSummary {
    int frame_count = 0;  // every image of the file, zero-size ones included
    int screen_width = 0;
    int screen_height = 0;
    int max_right = 0;   // largest left + width of the frames
    int max_bottom = 0;  // largest top + height
    QString error;
    bool ok() const { return error.isEmpty(); }
    // The canvas an animation is drawn on: the logical screen, or the frames'
    // extent when the file gives no screen size.
    int canvas_width() const { return screen_width > 0 ? screen_width : max_right; }
    int canvas_height() const { return screen_height > 0 ? screen_height : max_bottom; }
};
GifSummary scan_gif(const QByteArray& file);

// Draws frames one after another onto a 24-bit canvas of the screen's size:
// the canvas starts white; when the frame drawn before (for the first frame, the
// frame itself) has disposal 2 the canvas is filled white again, every other
// disposal (3 included) leaves it; a frame's transparent pixels leave the canvas,
// and what was drawn before keeps its colours. Parts outside the canvas are cut
// off. Alongside, a coverage mask records which canvas pixels some frame has
// drawn since the last white fill.
class GifCompositor {
public:
    // A white canvas; false when the size is invalid or too large.
    bool reset(int width, int height);
    // Draws the next frame. False, and the canvas left alone, for a frame that is
    // skipped: zero width or height, or no colour table at all.
    bool draw(const GifFrame& frame);
    const Bitmap& canvas() const { return canvas_; }
    // 8 bits per pixel: 1 where a frame has drawn since the last white fill, else 0.
    const Bitmap& coverage() const { return coverage_; }

private:
    void clear();
    Bitmap canvas_;
    Bitmap coverage_;
    bool first_ = true;
    int disposal_in_force_ = kDisposeNone;
};

// A true-colour picture put into 8 bits with the given palette (at most 256
// entries): a colour found in the palette takes its first entry, any other colour
// the nearest entry. Empty on failure.
Bitmap to_palette_exact(const Bitmap& src, const Palette& palette);

}  // namespace lumtrex
