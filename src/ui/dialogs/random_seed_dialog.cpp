/*
 * Builds the two-edit seed dialog and, when OK is pressed, parses both edits into the stored
 * reading range, telling the user when the text is refused.
 */
#include "ui/dialogs/random_seed_dialog.h"

#include "ui/base/command_guard.h"
#include "ui/base/prompter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace rebound {

RandomSeedDialog::RandomSeedDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("Random_Seed_Form"));
    setWindowTitle(QStringLiteral("设置种子数据"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The edits start from the range's current ends: low, and low plus span.
    Input_Value_Edit1_ = new QLineEdit(QString::number(range_.low), this);
    Input_Value_Edit1_->setObjectName(QStringLiteral("Input_Value_Edit1"));
    Input_Value_Edit2_ = new QLineEdit(QString::number(range_.low + range_.span), this);
    Input_Value_Edit2_->setObjectName(QStringLiteral("Input_Value_Edit2"));
    OKBtn_ = new QPushButton(QStringLiteral("确定"), this);
    OKBtn_->setObjectName(QStringLiteral("OKBtn"));
    OKBtn_->setDefault(true);
    OKBtn_->setAutoDefault(true);
    for (QLineEdit *edit : {Input_Value_Edit1_, Input_Value_Edit2_})
        edit->setFixedWidth(56);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Input_Value_Edit1_);
    layout->addWidget(Input_Value_Edit2_);
    layout->addWidget(OKBtn_);
    resize(204, 40);

    // RunGuarded, given the prompter, wraps the check so that anything thrown by it does not leave
    // the slot.
    connect(OKBtn_, &QPushButton::clicked, this, [this] {
        RunGuarded(prompter_, [this] { OKBtnClick(); });
        // The button closes the dialog with OK whatever the check found.
        accept();
    });
}

// Both texts go to ParseReadingRange with range_ as its output; a false result only brings up
// 输入有误, and the button's slot closes the dialog either way.
void RandomSeedDialog::OKBtnClick()
{
    // The edits keep what the user typed, also when it is refused.
    if (!ParseReadingRange(Input_Value_Edit1_->text().toStdString(), Input_Value_Edit2_->text().toStdString(), range_))
        prompter_.inform(QStringLiteral("输入有误"));
}

} // namespace rebound
