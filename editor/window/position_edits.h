// The "X:" and "Y:" edits of a placement page with their spin buttons: the
// stamp's or watermark's top-left corner in percent of the picture size,
// held as fractions.
#pragma once

#include <QWidget>

class QLineEdit;

namespace lumtrex {

class Prompt;

class PositionEdits : public QWidget {
    Q_OBJECT
public:
    // Edits and spin buttons by their layout names; `keys` the characters
    // typing may enter besides digits.
    PositionEdits(const char* x_name, const char* y_name, const char* x_spin, const char* y_spin, const char* keys,
                  Prompt& prompt, QWidget* parent = nullptr);
    double x() const { return x_; }
    double y() const { return y_; }
    // Shows fractions without announcing a change.
    void show_fractions(double x, double y);
    // Sets the fractions as the grid or a drag does: the edits show them and
    // announce the change.
    void set_fractions(double x, double y);
    QLineEdit* x_edit() const { return x_edit_; }
    QLineEdit* y_edit() const { return y_edit_; }

signals:
    void moved();

private:
    void edited(QLineEdit* e, double& fraction);

    Prompt& prompt_;
    QLineEdit* x_edit_;
    QLineEdit* y_edit_;
    double x_ = 0, y_ = 0;
    bool quiet_ = false;
};

}  // namespace lumtrex
