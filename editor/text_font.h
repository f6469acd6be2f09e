// Fonts for the stamps: a font described by face, height, average width and
// rotation (the way the date stamp and the text watermark name their fonts),
// mapped onto a Qt font, its metrics and its drawing into a picture.
//
// The height is either a character height (the point size of the date stamp,
// turned into pixels at 96 dots per inch) or a cell height (the watermark's
// "高度:", ascent plus descent). The average character width becomes the
// font's stretch; the rotation turns the text counter-clockwise around the
// top-left corner of its first character cell.
//
// The width is applied as a horizontal scale of the painter rather than as the
// font's stretch: the font engine draws a strongly stretched font through its
// glyph cache and fails on glyphs many times their normal width, while a
// scaled painter draws such text as outlines.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <optional>

namespace lumtrex {

// "宋体" where the system has it; else the face fontconfig matches for serif
// Chinese text, a Song (Ming) style one first (Noto Serif CJK SC, AR PL
// UMing); else any face that draws Chinese; else the default sans face.
// Symbol and maths faces are never taken.
QString default_face();
// `face` when the system has it, else default_face().
QString resolve_face(const QString& face);

struct LogicalFont {
    QString face;
    // > 0: cell height (ascent + descent) in pixels; < 0: character height in
    // pixels (the em size); 0 counts as -1.
    int height = 0;
    int width = 0;       // average character width in pixels; 0 or less: the face's own
    int escapement = 0;  // tenths of a degree, counter-clockwise
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The character height in pixels of a point size on a 96-dpi screen (the
// date stamp's font size), as a negative LogicalFont height.
int point_size_height(int points);

class TextFont {
public:
    explicit TextFont(const LogicalFont& lf);

    const QFont& font() const { return font_; }
    // Height of one character cell: ascent + descent, in whole pixels.
    int line_height() const { return line_height_; }
    int ascent() const { return ascent_; }
    // Advance width of one line of text, in whole pixels, unrotated.
    int text_width(const QString& text) const;
    // Horizontal scale that gives the asked average character width (1 when
    // the face's own width is used).
    double width_scale() const { return sx_; }
    // Where a line whose cell has its top-left corner at (x, y) is drawn: the
    // painter transform that turns and scales the font's own drawing (text
    // drawn at (0, ascent()) with font()).
    QTransform placement(int x, int y) const;
    // Rotation in degrees, counter-clockwise.
    double angle() const { return angle_; }
    int escapement_tenths() const { return escapement_; }

    // Draws one line of text with the top-left corner of its cell at (x, y),
    // turned by the font's rotation around that corner. With `cell`, the cell
    // (advance width x line height) is first filled with that colour, as an
    // opaque text background does.
    void draw(QPainter& p, int x, int y, const QString& text, const QColor& colour,
              const std::optional<QColor>& cell = std::nullopt) const;

private:
    QFont font_;
    int line_height_ = 0;
    int ascent_ = 0;
    double angle_ = 0;
    int escapement_ = 0;
    double sx_ = 1;
};

}  // namespace lumtrex
