/*
 * Builds GIF89a bytes from RawFrame descriptions and reads GIF bytes back into a flat list of
 * blocks. raw_gif writes the header and logical screen and an optional global table. It then
 * writes an optional NETSCAPE looping block, and for each frame an optional control block, the
 * image descriptor, an optional local table and LZW data from put_lzw, ending with the trailer.
 * parse_gif_blocks walks that same structure without decoding pixels, turning each extension or
 * image into a GifItem, and sets ok only when it reaches the trailer. ParsedGif's queries then
 * look items up by kind or by image position.
 */
#include "tests/imaging/animation/gif_test_util.h"

namespace lumtrex::test {

namespace {

// Little-endian, low byte first; values wider than 16 bits lose their high bits, so 65536 + 25 is
// written as 25.
void put16(QByteArray& b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

// Smallest bit count of at least 1 whose power of two holds every entry: 4 entries give 2, 5 give
// 3, 0 or 1 give 1; the GIF size field stores this minus 1.
int table_bits(const Palette& p)
{
    int bits = 1;
    while ((1 << bits) < int(p.size()))
        ++bits;
    return bits;
}

void put_table(QByteArray& b, const Palette& p)
{
    // Tables are padded to the full power of two with Rgb{}, so a 3-entry palette is stored as 4
    // entries.
    const int n = 1 << table_bits(p);
    for (int i = 0; i < n; ++i) {
        const Rgb c = i < int(p.size()) ? p[std::size_t(i)] : Rgb{};
        b.append(char(c.r));
        b.append(char(c.g));
        b.append(char(c.b));
    }
}

// 9-bit codes with minimum code size 8: clear, up to 200 pixels, clear, ..., end.
void put_lzw(QByteArray& b, const std::vector<std::uint8_t>& pixels)
{
    // Each pixel is sent as its own literal code, never a dictionary code; a clear every 200
    // pixels keeps the decoder's dictionary, which starts at 258, below 512 entries, so the code
    // width never grows past 9 bits.
    QByteArray bytes;
    std::uint32_t acc = 0;
    int nbits = 0;
    // Codes are packed least significant bit first, and whole bytes are moved out at once, so at
    // most 7 bits stay pending.
    auto code = [&](int c) {
        acc |= std::uint32_t(c) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            bytes.append(char(acc & 0xff));
            acc >>= 8;
            nbits -= 8;
        }
    };
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 200 == 0)
            code(256);
        code(pixels[i]);
    }
    // An empty frame still gets a clear code before the end code.
    if (pixels.empty())
        code(256);
    code(257);
    // The last partial byte goes out with its unused high bits zero.
    if (nbits > 0)
        bytes.append(char(acc & 0xff));
    b.append(char(8));
    // The code bytes go out as sub-blocks of at most 255 bytes, each led by its length; the zero
    // byte after the loop ends the data.
    for (int pos = 0; pos < bytes.size(); pos += 255) {
        const int n = std::min<int>(255, int(bytes.size()) - pos);
        b.append(char(n));
        b.append(bytes.mid(pos, n));
    }
    b.append(char(0));
}

}  // namespace

RawFrame solid_frame(int left, int top, int w, int h, std::uint8_t index)
{
    RawFrame f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    // Zero width or height leaves the pixel list empty.
    f.pixels.assign(std::size_t(w) * std::size_t(h), index);
    return f;
}

QByteArray raw_gif(int screen_w, int screen_h, const Palette& global, const std::vector<RawFrame>& frames,
                   std::optional<int> loop)
{
    QByteArray b("GIF89a");
    put16(b, screen_w);
    put16(b, screen_h);
    // Packed screen field: 0x80 marks a global table, 0x70 sets the colour resolution bits all on,
    // and the low three bits hold table_bits - 1; the next two bytes are background index 0 and no
    // aspect ratio.
    b.append(char(global.empty() ? 0x70 : 0xf0 | (table_bits(global) - 1)));
    b.append(char(0));
    b.append(char(0));
    if (!global.empty())
        put_table(b, global);
    if (loop) {
        // Application block: introducer, label 0xff, block size 11, the id NETSCAPE2.0, then a
        // 3-byte sub-block whose first byte is 1; 16 bytes in all before the loop count.
        b.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        put16(b, *loop);
        b.append(char(0));
    }
    for (const RawFrame& f : frames) {
        if (f.gce) {
            // Control block: 4 data bytes holding disposal in bits 2 to 4 and the transparency
            // flag in bit 0, the delay and the transparent index, then a zero terminator.
            b.append("\x21\xf9\x04", 3);
            b.append(char(((f.disposal & 7) << 2) | (f.transparent ? 1 : 0)));
            put16(b, f.delay);
            b.append(char(f.transparent_index));
            b.append(char(0));
        }
        b.append(char(0x2c));
        put16(b, f.left);
        put16(b, f.top);
        put16(b, f.width);
        put16(b, f.height);
        // 0x80 marks a local table with its size in the low bits; 0x40 marks interlacing.
        b.append(char((f.local.empty() ? 0 : 0x80 | (table_bits(f.local) - 1)) | (f.interlaced ? 0x40 : 0)));
        if (!f.local.empty())
            put_table(b, f.local);
        std::vector<std::uint8_t> order;
        // Display-order rows are regrouped into the four interlace passes: every 8th row from 0,
        // every 8th from 4, every 4th from 2, every 2nd from 1; a 4-row frame is stored as rows 0,
        // 2, 1, 3.
        if (f.interlaced) {
            static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < f.height; y += kStep[pass])
                    order.insert(order.end(), f.pixels.begin() + std::ptrdiff_t(y) * f.width,
                                 f.pixels.begin() + std::ptrdiff_t(y + 1) * f.width);
        } else {
            order = f.pixels;
        }
        put_lzw(b, order);
    }
    b.append(char(0x3b));
    return b;
}

int ParsedGif::count(GifItem::Kind k) const
{
    int n = 0;
    for (const auto& i : items)
        n += i.kind == k;
    return n;
}

// Collects non-image items and drops them at each image passed: items [App, Control, Image,
// Control, Image] give [App, Control] for 0, [Control] for 1 and an empty list for 2, the same as
// an image with nothing before it.
std::vector<GifItem> ParsedGif::before_image(int n) const
{
    std::vector<GifItem> out;
    int seen = 0;
    for (const auto& i : items) {
        if (i.kind == GifItem::Image) {
            if (seen++ == n)
                return out;
            out.clear();
            continue;
        }
        out.push_back(i);
    }
    return {};
}

// Points into items, so it lives only as long as this ParsedGif; nullptr when there are n or fewer
// images.
const GifItem* ParsedGif::image(int n) const
{
    for (const auto& i : items)
        if (i.kind == GifItem::Image && n-- == 0)
            return &i;
    return nullptr;
}

// Any truncation or unknown block returns early with ok false, keeping the items parsed so far.
ParsedGif parse_gif_blocks(const QByteArray& file)
{
    ParsedGif g;
    const auto* d = reinterpret_cast<const std::uint8_t*>(file.constData());
    const int size = int(file.size());
    int pos = 0;
    auto need = [&](int n) { return pos + n <= size; };
    auto u16 = [&](int at) { return d[at] | (d[at + 1] << 8); };
    // Reads the whole stored table of 2^(bits+1) entries, padding included.
    auto table = [&](int bits, Palette& p) {
        const int n = 1 << (bits + 1);
        if (!need(3 * n))
            return false;
        for (int i = 0; i < n; ++i, pos += 3)
            p.push_back({d[pos], d[pos + 1], d[pos + 2]});
        return true;
    };
    // Reads length-prefixed sub-blocks up to the zero terminator, keeping their data only when out
    // is given; false if the bytes end first.
    auto sub_blocks = [&](std::vector<QByteArray>* out) {
        for (;;) {
            if (!need(1))
                return false;
            const int n = d[pos++];
            if (n == 0)
                return true;
            if (!need(n))
                return false;
            if (out)
                out->push_back(file.mid(pos, n));
            pos += n;
        }
    };
    // 13-byte header: 6-byte signature, screen width and height, packed flags, background index,
    // aspect ratio.
    if (!need(13))
        return g;
    g.version = file.left(6).toStdString();
    g.screen_w = u16(6);
    g.screen_h = u16(8);
    const int flags = d[10];
    pos = 13;
    g.has_global = flags & 0x80;
    if (g.has_global && !table(flags & 7, g.global))
        return g;
    while (need(1)) {
        const int intro = d[pos++];
        if (intro == 0x3b) {
            g.ok = true;
            return g;
        }
        GifItem item;
        if (intro == 0x21) {
            if (!need(1))
                return g;
            const int label = d[pos++];
            std::vector<QByteArray> blocks;
            if (!sub_blocks(&blocks))
                return g;
            // Any extension not matched by these two branches is still recorded, with the default
            // OtherExtension kind.
            if (label == 0xf9 && !blocks.empty() && blocks[0].size() >= 4) {
                item.kind = GifItem::Control;
                const auto* b = reinterpret_cast<const std::uint8_t*>(blocks[0].constData());
                item.packed = b[0];
                item.delay = b[1] | (b[2] << 8);
                item.transparent_index = b[3];
            } else if (label == 0xff && !blocks.empty()) {
                item.kind = GifItem::Application;
                item.app_id = blocks[0].toStdString();
                // The loop count is read only from a second sub-block of at least 3 bytes starting
                // with 1.
                if (blocks.size() > 1 && blocks[1].size() >= 3 && blocks[1][0] == 1)
                    item.loop = std::uint8_t(blocks[1][1]) | (std::uint8_t(blocks[1][2]) << 8);
            }
        } else if (intro == 0x2c) {
            if (!need(9))
                return g;
            item.kind = GifItem::Image;
            item.left = u16(pos);
            item.top = u16(pos + 2);
            item.width = u16(pos + 4);
            item.height = u16(pos + 6);
            const int f = d[pos + 8];
            pos += 9;
            item.has_local = f & 0x80;
            if (item.has_local && !table(f & 7, item.local))
                return g;
            if (!need(1))
                return g;
            // The image data itself is skipped, not decoded.
            ++pos;  // LZW minimum code size
            if (!sub_blocks(nullptr))
                return g;
        } else {
            return g;
        }
        g.items.push_back(item);
    }
    // The bytes ran out before the trailer, so ok stays false.
    return g;
}

}  // namespace lumtrex::test
