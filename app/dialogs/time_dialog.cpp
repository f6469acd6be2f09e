/*
 * Six radio buttons, from year to second, choose how closely modified times must match. Day is
 * checked by default. precision() returns the kTimePrecision entry at the checked button's index.
 */
#include "app/dialogs/time_dialog.h"

#include "app/dialogs/dialog_buttons.h"
#include "tools/select/quick_select.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumtrex {

TimeDialog::TimeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_time"));
    setWindowTitle(QStringLiteral("选中相似时间"));
    auto* group = new QGroupBox(QStringLiteral("选择时间误差范围"), this);
    auto* grid = new QGridLayout(group);
    const char* captions[6] = {"年", "月", "日", "时", "分", "秒"};
    for (int i = 0; i < 6; ++i) {
        time_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        time_[i]->setObjectName(QStringLiteral("time_%1").arg(i + 1));
        // The grid has three columns. For example, i = 4 ("分") goes to row 1, column 1.
        grid->addWidget(time_[i], i / 3, i % 3);
    }
    time_[2]->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    add_dialog_buttons(this, layout, [this] { accept(); });
    setFixedSize(sizeHint());
}

int TimeDialog::precision() const
{
    for (int i = 0; i < 6; ++i)
        if (time_[i]->isChecked())
            return kTimePrecision[i];
    // With nothing checked, the result falls back to day's entry, matching the default button.
    return kTimePrecision[2];
}

}  // namespace lumtrex
