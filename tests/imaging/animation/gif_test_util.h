// GIF files for the animation tests, built and taken apart without giflib and
// without the program's own writer, so that both sides are checked independently.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace lumtrex::test {

struct RawFrame {
    int left = 0, top = 0, width = 0, height = 0;
    Palette local;  // no local table when empty
    bool gce = false;
    int delay = 0, disposal = 0;
    bool transparent = false;
    int transparent_index = 0;
    bool interlaced = false;
    std::vector<std::uint8_t> pixels;  // width * height indices, display order
};

// A GIF89a file: logical screen, global table (none when empty), optional looping
// extension, the frames. The image data is LZW coded with a clear code every 200
// pixels, which any decoder reads.
QByteArray raw_gif(int screen_w, int screen_h, const Palette& global, const std::vector<RawFrame>& frames,
                   std::optional<int> loop = std::nullopt);
// A frame of one colour index.
RawFrame solid_frame(int left, int top, int w, int h, std::uint8_t index);

// The block structure of a GIF file.
struct GifItem {
    enum Kind { Application, Control, Image, OtherExtension } kind = OtherExtension;
    std::string app_id;       // Application
    int loop = -1;            // Application "NETSCAPE2.0": the loop count
    int packed = 0, delay = 0, transparent_index = 0;  // Control
    int left = 0, top = 0, width = 0, height = 0;      // Image
    bool has_local = false;
    Palette local;            // Image: the whole local table as stored
};
struct ParsedGif {
    bool ok = false;
    std::string version;
    int screen_w = 0, screen_h = 0;
    bool has_global = false;
    Palette global;
    std::vector<GifItem> items;
    int count(GifItem::Kind k) const;
    // The items before the image with index `n` (0-based), back to the previous image.
    std::vector<GifItem> before_image(int n) const;
    const GifItem* image(int n) const;
};
ParsedGif parse_gif_blocks(const QByteArray& file);

}  // namespace lumtrex::test
