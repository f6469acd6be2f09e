/*
 * Turns pictures into GIF frames with their own palettes, writes a frame list into memory through
 * giflib, and post-processes a movie-stills animation. add_frame reduces each picture by the
 * writer's palette option, optionally reserving a transparent entry from a coverage mask, and
 * appends the result to the held GifAnimation. encode passes that animation to
 * encode_gif_animation, which checks every frame before it opens giflib and then streams the
 * screen descriptor, extensions, tables and lines. finish_movie_gif runs on a complete animation
 * in three passes whose order matters: one shared table, unchanged pixels merged into
 * transparency, then cropping to the visible rectangle.
 */
#include "imaging/animation/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace lumtrex {

namespace {

// Colour of the transparent entry that reduce_with_transparency adds.
constexpr Rgb kWhite{255, 255, 255};

// The indices of an 8-bit bitmap, row padding dropped.
bool take_indices(const Bitmap& b, std::vector<std::uint8_t>& out)
{
    // A failed allocation is reported as false rather than thrown, like every failing step here,
    // which ends as -1 or false.
    try {
        out.resize(std::size_t(b.width()) * std::size_t(b.height()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Copying width bytes per row gives index y*width+x, the packed layout that GifFrame.pixels
    // has everywhere in this file.
    for (int y = 0; y < b.height(); ++y)
        std::memcpy(out.data() + std::size_t(y) * std::size_t(b.width()), b.row(y), std::size_t(b.width()));
    return true;
}

// A frame whose see-through pixels get one entry of their own. The opaque pixels
// are reduced as the option reduces any frame, with one colour fewer: the
// transparent entry is white (what a reader that ignores transparency shows, and
// what the program's canvas shows there) and is never chosen for an opaque pixel.
bool reduce_with_transparency(const Bitmap& pic, const Bitmap& opaque, GifPalette option, GifFrame& f)
{
    Palette pal;
    int transparent = 0;
    // The picture is diffused against the web palette alone, so its indices never reach the white
    // entry appended after it at index web_palette().size(). That appended entry is the
    // transparent one.
    if (option == GifPalette::Web) {
        const Bitmap d = dither_fs(pic, web_palette(), true);
        if (d.empty() || !take_indices(d, f.pixels))
            return false;
        pal = web_palette();
        transparent = int(pal.size());
        pal.push_back(kWhite);
    } else {
        Palette opaque_pal;
        int split = 0;  // opaque entries from here on move up by one
        // Layout: the first 10 system colours, then 235 picture colours at 10-244, then the
        // remaining system colours. Inserting white at 245 later moves those trailing colours up
        // by one.
        if (option == GifPalette::System) {
            // The system colours keep entries 0-9 and 246-255; the transparent
            // entry takes the last place of the picture's own 235 colours.
            const auto& sys = static_system_colours();
            Palette oct = octree_palette(pic, 235);
            // A short octree palette is padded with black, so the split stays at 245 whatever
            // number of colours the picture has.
            oct.resize(235, Rgb{});
            opaque_pal.assign(sys.begin(), sys.begin() + 10);
            opaque_pal.insert(opaque_pal.end(), oct.begin(), oct.end());
            opaque_pal.insert(opaque_pal.end(), sys.begin() + 10, sys.end());
            split = 245;
        } else {
            // Any option other than Web and System: up to 255 picture colours, leaving room for
            // white. An empty result gets one black entry, so map_nearest has something to map to
            // and the transparent entry lands at 1.
            opaque_pal = octree_palette(pic, 255);
            if (opaque_pal.empty())
                opaque_pal.push_back(Rgb{});
            split = int(opaque_pal.size());
        }
        const Bitmap m = map_nearest(pic, opaque_pal);
        if (m.empty() || !take_indices(m, f.pixels))
            return false;
        // Indices at or above split move up to make room for the white inserted at split. For
        // example, with split 245 an opaque pixel mapped to 250 becomes 251, and no opaque pixel
        // ends at 245.
        for (auto& i : f.pixels)
            if (i >= split)
                ++i;
        pal = opaque_pal;
        pal.insert(pal.begin() + split, kWhite);
        transparent = split;
    }
    const int w = pic.width();
    // See-through pixels are overwritten only here, so their colours still took part in building
    // the palette. The mask is indexed with pic's width, which add_frame has checked equals the
    // mask's own width.
    for (int y = 0; y < pic.height(); ++y) {
        const std::uint8_t* o = opaque.row(y);
        std::uint8_t* p = f.pixels.data() + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x)
            if (!o[x])
                p[x] = std::uint8_t(transparent);
    }
    f.palette = std::move(pal);
    f.control.transparent = true;
    f.control.transparent_index = transparent;
    return true;
}

// Stops at the first zero byte. A mask with no zero lets add_frame take the plain reduction with
// the full palette.
bool any_see_through(const Bitmap& opaque)
{
    for (int y = 0; y < opaque.height(); ++y) {
        const std::uint8_t* o = opaque.row(y);
        for (int x = 0; x < opaque.width(); ++x)
            if (!o[x])
                return true;
    }
    return false;
}

}  // namespace

int GifWriter::add_frame(const Bitmap& picture, const GifControl& control, const Bitmap* opaque)
{
    if (picture.empty())
        return -1;
    Bitmap raised;
    const Bitmap* pic = &picture;
    // Both reductions work on 24-bit pixels, so any other format is converted first. A failed
    // conversion gives -1.
    if (picture.format() != PixelFormat::Bit24) {
        raised = to_24(picture);
        if (raised.empty())
            return -1;
        pic = &raised;
    }
    // The mask is checked against the converted picture: it must be 8-bit and of exactly the same
    // width and height, else -1.
    if (opaque && (opaque->format() != PixelFormat::Bit8 || opaque->width() != pic->width() ||
                   opaque->height() != pic->height()))
        return -1;

    GifFrame f;
    f.width = pic->width();
    f.height = pic->height();
    f.local_palette = true;
    f.has_control = true;
    f.control = control;
    // The delay keeps only its low 16 bits, as the GIF field holds them (65546 becomes 10), and
    // disposal keeps its 3 bits. Transparency is cleared here and set only by
    // reduce_with_transparency.
    f.control.delay = int(std::uint16_t(control.delay));
    f.control.disposal = control.disposal & 7;
    f.control.transparent = false;
    f.control.transparent_index = 0;

    // A mask with no see-through pixel is treated like no mask, so the frame keeps every palette
    // slot for colours.
    if (opaque && any_see_through(*opaque)) {
        if (!reduce_with_transparency(*pic, *opaque, option_, f))
            return -1;
    } else {
        // The 8-bit result carries its own palette, and its indices and palette become the
        // frame's.
        const Bitmap r = reduce_for_gif(*pic, option_, false);
        if (r.empty() || !take_indices(r, f.pixels))
            return -1;
        f.palette = r.palette();
    }
    try {
        anim_.frames.push_back(std::move(f));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Only the first frame appended sets loop_count to 0, which encode_gif_animation writes as the
    // looping extension.
    if (anim_.frames.size() == 1)
        anim_.loop_count = 0;
    return int(anim_.frames.size()) - 1;
}

bool GifWriter::encode(QByteArray& out, QString* error) const { return encode_gif_animation(anim_, out, error); }

int add_gif_frame(GifWriter& gif, const Bitmap& picture, int delay)
{
    GifControl c;
    c.delay = delay;
    return gif.add_frame(picture, c);
}

// Anything toInt rejects, such as empty text or a number with a fraction, falls back to 60. An
// accepted value is passed on as it is.
int gif_delay_from_text(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 60;
}

// ---------------------------------------------------------------------------
// Writing through giflib

namespace {

// giflib output callback: the bytes go to the QByteArray passed to EGifOpen as user data.
// Returning fewer bytes than len tells giflib that the write failed.
int write_to_bytes(GifFileType* gif, const GifByteType* data, int len)
{
    auto* out = static_cast<QByteArray*>(gif->UserData);
    // No exception may cross giflib's C frames: a failed append is a write error.
    try {
        out->append(reinterpret_cast<const char*>(data), len);
    } catch (...) {
        return 0;
    }
    return len;
}

// Frees giflib colour maps through GifFreeMapObject, so each table is released on every early
// return.
struct MapDeleter {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapDeleter>;

// A colour table of the next power of two entries (at least 2), padded with black.
MapPtr make_map(const Palette& p)
{
    // More than 256 entries are ignored and the size rounds up to a power of two from 2. For
    // example, 1 colour gives 2 entries, 3 give 4 and 129 give 256, with black in the padding.
    const int count = std::clamp(int(p.size()), 1, 256);
    int n = 2;
    while (n < count)
        n *= 2;
    std::vector<GifColorType> colours(std::size_t(n), GifColorType{0, 0, 0});
    for (int i = 0; i < count; ++i)
        colours[std::size_t(i)] = {p[std::size_t(i)].r, p[std::size_t(i)].g, p[std::size_t(i)].b};
    // A null map means GifMakeMapObject failed, and callers report that as out of memory.
    return MapPtr(GifMakeMapObject(n, colours.data()));
}

}  // namespace

bool encode_gif_animation(const GifAnimation& anim, QByteArray& out, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // On a failure after EGifOpen, `out` may hold part of a file.
    out.clear();
    if (anim.frames.empty())
        return fail(QStringLiteral("no frame to write"));
    // All frames are checked before giflib is opened, so a bad frame writes nothing. The pixel
    // count must equal width x height exactly. The screen grows to the furthest right and bottom
    // edges; for example, a 10x5 frame at left 3 makes it at least 13 wide.
    int screen_w = 0, screen_h = 0;
    for (const GifFrame& f : anim.frames) {
        if (f.zero_size() || f.left < 0 || f.top < 0 || f.left + f.width > 65535 || f.top + f.height > 65535 ||
            f.pixels.size() != std::size_t(f.width) * std::size_t(f.height))
            return fail(QStringLiteral("frame outside the GIF limits"));
        if (!f.local_palette && !anim.has_global_palette)
            return fail(QStringLiteral("frame without colour table"));
        screen_w = std::max(screen_w, f.left + f.width);
        screen_h = std::max(screen_h, f.top + f.height);
    }

    int err = 0;
    GifFileType* gif = EGifOpen(&out, write_to_bytes, &err);
    if (!gif)
        return fail(QString::fromLatin1(GifErrorString(err)));
    // Every exit after EGifOpen goes through close_with, so the handle is closed exactly once. An
    // earlier error wins over a close error. A close error fails an otherwise good write, since
    // closing writes the end of the file.
    auto close_with = [&](bool ok, const QString& why) {
        int close_err = 0;
        const bool closed = EGifCloseFile(gif, &close_err) == GIF_OK;
        if (ok && !closed)
            return fail(QString::fromLatin1(GifErrorString(close_err)));
        if (!ok)
            return fail(why);
        return true;
    };
    // It reads gif->Error, and it is used as close_with's argument, so it runs before the handle
    // is freed.
    auto gif_err = [&]() { return QString::fromLatin1(GifErrorString(gif->Error)); };

    // Asks for the GIF89a header, which the extensions below need.
    EGifSetGifVersion(gif, true);
    MapPtr global;
    if (anim.has_global_palette) {
        global = make_map(anim.global_palette);
        if (!global)
            return close_with(false, QStringLiteral("out of memory"));
    }
    // Colour resolution is 8. The background index is passed only with a global table; otherwise
    // it is 0.
    if (EGifPutScreenDesc(gif, screen_w, screen_h, 8, anim.has_global_palette ? anim.background_index : 0,
                          global.get()) == GIF_ERROR)
        return close_with(false, gif_err());

    std::vector<GifPixelType> line;
    for (std::size_t i = 0; i < anim.frames.size(); ++i) {
        const GifFrame& f = anim.frames[i];
        // An unset loop_count writes no looping extension. The count follows sub-block id 1 in
        // little-endian order; for example, 300 becomes the bytes 44 and 1.
        if (i == 0 && anim.loop_count) {
            static const char kApp[] = "NETSCAPE2.0";
            const int loops = *anim.loop_count;
            const GifByteType sub[3] = {1, GifByteType(loops & 0xff), GifByteType((loops >> 8) & 0xff)};
            if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, 11, kApp) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, 3, sub) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
                return close_with(false, gif_err());
        }
        if (f.has_control) {
            // Packed byte: disposal in bits 2-4, user input in bit 1, transparency in bit 0, so
            // disposal 2 with transparency gives 9. The delay follows in little-endian order, then
            // the transparent index.
            const int delay = int(std::uint16_t(f.control.delay));
            const GifByteType gce[4] = {
                GifByteType(((f.control.disposal & 7) << 2) | (f.control.user_input ? 2 : 0) |
                            (f.control.transparent ? 1 : 0)),
                GifByteType(delay & 0xff), GifByteType(delay >> 8), GifByteType(f.control.transparent_index)};
            if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_ERROR)
                return close_with(false, gif_err());
        }
        MapPtr local;
        if (f.local_palette) {
            local = make_map(f.palette);
            if (!local)
                return close_with(false, QStringLiteral("out of memory"));
        }
        // Not interlaced: the lines below are written in plain top-to-bottom order.
        if (EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local.get()) == GIF_ERROR)
            return close_with(false, gif_err());
        // giflib masks the indices of the line it is given, so it gets a copy.
        try {
            line.resize(std::size_t(f.width));
        } catch (const std::bad_alloc&) {
            return close_with(false, QStringLiteral("out of memory"));
        }
        for (int y = 0; y < f.height; ++y) {
            std::memcpy(line.data(), f.pixels.data() + std::size_t(y) * std::size_t(f.width), line.size());
            if (EGifPutLine(gif, line.data(), f.width) == GIF_ERROR)
                return close_with(false, gif_err());
        }
    }
    // Even the success path can still fail at close.
    return close_with(true, QString());
}

// ---------------------------------------------------------------------------
// The movie-stills finishing step

namespace {

// Packs a colour into 24 bits, so identical colours from different frame tables share one key.
std::uint32_t key_of(Rgb c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }
// An index past a frame's table reads as black.
Rgb colour_at(const Palette& p, std::uint8_t i) { return i < p.size() ? p[i] : Rgb{}; }
// The only measure of closeness used when a colour is dropped.
int sum_of(Rgb c) { return c.r + c.g + c.b; }

// Returns the index of the transparent entry, -1 when no frame uses transparency.
int make_global_table(GifAnimation& anim)
{
    // Pixel counts per colour, in the order colours are first met.
    std::vector<std::pair<Rgb, std::uint64_t>> hist;
    // Maps a colour key to its position in hist, so each colour is counted once across all frames.
    std::unordered_map<std::uint32_t, std::size_t> where;
    bool any_transparent = false;
    for (const GifFrame& f : anim.frames) {
        // Counts are taken per index of the frame's own table. The transparent index is then
        // zeroed, so see-through pixels add no weight to its colour.
        std::uint64_t counts[256] = {};
        for (std::uint8_t i : f.pixels)
            ++counts[i];
        if (f.has_control && f.control.transparent) {
            any_transparent = true;
            if (f.control.transparent_index >= 0 && f.control.transparent_index < 256)
                counts[f.control.transparent_index] = 0;
        }
        for (int i = 0; i < 256; ++i) {
            if (!counts[i])
                continue;
            const Rgb c = colour_at(f.palette, std::uint8_t(i));
            const auto it = where.find(key_of(c));
            if (it == where.end()) {
                where.emplace(key_of(c), hist.size());
                hist.emplace_back(c, counts[i]);
            } else {
                hist[it->second].second += counts[i];
            }
        }
    }
    // A stable sort keeps first-met order among equal counts, so a tie goes to the colour met in
    // an earlier frame or at a lower index.
    std::stable_sort(hist.begin(), hist.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // One slot is held back for the transparent entry when any frame is transparent.
    const std::size_t keep = std::min(hist.size(), std::size_t(any_transparent ? 255 : 256));

    Palette table;
    std::unordered_map<std::uint32_t, std::uint8_t> index_of;
    for (std::size_t i = 0; i < keep; ++i) {
        table.push_back(hist[i].first);
        index_of.emplace(key_of(hist[i].first), std::uint8_t(i));
    }
    // Each dropped colour goes to the kept colour whose r+g+b is closest, and strict < keeps the
    // first one on ties. For example, sum 30 against kept sums 25 and 40 goes to the colour with
    // sum 25.
    for (std::size_t i = keep; i < hist.size(); ++i) {
        const int s = sum_of(hist[i].first);
        std::size_t best = 0;
        int best_d = 1 << 30;
        for (std::size_t k = 0; k < keep; ++k) {
            const int d = std::abs(sum_of(table[k]) - s);
            if (d < best_d) {
                best_d = d;
                best = k;
            }
        }
        index_of.emplace(key_of(hist[i].first), std::uint8_t(best));
    }
    // The transparent entry is black at index keep. A table left empty still gets one black entry.
    const int transparent = int(table.size());
    if (any_transparent)
        table.push_back(Rgb{});
    if (table.empty())
        table.push_back(Rgb{});

    // Each frame's 256 possible indices are translated once through their colour, and an index
    // whose colour is not in index_of maps to 0. Pixels equal to the frame's transparent index go
    // to the shared transparent entry instead.
    for (GifFrame& f : anim.frames) {
        std::uint8_t map[256];
        for (int i = 0; i < 256; ++i) {
            const auto it = index_of.find(key_of(colour_at(f.palette, std::uint8_t(i))));
            map[i] = it == index_of.end() ? 0 : it->second;
        }
        const bool t = f.has_control && f.control.transparent;
        const int ti = f.control.transparent_index;
        for (auto& i : f.pixels)
            i = (t && i == ti) ? std::uint8_t(transparent) : map[i];
        if (t)
            f.control.transparent_index = transparent;
        // Every frame then carries the same table and has local_palette false, so
        // encode_gif_animation writes only the global table.
        f.local_palette = false;
        f.palette = table;
    }
    anim.has_global_palette = true;
    anim.global_palette = table;
    anim.background_index = 0;
    return any_transparent ? transparent : -1;
}

// Runs from the last frame back to the second, so each frame is compared with the unchanged pixels
// of the frame shown before it. Going forward would compare with pixels already turned
// transparent.
void merge_frames(GifAnimation& anim, int transparent_entry)
{
    auto& frames = anim.frames;
    // The entry a frame without transparency can take: the table's transparent
    // entry when it has one (no visible pixel uses it), else one past the table
    // while the table has fewer than 256 entries, added once when first used.
    const bool has_free = transparent_entry >= 0 || anim.global_palette.size() < 256;
    const int free_index = transparent_entry >= 0 ? transparent_entry : int(anim.global_palette.size());
    bool free_used = false;

    for (std::size_t k = frames.size(); k-- > 1;) {
        std::size_t p = k;
        // p steps back over frames of disposal 3, whose pixels are taken away again before frame k
        // is drawn. For example, with k=4 and frame 3 of disposal 3, frame 4 is compared with
        // frame 2.
        while (p-- > 0 && frames[p].disposal() == kDisposePrevious) {
        }
        // When no earlier frame is found, p wraps past zero and is >= k. A frame cleared to
        // background also leaves the picture under frame k unknown here. In either case frame k is
        // left as it is.
        if (p >= k || frames[p].disposal() == kDisposeBackground || frames[p].disposal() == kDisposePrevious)
            continue;
        GifFrame& f = frames[k];
        const GifFrame& before = frames[p];
        const bool had_transparency = f.has_control && f.control.transparent;
        // A frame without transparency can merge only when a free entry exists.
        if (!had_transparency && !has_free)
            continue;
        const int ti = had_transparency ? f.control.transparent_index : free_index;
        bool merged = false;
        for (int y = 0; y < f.height; ++y) {
            // Coordinates are turned into the earlier frame's own rectangle, and pixels outside
            // the overlap stay as they are.
            const int sy = f.top + y - before.top;
            if (sy < 0 || sy >= before.height)
                continue;
            for (int x = 0; x < f.width; ++x) {
                const int sx = f.left + x - before.left;
                if (sx < 0 || sx >= before.width)
                    continue;
                std::uint8_t& mine = f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)];
                const std::uint8_t theirs = before.pixels[std::size_t(sy) * std::size_t(before.width) + std::size_t(sx)];
                // Pixels already transparent in this frame, or lying over a transparent pixel of
                // the earlier frame, are skipped, because the screen there is not known to show
                // that frame's colour.
                if ((had_transparency && mine == ti) || before.is_transparent(theirs))
                    continue;
                // Colours are compared, not indices, so the test holds even where the frames'
                // tables differ.
                if (colour_at(f.palette, mine) == colour_at(before.palette, theirs)) {
                    mine = std::uint8_t(ti);
                    merged = true;
                }
            }
        }
        // A frame that had no transparency takes the free entry only when some pixel actually
        // merged.
        if (merged && !had_transparency) {
            f.has_control = true;
            f.control.transparent = true;
            f.control.transparent_index = ti;
            free_used = true;
        }
    }
    // The black entry past the table is appended once. Every frame's palette copy is refreshed to
    // match the grown global table.
    if (free_used && transparent_entry < 0) {
        anim.global_palette.push_back(Rgb{});
        for (GifFrame& f : frames)
            f.palette = anim.global_palette;
    }
}

void crop_frames(GifAnimation& anim)
{
    auto& frames = anim.frames;
    // Runs backward, so erasing frame k leaves the frames not yet visited at their indices.
    for (std::size_t k = frames.size(); k-- > 0;) {
        GifFrame& f = frames[k];
        // Only frames with transparency can be cut, since cutting relies on their see-through
        // pixels.
        if (!(f.has_control && f.control.transparent) || f.zero_size())
            continue;
        // The box starts inverted, so any visible pixel shrinks it, and x1 still -1 means none was
        // found.
        int x0 = f.width, y0 = f.height, x1 = -1, y1 = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (!f.is_transparent(f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)])) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) {
            if (k > 0) {
                GifFrame& prev = frames[k - 1];
                prev.has_control = true;
                // prev may have had no control block, and setting has_control makes its delay be
                // written. The removed frame's time moves to prev, capped at 65535.
                prev.control.delay = std::min(65535, prev.control.delay + f.control.delay);
                frames.erase(frames.begin() + std::ptrdiff_t(k));
            } else {
                // Keep the first frame as one see-through pixel.
                f.width = f.height = 1;
                // The frame keeps its left, top and control. Its one pixel uses its own
                // transparent index, which the check above guarantees is in use.
                f.pixels.assign(1, std::uint8_t(f.control.transparent_index));
            }
            continue;
        }
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        // A frame whose visible pixels already fill it is left untouched.
        if (w == f.width && h == f.height)
            continue;
        std::vector<std::uint8_t> cut(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(cut.data() + std::size_t(y) * std::size_t(w),
                        f.pixels.data() + std::size_t(y0 + y) * std::size_t(f.width) + std::size_t(x0), std::size_t(w));
        f.pixels = std::move(cut);
        // Left and top move by the cut offset, so the visible pixels stay in the same place on
        // screen.
        f.left += x0;
        f.top += y0;
        f.width = w;
        f.height = h;
    }
}

}  // namespace

void finish_movie_gif(GifAnimation& anim)
{
    if (anim.frames.empty())
        return;
    // merge_frames needs the shared table and the transparent entry this returns, and crop_frames
    // trims the transparency that merge_frames creates.
    const int transparent_entry = make_global_table(anim);
    merge_frames(anim, transparent_entry);
    crop_frames(anim);
}

}  // namespace lumtrex
