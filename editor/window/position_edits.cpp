/*
 * Pairs two number edits with integer spin buttons and holds the position as fractions. The edits
 * show percents, and a committed edit stores its value divided by 100 and emits moved.
 * show_fractions writes both values while quiet_ is set, so the commit handlers ignore the
 * program's own text; set_fractions does the same and then emits moved once.
 */
#include "editor/window/position_edits.h"

#include "editor/placement_grid.h"
#include "editor/window/form_kit.h"
#include "editor/window/spin_button.h"
#include "imaging/prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace lumtrex {

namespace {
const char* const kPositionText = "位置只能是数字！";
constexpr int kPositionChars = 17;  // "-29.4931506849315"
}

PositionEdits::PositionEdits(const char* x_name, const char* y_name, const char* x_spin, const char* y_spin,
                             const char* keys, Prompt& prompt, QWidget* parent)
    : QWidget(parent), prompt_(prompt)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    x_edit_ = make_edit(this, x_name, QString(), keys, 0);
    y_edit_ = make_edit(this, y_name, QString(), keys, 0);
    // A position the grid or a drag wrote shows whole: up to 15 significant
    // digits, a sign and a point.
    fit_number_width(x_edit_, kPositionChars);
    fit_number_width(y_edit_, kPositionChars);
    auto* xs = new SpinButton(x_spin, this);
    auto* ys = new SpinButton(y_spin, this);
    row->addWidget(make_label(this, QStringLiteral("X:")));
    row->addWidget(x_edit_);
    row->addWidget(xs);
    row->addSpacing(8);
    row->addWidget(make_label(this, QStringLiteral("Y:")));
    row->addWidget(y_edit_);
    row->addWidget(ys);
    row->addStretch();
    // The position spins only step; an unreadable position steps from 90.
    bind_int_spin(xs, x_edit_, 90, -1000000, 1000000, false);
    bind_int_spin(ys, y_edit_, 90, -1000000, 1000000, false);
    on_commit(x_edit_, [this] { edited(x_edit_, x_); });
    on_commit(y_edit_, [this] { edited(y_edit_, y_); });
}

void PositionEdits::edited(QLineEdit* e, double& fraction)
{
    // Set by show_fractions, so the program's own text is neither parsed back into x_ and y_ nor
    // announced through moved.
    if (quiet_)
        return;
    double v = 0;
    if (!text_real(e->text(), v)) {
        prompt_.tell(QString::fromUtf8(kPositionText));
        e->setText(QStringLiteral("90"));  // runs this handler again with 90
        return;
    }
    // Percent to fraction: typing 25 stores 0.25.
    fraction = v / 100.0;
    emit moved();
}

void PositionEdits::show_fractions(double x, double y)
{
    // The fractions are stored before the texts are written, so x() and y() are right even though
    // the handlers are silenced.
    quiet_ = true;
    x_ = x;
    y_ = y;
    x_edit_->setText(percent_text(x));
    y_edit_->setText(percent_text(y));
    quiet_ = false;
}

void PositionEdits::set_fractions(double x, double y)
{
    // One moved signal covers both axes instead of one per edit.
    show_fractions(x, y);
    emit moved();
}

}  // namespace lumtrex
