// The preview of a file that is neither picture nor media: its first bytes as a
// plain character-cell dump. Only CR LF ends a line; two bytes in a row with the
// top bit set are one double-byte character taking two cells; every other byte
// (LF, tab and other control bytes too) takes one cell.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumtrex {

// How much of a file the preview reads.
constexpr int kTextPreviewBytes = 10231;

struct TextCell {
    int column = 0;
    int line = 0;
    int offset = 0;  // first byte in the text
    int length = 1;  // 1, or 2 for a double-byte character

    bool operator==(const TextCell& o) const
    {
        return column == o.column && line == o.line && offset == o.offset && length == o.length;
    }
};

// Columns and rows of a box of box_w x box_h pixels with cells of cw x lh:
// (box - cell) div cell, as the dump draws columns 0..cols and lines 0..rows.
int text_columns(int box_w, int cw);
int text_rows(int box_h, int lh);

// The cells of `text` (the bytes read, at most kTextPreviewBytes) laid out in
// lines 0..rows with columns 0..cols; a line is full once its column passes
// cols and the next line goes on with the same byte. Nothing when rows < 0.
std::vector<TextCell> layout_text_dump(const QByteArray& text, int cols, int rows);

// The character a cell shows: a double-byte pair decoded as GBK (the encoding
// of the double-byte texts this dump is meant for), a single byte as itself.
QString cell_text(const QByteArray& text, const TextCell& cell);

}  // namespace lumtrex
