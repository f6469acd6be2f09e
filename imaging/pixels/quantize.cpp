/*
 * Reduces true-colour pictures to at most 256 palette colours for 8-bit and GIF output.
 * for_each_pixel is the single pixel source: it yields red, green and blue row by row, raising
 * other formats to 24 bits first, and feeds the octree and the nearest mapping. dither_fs reads
 * rows itself, in the same byte layout. reduce_for_gif picks a palette with gif_palette, then
 * either maps each pixel to its nearest entry or diffuses the error with dither_fs. Both writers
 * refuse palettes above 256 entries, since an index must fit one byte.
 */
#include "imaging/pixels/quantize.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumtrex {

namespace {

// Calls f(r, g, b) for every pixel of the picture, rows top first. True-colour rows
// are read directly; other formats go through a 24-bit copy.
template <typename F>
bool for_each_pixel(const Bitmap& src, F&& f)
{
    // Empty input yields no calls and false; no caller here checks the result.
    if (src.empty())
        return false;
    if (src.format() != PixelFormat::Bit24 && src.format() != PixelFormat::Bit32) {
        const Bitmap raised = to_24(src);
        if (raised.empty())
            return false;
        return for_each_pixel(raised, f);
    }
    const int n = src.format() == PixelFormat::Bit24 ? 3 : 4;
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* p = src.row(y);
        // Bytes are stored blue, green, red; a 32-bit pixel's fourth byte is skipped.
        for (int x = 0; x < w; ++x, p += n)
            f(p[2], p[1], p[0]);
    }
    return true;
}

// The octree of the Gervautz-Purgathofer quantizer. Nodes live in one vector and
// refer to each other by index; merged children go to a free list for reuse, so a
// large photo needs no allocation per pixel.
class Octree {
public:
    // A limit of zero or less still keeps one leaf. The root is depth 0 and sits in the first
    // reducible list.
    explicit Octree(int max_leaves) : max_leaves_(std::max(1, max_leaves))
    {
        heads_.fill(kNone);
        root_ = make_node(0);
    }

    void add(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // Runs of one colour are common; they land on the same leaf as long as no
        // reduction has changed the tree since.
        const std::uint32_t key = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        std::int32_t leaf;
        // The cache is reset after every reduction, so the cached leaf is never a freed node.
        if (key == last_key_ && last_leaf_ != kNone) {
            leaf = last_leaf_;
        } else {
            leaf = root_;
            for (int d = 0; d < 8 && !nodes_[std::size_t(leaf)].leaf; ++d) {
                const int shift = 7 - d;
                // Bit 7 - d of each channel picks one of eight children: r=255, g=0, b=128 at
                // depth 0 gives 4 + 0 + 1 = 5. The walk stops early at a node already merged into
                // a leaf.
                const int idx = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
                std::int32_t c = nodes_[std::size_t(leaf)].child[idx];
                if (c == kNone) {
                    c = make_node(d + 1);  // may move nodes_: index again below
                    nodes_[std::size_t(leaf)].child[idx] = c;
                }
                leaf = c;
            }
        }
        Node& n = nodes_[std::size_t(leaf)];
        n.r += r;
        n.g += g;
        n.b += b;
        ++n.count;
        last_key_ = key;
        last_leaf_ = leaf;
        // Merging a node with a single child leaves the count unchanged, so the loop may reduce
        // several nodes. It stops once no reducible node is left.
        if (leaves_ > max_leaves_) {
            while (leaves_ > max_leaves_ && reduce()) {
            }
            last_leaf_ = kNone;
        }
    }

    Palette palette() const
    {
        Palette p;
        collect(root_, p);
        return p;
    }

private:
    static constexpr std::int32_t kNone = -1;

    struct Node {
        std::int32_t child[8];
        std::int32_t next;  // next node of the same depth's reducible list, or the free list
        bool leaf;
        std::uint64_t r, g, b, count;
    };

    std::int32_t make_node(int depth)
    {
        std::int32_t i;
        // Merged children are reused before the vector grows, so its size stays near the tree's
        // peak.
        if (free_ != kNone) {
            i = free_;
            free_ = nodes_[std::size_t(i)].next;
        } else {
            i = std::int32_t(nodes_.size());
            nodes_.emplace_back();
        }
        Node& n = nodes_[std::size_t(i)];
        std::fill(std::begin(n.child), std::end(n.child), kNone);
        n.r = n.g = n.b = n.count = 0;
        n.next = kNone;
        // Only depth-8 nodes start as leaves; shallower nodes become leaves only through reduce.
        n.leaf = depth == 8;
        if (n.leaf) {
            ++leaves_;
        } else {
            // New interior nodes go to the front of their depth's list.
            n.next = heads_[std::size_t(depth)];
            heads_[std::size_t(depth)] = i;
        }
        return i;
    }

    // Merges the children of the first node of the deepest non-empty list into it.
    // Its children are all leaves: any interior child would sit in a deeper list.
    bool reduce()
    {
        int d = 7;
        // Searching from depth 7 upwards merges the node whose children differ only in the lowest
        // bits taken so far.
        while (d >= 0 && heads_[std::size_t(d)] == kNone)
            --d;
        if (d < 0)
            return false;
        const std::int32_t i = heads_[std::size_t(d)];
        heads_[std::size_t(d)] = nodes_[std::size_t(i)].next;
        Node& n = nodes_[std::size_t(i)];
        for (std::int32_t& c : n.child) {
            if (c == kNone)
                continue;
            Node& k = nodes_[std::size_t(c)];
            n.r += k.r;
            n.g += k.g;
            n.b += k.b;
            n.count += k.count;
            k.next = free_;
            free_ = c;
            c = kNone;
            // Each child leaf is removed and the node itself becomes one leaf, so k children lower
            // the count by k - 1.
            --leaves_;
        }
        n.leaf = true;
        n.next = kNone;
        ++leaves_;
        return true;
    }

    void collect(std::int32_t i, Palette& p) const
    {
        const Node& n = nodes_[std::size_t(i)];
        if (n.leaf) {
            // Averages truncate: red sums of 10, 11 and 11 over three pixels give 10. Children are
            // visited 0 to 7, so palette order follows the tree.
            if (n.count > 0)
                p.push_back({std::uint8_t(n.r / n.count), std::uint8_t(n.g / n.count),
                             std::uint8_t(n.b / n.count)});
            return;
        }
        for (std::int32_t c : n.child)
            if (c != kNone)
                collect(c, p);
    }

    int max_leaves_;
    int leaves_ = 0;
    std::vector<Node> nodes_;
    std::array<std::int32_t, 8> heads_{};
    std::int32_t free_ = kNone;
    std::int32_t root_ = kNone;
    std::uint32_t last_key_ = 0;
    std::int32_t last_leaf_ = kNone;
};

int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

Palette octree_palette(const Bitmap& src, int max_colours)
{
    if (src.empty())
        return {};
    Octree tree(max_colours);
    for_each_pixel(src, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) { tree.add(r, g, b); });
    return tree.palette();
}

const std::array<Rgb, 20>& static_system_colours()
{
    static const std::array<Rgb, 20> colours = {{
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    }};
    return colours;
}

Palette system_palette(const Bitmap& src)
{
    const auto& sys = static_system_colours();
    Palette quantized = octree_palette(src, 236);
    // The palette is always exactly 10 + 236 + 10 = 256 entries, so the trailing system colours
    // land at 246-255 however few colours the picture has.
    quantized.resize(236);  // short palettes are padded with black
    Palette p(sys.begin(), sys.begin() + 10);
    p.insert(p.end(), quantized.begin(), quantized.end());
    p.insert(p.end(), sys.begin() + 10, sys.end());
    return p;
}

Palette web_palette()
{
    Palette p;
    p.reserve(216);
    // Red is the outer loop: entry 215 is (255, 255, 255) and entry 36 is (51, 0, 0).
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                p.push_back({std::uint8_t(51 * i), std::uint8_t(51 * j), std::uint8_t(51 * k)});
    return p;
}

Bitmap map_nearest(const Bitmap& src, const Palette& palette)
{
    Bitmap out;
    // An 8-bit index cannot address more than 256 entries.
    if (src.empty() || palette.empty() || palette.size() > 256 ||
        !out.reset_for_overwrite(src.width(), src.height(), PixelFormat::Bit8))
        return {};
    out.set_palette(palette);
    NearestMapper mapper(palette);
    const int w = src.width();
    // x and y follow for_each_pixel's row-by-row order to place each index.
    int x = 0, y = 0;
    for_each_pixel(src, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        out.row(y)[x] = std::uint8_t(mapper.map({r, g, b}));
        if (++x == w) {
            x = 0;
            ++y;
        }
    });
    return out;
}

Bitmap dither_fs(const Bitmap& src, const Palette& palette, bool web_levels)
{
    if (src.empty() || palette.empty() || palette.size() > 256)
        return {};
    if (src.format() != PixelFormat::Bit24 && src.format() != PixelFormat::Bit32) {
        const Bitmap raised = to_24(src);
        return raised.empty() ? Bitmap{} : dither_fs(raised, palette, web_levels);
    }
    // The level rule gives indices 0..215 of the web palette; anything shorter is
    // mapped by nearest colour instead.
    const bool levels = web_levels && palette.size() >= 216;
    Bitmap out;
    if (!out.reset_for_overwrite(src.width(), src.height(), PixelFormat::Bit8))
        return {};
    out.set_palette(palette);
    NearestMapper mapper(palette);

    const int w = src.width();
    const int n = src.format() == PixelFormat::Bit24 ? 3 : 4;
    // Error shares in sixteenths, three channels per pixel, with one spare pixel at
    // each end so that shares leaving the picture fall into unused slots.
    std::vector<int> cur(std::size_t(w + 2) * 3, 0), below(std::size_t(w + 2) * 3, 0);
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* s = src.row(y);
        std::uint8_t* d = out.row(y);
        // Serpentine order: even rows run left to right and odd rows right to left. The direction
        // also flips which neighbours count as ahead and behind.
        const int dir = (y & 1) ? -1 : 1;
        for (int i = 0, x = dir > 0 ? 0 : w - 1; i < w; ++i, x += dir) {
            const std::uint8_t* p = s + std::size_t(x) * n;
            int v[3] = {p[2], p[1], p[0]};
            // Slot x + 1 holds pixel x; slots 0 and w + 1 absorb the shares that fall off the
            // edges.
            int* acc = &cur[std::size_t(x + 1) * 3];
            // Division truncates towards zero: a sum of 24 adds (24 + 8) / 16 = 2, and a sum of
            // -24 adds (-16) / 16 = -1.
            for (int c = 0; c < 3; ++c)
                v[c] = clamp255(v[c] + (acc[c] + 8) / 16);
            int chosen[3];
            int index;
            if (levels) {
                // Level rule examples: v = 47 gives level 0 and v = 48 gives level 1 (51). v = 255
                // gives 5, so the index stays in 0..215, in web_palette's order.
                const int lr = (v[0] + 3) / 51, lg = (v[1] + 3) / 51, lb = (v[2] + 3) / 51;
                index = 36 * lr + 6 * lg + lb;
                chosen[0] = 51 * lr;
                chosen[1] = 51 * lg;
                chosen[2] = 51 * lb;
            } else {
                index = mapper.map({std::uint8_t(v[0]), std::uint8_t(v[1]), std::uint8_t(v[2])});
                const Rgb q = palette[std::size_t(index)];
                chosen[0] = q.r;
                chosen[1] = q.g;
                chosen[2] = q.b;
            }
            d[x] = std::uint8_t(index);
            int* ahead = &cur[std::size_t(x + 1 + dir) * 3];
            int* behind_below = &below[std::size_t(x + 1 - dir) * 3];
            int* straight_below = &below[std::size_t(x + 1) * 3];
            int* ahead_below = &below[std::size_t(x + 1 + dir) * 3];
            for (int c = 0; c < 3; ++c) {
                // The error is taken from the clamped, corrected value, and the four shares 7 + 3
                // + 5 + 1 make 16 sixteenths.
                const int e = v[c] - chosen[c];
                ahead[c] += 7 * e;
                behind_below[c] += 3 * e;
                straight_below[c] += 5 * e;
                ahead_below[c] += e;
            }
        }
        // The row below becomes the current accumulator, and the old one is cleared to gather the
        // next row's shares.
        cur.swap(below);
        std::fill(below.begin(), below.end(), 0);
    }
    return out;
}

Palette gif_palette(const Bitmap& src, GifPalette option)
{
    switch (option) {
    case GifPalette::System: return system_palette(src);
    case GifPalette::Web: return web_palette();
    case GifPalette::Adaptive:
    // Adaptive and any other value give a 256-colour octree palette.
    default: return octree_palette(src, 256);
    }
}

Bitmap reduce_for_gif(const Bitmap& src, GifPalette option, bool dither)
{
    if (src.empty())
        return {};
    const Palette p = gif_palette(src, option);
    // The web palette is always diffused with the level rule, even when dither is false.
    if (dither || option == GifPalette::Web)
        return dither_fs(src, p, option == GifPalette::Web);
    return map_nearest(src, p);
}

}  // namespace lumtrex
