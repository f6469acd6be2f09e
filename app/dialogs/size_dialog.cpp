/*
 * Asks for a size tolerance and its sign. The OK button runs accept_clicked, which parses the box
 * with parse_tolerance. On a bad entry it shows kBadNumberText and keeps the dialog open. On a
 * good entry it stores the value and accepts, and the caller then reads tolerance() and sign().
 */
#include "app/dialogs/size_dialog.h"

#include "app/dialogs/dialog_buttons.h"
#include "imaging/prompt.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumtrex {

// Defined here and declared extern in the header so that other files can show the same message.
const char* const kBadNumberText = "请输入一个有效数字!";

SizeDialog::SizeDialog(Prompt& prompt, QWidget* parent) : QDialog(parent), prompt_(prompt)
{
    setObjectName(QStringLiteral("TForm_size"));
    setWindowTitle(QStringLiteral("选中相似尺寸"));
    auto* group = new QGroupBox(QStringLiteral("输入尺寸误差范围"), this);
    auto* g = new QVBoxLayout(group);
    edit1_ = new QLineEdit(QStringLiteral("0"), group);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setAlignment(Qt::AlignRight);
    g->addWidget(edit1_);
    auto* radios = new QHBoxLayout;
    const char* captions[3] = {"正负", "正", "负"};
    for (int i = 0; i < 3; ++i) {
        size_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        size_[i]->setObjectName(QStringLiteral("size_%1").arg(i + 1));
        radios->addWidget(size_[i]);
    }
    size_[0]->setChecked(true);
    g->addLayout(radios);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    add_dialog_buttons(this, layout, [this] { accept_clicked(); });
    setFixedSize(sizeHint());
}

// Maps the checked button to a sign. Both is the default and also the result when no button is
// checked.
SizeSign SizeDialog::sign() const
{
    if (size_[1]->isChecked())
        return SizeSign::Plus;
    if (size_[2]->isChecked())
        return SizeSign::Minus;
    return SizeSign::Both;
}

void SizeDialog::accept_clicked()
{
    const auto t = parse_tolerance(edit1_->text());
    // A failed parse leaves tolerance_ at its previous value.
    if (!t) {
        prompt_.tell(QString::fromUtf8(kBadNumberText));
        return;
    }
    tolerance_ = *t;
    accept();
}

}  // namespace lumtrex
