/*
 * Builds the 选项 dialog from a RecordOptions value and reads a new value back through options();
 * the dialog itself stores nothing anywhere.
 */
#include "ui/dialogs/record_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rebound {

RecordOptionsDialog::RecordOptionsDialog(const RecordOptions &options, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecordOptionsDialog"));
    setWindowTitle(QStringLiteral("选项"));

    person_ = new QLineEdit(options.person, this);
    person_->setObjectName(QStringLiteral("txt_person"));
    // An empty field signs with the login's name: show which.
    person_->setPlaceholderText(RecordOptions{}.EffectivePerson());
    person_->setMinimumWidth(220);
    ask_reason_ = new QCheckBox(QStringLiteral("修改来自仪器文件的回弹值或碳化深度时询问原因"), this);
    ask_reason_->setObjectName(QStringLiteral("chk_ask_reason"));
    ask_reason_->setChecked(options.ask_reason);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("检测人员："), person_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // OK and Cancel only end exec() with Accepted or Rejected; options() reads the widgets, so it
    // must be called while the dialog still exists.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ask_reason_);
    layout->addWidget(buttons);
}

RecordOptions RecordOptionsDialog::options() const
{
    // Starts from a default RecordOptions, so any member other than the two set below takes its
    // default, not the value given to the constructor.
    RecordOptions options;
    // Trimmed, so a name of only spaces becomes empty, the case the placeholder describes.
    options.person = person_->text().trimmed();
    options.ask_reason = ask_reason_->isChecked();
    return options;
}

} // namespace rebound
