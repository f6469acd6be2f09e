/*
 * Turns the first kTextPreviewBytes bytes of a file into a grid of character cells for the text
 * preview, and each cell back into a string to draw. detect_text_encoding picks UTF-8 or a
 * double-byte reading. layout_text_dump walks the bytes with that choice: wide characters and
 * high-byte pairs take two columns, and a line ends at CRLF or when it is full. cell_text decodes
 * each cell, reading pairs as GBK through iconv. The grid size comes from text_columns and
 * text_rows.
 */
#include "app/preview/text_dump.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace lumtrex {

// One cell is held back. A 100-pixel box with 8-pixel cells gives (100 - 8) / 8 = 11, and a size
// of zero or less gives -1, for which layout_text_dump places nothing.
int text_columns(int box_w, int cw) { return cw > 0 ? (box_w - cw) / cw : -1; }
int text_rows(int box_h, int lh) { return lh > 0 ? (box_h - lh) / lh : -1; }

namespace {

// Length of the UTF-8 sequence starting at `i` and its code point; 0 when the
// bytes there are no valid sequence (or it runs past `n`).
int utf8_sequence(const QByteArray& text, int i, int n, char32_t& cp)
{
    const auto b = [&](int k) { return std::uint8_t(text[k]); };
    const std::uint8_t lead = b(i);
    int len = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // Leads C0 and C1 are refused because they could only start overlong two-byte forms.
        len = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. For example, E0 80 80 decodes
    // to 0, which is below 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// East Asian wide and full-width characters take two cells.
bool is_wide(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

TextEncoding detect_text_encoding(const QByteArray& text)
{
    const int n = std::min<int>(int(text.size()), kTextPreviewBytes);
    bool beyond_ascii = false;
    for (int i = 0; i < n;) {
        char32_t cp = 0;
        const int len = utf8_sequence(text, i, n, cp);
        if (len == 0) {
            // A character cut by the end of what was read is still UTF-8.
            const bool cut_at_end = n - i < 4 && std::uint8_t(text[i]) >= 0xC2 && n == kTextPreviewBytes;
            return cut_at_end && beyond_ascii ? TextEncoding::Utf8 : TextEncoding::DoubleByte;
        }
        beyond_ascii = beyond_ascii || len > 1;
        i += len;
    }
    // Pure ASCII counts as double-byte, and both readings give it one cell per byte.
    return beyond_ascii ? TextEncoding::Utf8 : TextEncoding::DoubleByte;
}

std::vector<TextCell> layout_text_dump(const QByteArray& text, int cols, int rows, TextEncoding enc)
{
    std::vector<TextCell> cells;
    if (rows < 0)
        return cells;
    const int n = std::min<int>(int(text.size()), kTextPreviewBytes);
    auto byte = [&](int i) { return i < n ? std::uint8_t(text[i]) : std::uint8_t(0); };
    int pos = 0;
    for (int line = 0; line <= rows && pos < n; ++line) {
        int col = 0;
        while (pos < n) {
            // A cell may still start at column cols, so up to cols + 1 half-width cells fit on a
            // line.
            if (col > cols)
                break;  // line full: the next line goes on with this byte
            // byte() returns 0 past the end, so a final CR is not paired. A lone CR or LF takes a
            // cell of its own.
            if (byte(pos) == '\r' && byte(pos + 1) == '\n') {
                pos += 2;
                break;
            }
            char32_t cp = 0;
            // Only high bytes are tried as UTF-8 sequences. An invalid one returns 0 and falls
            // through to the single-byte branch.
            const int len = enc == TextEncoding::Utf8 && byte(pos) >= 0x80 ? utf8_sequence(text, pos, n, cp) : 0;
            if (len > 1) {
                const int w = is_wide(cp) ? 2 : 1;
                cells.push_back({col, line, pos, len, w});
                col += w;
                pos += len;
            } else if (enc == TextEncoding::DoubleByte && (byte(pos) & 0x80) && (byte(pos + 1) & 0x80)) {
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
    // The converter is opened once for all calls. If it cannot be opened, every pair shows U+FFFD.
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
    // A pair that GBK does not map, or does not fully consume, shows U+FFFD.
    if (r == size_t(-1) || in_left != 0)
        return QString(QChar(0xFFFD));
    const int units = int((sizeof(out) - out_left) / sizeof(char16_t));
    return QString::fromUtf16(out, units);
}

}  // namespace

QString cell_text(const QByteArray& text, const TextCell& cell, TextEncoding enc)
{
    // A cell that lies outside the text gives an empty string, which the caller skips.
    if (cell.offset < 0 || cell.offset + cell.length > text.size())
        return {};
    // In UTF-8 mode multi-byte cells are decoded as UTF-8, and any other two-byte cell is read as
    // a GBK pair.
    if (enc == TextEncoding::Utf8 && cell.length > 1)
        return QString::fromUtf8(text.constData() + cell.offset, cell.length);
    if (cell.length == 2)
        return decode_gbk_pair(text.constData() + cell.offset);
    const auto b = std::uint8_t(text[cell.offset]);
    // Bytes above 127 on their own are no character of a double-byte text.
    return b < 0x80 ? QString(QChar(b)) : QString(QChar(0xFFFD));
}

}  // namespace lumtrex
