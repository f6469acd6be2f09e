// The preview of a file that is neither picture nor media: its first bytes as a
// plain character-cell dump. Only CR LF ends a line; two bytes in a row with the
// top bit set are one double-byte character taking two cells; every other byte
// (LF, tab and other control bytes too) takes one cell.
//
// Texts on this system are mostly UTF-8, not double-byte: a buffer that is valid
// UTF-8 is laid out by UTF-8 characters instead, each taking one cell, or two
// for a wide (East Asian) character.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumtrex {

// How much of a file the preview reads.
constexpr int kTextPreviewBytes = 10231;

enum class TextEncoding {
    DoubleByte,  // bytes with the top bit set pair up into GBK characters
    Utf8,
};

struct TextCell {
    int column = 0;
    int line = 0;
    int offset = 0;  // first byte in the text
    int length = 1;  // bytes: 1, 2 for a double-byte character, 2 to 4 for UTF-8
    int width = 0;   // cells it takes; 0 means as many as its bytes

    int cells() const { return width > 0 ? width : length; }
    bool operator==(const TextCell& o) const
    {
        return column == o.column && line == o.line && offset == o.offset && length == o.length &&
               cells() == o.cells();
    }
};

// UTF-8 when the bytes (at most kTextPreviewBytes; a character cut by that end
// does not count against it) are valid UTF-8 holding at least one character
// beyond ASCII; else double-byte.
TextEncoding detect_text_encoding(const QByteArray& text);

// Columns and rows of a box of box_w x box_h pixels with cells of cw x lh:
// (box - cell) div cell, as the dump draws columns 0..cols and lines 0..rows.
int text_columns(int box_w, int cw);
int text_rows(int box_h, int lh);

// The cells of `text` (the bytes read, at most kTextPreviewBytes) laid out in
// lines 0..rows with columns 0..cols; a line is full once its column passes
// cols and the next line goes on with the same byte. Nothing when rows < 0.
std::vector<TextCell> layout_text_dump(const QByteArray& text, int cols, int rows,
                                       TextEncoding enc = TextEncoding::DoubleByte);

// The character a cell shows: a double-byte pair decoded as GBK (the encoding
// of the double-byte texts this dump is meant for), a single byte as itself.
QString cell_text(const QByteArray& text, const TextCell& cell, TextEncoding enc = TextEncoding::DoubleByte);

}  // namespace lumtrex
