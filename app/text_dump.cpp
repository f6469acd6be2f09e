/*
 * Lays out a text's first bytes as character cells and turns cells back into characters:
 * layout_text_dump gives each cell's position, offset and length, and cell_text decodes one cell,
 * a two-byte cell from GBK through iconv.
 */
#include "app/text_dump.h"

#include <iconv.h>

#include <cerrno>

namespace lumtrex {

// A cell size of 0 or less gives -1. A 100-pixel box with 8-pixel cells gives (100 - 8) / 8 = 11,
// columns 0..11.
int text_columns(int box_w, int cw) { return cw > 0 ? (box_w - cw) / cw : -1; }
int text_rows(int box_h, int lh) { return lh > 0 ? (box_h - lh) / lh : -1; }

std::vector<TextCell> layout_text_dump(const QByteArray& text, int cols, int rows)
{
    std::vector<TextCell> cells;
    if (rows < 0)
        return cells;
    const int n = std::min<int>(int(text.size()), kTextPreviewBytes);
    // Past the end a byte reads as 0, so the last byte never pairs with another or ends a line.
    auto byte = [&](int i) { return i < n ? std::uint8_t(text[i]) : std::uint8_t(0); };
    int pos = 0;
    for (int line = 0; line <= rows && pos < n; ++line) {
        int col = 0;
        while (pos < n) {
            if (col > cols)
                break;  // line full: the next line goes on with this byte
            // The CR LF pair is consumed without a cell of its own.
            if (byte(pos) == '\r' && byte(pos + 1) == '\n') {
                pos += 2;
                break;
            }
            // Bytes 0xC4 0xE3 become one two-byte cell that moves the column by 2; 0xC4 followed
            // by 'a' becomes two one-byte cells.
            if ((byte(pos) & 0x80) && (byte(pos + 1) & 0x80)) {
                cells.push_back({col, line, pos, 2});
                col += 2;
                pos += 2;
            } else {
                cells.push_back({col, line, pos, 1});
                col += 1;
                pos += 1;
            }
        }
    }
    return cells;
}

namespace {

QString decode_gbk_pair(const char* pair)
{
    // Opened once, on the first call, and kept for every later one.
    static const iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == iconv_t(-1))
        return QString(QChar(0xFFFD));
    char in[2] = {pair[0], pair[1]};
    char16_t out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t in_left = 2, out_left = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    const size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
    // A failed conversion or a byte left over gives U+FFFD.
    if (r == size_t(-1) || in_left != 0)
        return QString(QChar(0xFFFD));
    const int units = int((sizeof(out) - out_left) / sizeof(char16_t));
    return QString::fromUtf16(out, units);
}

}  // namespace

QString cell_text(const QByteArray& text, const TextCell& cell)
{
    // A cell reaching outside the text shows nothing.
    if (cell.offset < 0 || cell.offset + cell.length > text.size())
        return {};
    if (cell.length == 2)
        return decode_gbk_pair(text.constData() + cell.offset);
    const auto b = std::uint8_t(text[cell.offset]);
    // Bytes above 127 on their own are no character of a double-byte text.
    return b < 0x80 ? QString(QChar(b)) : QString(QChar(0xFFFD));
}

}  // namespace lumtrex
