// The editor's settings file: JSON with one object per tab and one key per
// setting, plus the shape list. The command line reads it and the editor
// window saves and loads the same file as presets.
//
// Layout: {"date_stamp": {...}, "text_watermark": {...}, "picture_watermark":
// {...}, "colour": {...}, "drawing": {"enabled": ..., "draw_x": [...],
// "draw_y": [...]}, "crop": {...}, "border": {...}}. Typed numbers are written
// as the texts the form holds ("35"); a file may give them as JSON numbers
// too. Positions are percent of the picture size; colours are [red, green,
// blue]. A key left out keeps its default.
#pragma once

#include "editor/editor_settings.h"
#include "editor/shape_list.h"

#include <QByteArray>
#include <QString>

namespace lumtrex {

// The settings and shapes as an indented JSON document.
QByteArray settings_to_json(const EditorSettings& s, const ShapeList& shapes);

// Reads a settings file. Every key is checked before anything is taken: an
// unknown key, a value of the wrong type or a number outside its range is
// refused with a message that names the key ("crop.left: ..."). A typed-number
// text that reads as no number is kept as it is (the render then uses its
// fallback). On failure `s` and `shapes` are left as they were.
bool settings_from_json(const QByteArray& json, EditorSettings& s, ShapeList& shapes, QString* error);

}  // namespace lumtrex
