/*
 * Builds a fixed 340×100 raised panel that stays hidden until show_centred is called. show_centred
 * writes the count line, clears the done/total label, resets the bar and centres the panel over
 * its parent. set_progress then moves the bar and writes "done/total". The stop button only
 * re-emits stopPressed, so the owner decides what a stop means. The panel is a child widget
 * outside any layout, so it floats over its parent instead of taking space.
 */
#include "editor/window/editor_progress_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumtrex {

EditorProgressPanel::EditorProgressPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("JD_show"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setFixedSize(340, 100);
    auto* l = new QVBoxLayout(this);
    label10_ = new QLabel(this);
    label10_->setObjectName(QStringLiteral("Label10"));
    label11_ = new QLabel(this);
    label11_->setObjectName(QStringLiteral("Label11"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    stop_ = new QPushButton(QStringLiteral("停 止"), this);
    stop_->setAutoDefault(false);
    stop_->setObjectName(QStringLiteral("SpeedButton1"));
    auto* top = new QHBoxLayout;
    top->addWidget(label10_, 1);
    top->addWidget(label11_);
    l->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bar_, 1);
    bottom->addWidget(stop_);
    l->addLayout(bottom);
    connect(stop_, &QPushButton::clicked, this, &EditorProgressPanel::stopPressed);
    // Hidden from the start; only show_centred brings it up.
    hide();
}

void EditorProgressPanel::show_centred(const QString& line, int maximum)
{
    label10_->setText(line);
    label11_->clear();
    // A negative maximum is clamped to 0. A range of 0..0 makes QProgressBar show its busy
    // indicator instead of a fill.
    bar_->setRange(0, std::max(0, maximum));
    bar_->setValue(0);
    // Centred on the parent's size at this moment, e.g. a 1180×780 parent puts the panel at (420,
    // 340).
    if (QWidget* p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    // Raised so it is drawn above siblings created after it, such as the preview.
    raise();
}

void EditorProgressPanel::set_progress(int done, int total)
{
    // The range is reset on every call, so the total may change during a run. The label shows
    // total as passed, while the bar clamps a negative total to 0.
    bar_->setRange(0, std::max(0, total));
    bar_->setValue(done);
    label11_->setText(QString::number(done) + QLatin1Char('/') + QString::number(total));
}

}  // namespace lumtrex
