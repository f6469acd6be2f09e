// Small helpers that build the editor's controls with their layout names and
// read the numbers typed into them.
#pragma once

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QWidget;

namespace lumtrex {

QCheckBox* make_check(QWidget* parent, const char* name, const QString& caption, bool on);
QRadioButton* make_radio(QWidget* parent, const char* name, const QString& caption, bool on);
QLabel* make_label(QWidget* parent, const QString& text, const char* name = nullptr);
QGroupBox* make_group(QWidget* parent, const QString& caption, const char* name = nullptr);
QSlider* make_track(QWidget* parent, const char* name, int min, int max, int position);
// An edit with its text; `keys` lists the characters typing may enter besides
// digits (nullptr: any text may be typed). Backspace and editing keys always work.
QLineEdit* make_edit(QWidget* parent, const char* name, const QString& text, const char* keys = "",
                     int width = 46);

// Runs `handler` when the edit's number is to be taken: at once for a text the
// program writes (a spin button, a mouse drag, the placement grid), and for a
// text the user types when the edit is left or Enter is pressed in it, so that
// any valid number can be typed digit by digit and a partial entry is never
// checked or used.
void on_commit(QLineEdit* e, std::function<void()> handler);
// Takes the number being typed into `w`, when it is such an edit with a typed
// text not yet taken (a run started by a key while the edit has the focus).
void commit_typing(QWidget* w);
// Makes a number edit wide enough to show `chars` characters whole.
void fit_number_width(QLineEdit* e, int chars);

// Reading typed numbers: true and the value when the whole text is one.
bool text_int(const QString& text, int& value);
bool text_real(const QString& text, double& value);

// A real number as the edits show it ("20", "0.0001", up to 15 significant digits).
QString real_text(double v);

}  // namespace lumtrex
