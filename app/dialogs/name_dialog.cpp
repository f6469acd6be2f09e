/*
 * Builds the name dialog: a line edit for the pattern and two radio buttons that choose between
 * matching at the start and matching anywhere, followed by the shared button row. Callers set the
 * text with set_pattern before exec() and read pattern() and prefix() after it is accepted. The
 * widgets keep their state between runs.
 */
#include "app/dialogs/name_dialog.h"

#include "app/dialogs/dialog_buttons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumtrex {

NameDialog::NameDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_name"));
    setWindowTitle(QStringLiteral("选中相似名称"));
    auto* group = new QGroupBox(QStringLiteral("输入名称匹配条件"), this);
    auto* g = new QVBoxLayout(group);
    edit1_ = new QLineEdit(group);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setMinimumWidth(220);
    g->addWidget(edit1_);
    auto* radios = new QHBoxLayout;
    name_[0] = new QRadioButton(QStringLiteral("首部匹配"), group);
    name_[0]->setObjectName(QStringLiteral("name_1"));
    name_[1] = new QRadioButton(QStringLiteral("模糊匹配"), group);
    name_[1]->setObjectName(QStringLiteral("name_2"));
    radios->addWidget(name_[0]);
    radios->addWidget(name_[1]);
    // Start matching is the default; both radios sit in one group box, so they exclude each other
    // and a false prefix() means the other choice.
    name_[0]->setChecked(true);
    g->addLayout(radios);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    // OK accepts without checking the pattern, so an empty pattern is passed on.
    add_dialog_buttons(this, layout, [this] { accept(); });
    // The size is fixed to what the layout asks for, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void NameDialog::set_pattern(const QString& text) { edit1_->setText(text); }
QString NameDialog::pattern() const { return edit1_->text(); }
bool NameDialog::prefix() const { return name_[0]->isChecked(); }

}  // namespace lumtrex
