/*
 * Writes small uncompressed SWF movies byte by byte. make_looping_swf emits the header and one
 * group of tags per frame, with define_shape encoding each frame's rectangle at swf_rect in
 * swf_colour. Bit-packed fields go through Bits, which must be aligned before its bytes are taken;
 * u16, u32 and tag write the little-endian byte-level parts.
 */
#include "tests/support/swf_fixture.h"

#include <cstdint>
#include <vector>

namespace lumtrex::test {
namespace {

// Most-significant-bit-first writer for the bit-packed records.
class Bits {
public:
    // Appends the low n bits of value, highest first, emitting each byte once eight bits have
    // gathered.
    void put(uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            cur_ = uint8_t(cur_ << 1 | ((value >> i) & 1u));
            if (++used_ == 8)
                flush();
        }
    }
    // Keeps the low n bits of the two's-complement value; n == 32 needs the full mask, as shifting
    // by 32 is undefined.
    void put_signed(int32_t value, int n) { put(uint32_t(value) & ((n == 32) ? ~0u : ((1u << n) - 1)), n); }
    void align()
    {
        if (used_ > 0) {
            cur_ = uint8_t(cur_ << (8 - used_));
            flush();
        }
    }
    QByteArray& bytes() { return out_; }

private:
    void flush()
    {
        out_.append(char(cur_));
        cur_ = 0;
        used_ = 0;
    }
    QByteArray out_;
    uint8_t cur_ = 0;
    int used_ = 0;
};

// Smallest n whose two's-complement range holds v: 3200 needs 13 bits, range -4096..4095.
int signed_bits(int32_t v)
{
    int n = 1;
    while (v < -(1 << (n - 1)) || v > (1 << (n - 1)) - 1)
        ++n;
    return n;
}

void u16(QByteArray& b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void u32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// A 5-bit width, all four values at that width, then padding: a 160 x 120 stage takes 5 + 4 * 13 =
// 57 bits, so 8 bytes.
void rect(Bits& bits, int x0, int x1, int y0, int y1)
{
    int n = 1;
    for (int v : {x0, x1, y0, y1})
        n = std::max(n, signed_bits(v));
    bits.put(uint32_t(n), 5);
    for (int v : {x0, x1, y0, y1})
        bits.put_signed(v, n);
    bits.align();
}

void tag(QByteArray& out, int code, const QByteArray& body)
{
    // Under 63 bytes the length fits the code word's low 6 bits; 63 marks the long form, so a
    // 63-byte body also gets the 32-bit length.
    if (body.size() < 0x3f) {
        u16(out, code << 6 | int(body.size()));
    } else {
        u16(out, code << 6 | 0x3f);
        u32(out, uint32_t(body.size()));
    }
    out.append(body);
}

QByteArray define_shape(int id, const QRect& r, const QColor& c)
{
    // Twips, 20 per pixel.
    const int x = r.x() * 20, y = r.y() * 20, w = r.width() * 20, h = r.height() * 20;
    QByteArray b;
    u16(b, id);
    Bits bounds;
    rect(bounds, x, x + w, y, y + h);
    b.append(bounds.bytes());
    b.append(char(1));  // one fill style: solid
    b.append(char(0x00));
    b.append(char(c.red()));
    b.append(char(c.green()));
    b.append(char(c.blue()));
    b.append(char(0));     // no line styles
    b.append(char(0x10));  // 1 fill bit, 0 line bits
    Bits s;
    s.put(0, 1);  // style change: move to (x, y), fill style 1
    s.put(0, 1);
    s.put(0, 1);
    s.put(1, 1);
    s.put(0, 1);
    s.put(1, 1);
    const int mb = std::max(signed_bits(x), signed_bits(y));
    s.put(uint32_t(mb), 5);
    s.put_signed(x, mb);
    s.put_signed(y, mb);
    // Fill style index 1, in the one fill bit declared above.
    s.put(1, 1);
    auto edge = [&s](int d, bool vertical) {
        // Each delta's width is at least 2 and is stored less 2 in 4 bits.
        const int n = std::max(2, signed_bits(d));
        s.put(1, 1);  // edge
        s.put(1, 1);  // straight
        s.put(uint32_t(n - 2), 4);
        s.put(0, 1);  // not general
        s.put(vertical ? 1 : 0, 1);
        s.put_signed(d, n);
    };
    edge(w, false);
    edge(h, true);
    edge(-w, false);
    edge(-h, true);
    s.put(0, 6);  // end of shape
    s.align();
    b.append(s.bytes());
    return b;
}

}  // namespace

QColor swf_colour(int k)
{
    // 137 and 360 share no factor; frames 1, 2 and 3 get hues 137, 274 and 51.
    return QColor::fromHsv((k * 137) % 360, 255, 220);
}

QRect swf_rect(int k, int width, int height)
{
    // A 160 x 120 movie has 20 x 15 cells, so frame 9 lies at (20, 15); frame 64 reuses frame 0's
    // cell.
    const int cw = width / 8, ch = height / 8;
    const int cell = k % 64;
    return QRect((cell % 8) * cw, (cell / 8) * ch, cw, ch);
}

QByteArray make_swf(int frames, int width, int height, int fps) { return make_looping_swf(frames, -1, width, height, fps); }

QByteArray make_looping_swf(int frames, int loop_frame, int width, int height, int fps)
{
    QByteArray body;
    Bits size;
    rect(size, 0, width * 20, 0, height * 20);
    body.append(size.bytes());
    // Frame rate in 8.8 fixed point: 24 becomes 0x1800.
    u16(body, fps << 8);
    u16(body, frames);
    tag(body, 9, QByteArray("\xff\xff\xff", 3));  // white background
    for (int k = 0; k < frames; ++k) {
        const int id = k + 1;
        tag(body, 2, define_shape(id, swf_rect(k, width, height), swf_colour(k)));
        QByteArray remove;
        u16(remove, 1);
        // Depth 1 is empty before the first frame; later the previous shape leaves it so only one
        // rectangle shows.
        if (k > 0)
            tag(body, 28, remove);  // RemoveObject2, depth 1
        QByteArray place;
        place.append(char(0x02));  // has character
        u16(place, 1);
        u16(place, id);
        tag(body, 26, place);  // PlaceObject2
        if (k == loop_frame)   // DoAction: ActionJump back onto itself, for ever
            tag(body, 12, QByteArray("\x99\x02\x00\xfb\xff\x00", 6));
        tag(body, 1, {});      // ShowFrame
    }
    tag(body, 0, {});
    QByteArray out("FWS");
    out.append(char(6));
    u32(out, uint32_t(8 + body.size()));
    out.append(body);
    return out;
}

}  // namespace lumtrex::test
