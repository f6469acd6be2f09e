/*
 * Appends a right-aligned OK and cancel row to a dialog's layout and wires both buttons.
 */
#include "app/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace lumtrex {

void add_dialog_buttons(QDialog* dialog, QBoxLayout* layout, std::function<void()> ok)
{
    auto* row = new QHBoxLayout;
    auto* ok_button = new QPushButton(QStringLiteral("确  定"), dialog);
    ok_button->setObjectName(QStringLiteral("BitBtn1"));
    ok_button->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取  消"), dialog);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    row->addStretch(1);
    row->addWidget(ok_button);
    row->addWidget(cancel);
    layout->addLayout(row);
    // ok runs with the dialog as its context, so the connection ends with the dialog; cancel
    // rejects, so exec() returns Rejected.
    QObject::connect(ok_button, &QPushButton::clicked, dialog, std::move(ok));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace lumtrex
