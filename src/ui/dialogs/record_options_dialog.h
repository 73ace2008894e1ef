#pragma once
// 选项: the 检测人员 name that signs recorded changes and whether changing
// a reading that came from an instrument file asks for a reason.

#include "ui/base/record_options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace rebound {

class RecordOptionsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit RecordOptionsDialog(const RecordOptions &options, QWidget *parent = nullptr);

    // What the fields hold now.
    RecordOptions options() const;

private:
    QLineEdit *person_ = nullptr;
    QCheckBox *ask_reason_ = nullptr;
};

} // namespace rebound
