/*
 * A raised panel over the window with a title, a k/n count, a progress bar and a stop button whose
 * click is passed on as stopClicked. It starts hidden; start() sets it up, centres it in the
 * parent and shows it, and set_progress() then moves the bar and the count.
 */
#include "app/dialogs/progress_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace lumtrex {

ProgressPanel::ProgressPanel(QWidget* window) : QFrame(window)
{
    setObjectName(QStringLiteral("JD_show"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setTextVisible(false);
    stop_ = new QToolButton(this);
    stop_->setObjectName(QStringLiteral("SpeedButton1"));
    stop_->setText(QStringLiteral("停 止"));
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(label2_, 0, 1);
    grid->addWidget(bar_, 1, 0, 1, 2);
    grid->addWidget(stop_, 2, 0, 1, 2, Qt::AlignHCenter);
    connect(stop_, &QToolButton::clicked, this, &ProgressPanel::stopClicked);
    setFixedWidth(320);
    // The panel stays hidden until start().
    hide();
}

void ProgressPanel::start(const QString& title, int total, bool stoppable)
{
    label1_->setText(title);
    label2_->clear();
    // The range is at least 1, since a 0..0 range would turn the bar into a busy indicator.
    bar_->setRange(0, total > 0 ? total : 1);
    bar_->setValue(0);
    stop_->setVisible(stoppable);
    // adjustSize comes first so that width() and height() are final before the panel is centred.
    adjustSize();
    if (QWidget* w = parentWidget())
        move((w->width() - width()) / 2, (w->height() - height()) / 2);
    show();
    raise();
}

void ProgressPanel::set_progress(int k, int n)
{
    bar_->setMaximum(n > 0 ? n : 1);
    bar_->setValue(k);
    // The count shows the n it was given, even 0, while the bar's maximum was raised to 1.
    label2_->setText(QStringLiteral("%1/%2").arg(k).arg(n));
}

}  // namespace lumtrex
