#pragma once
// "恢复未保存的工程": the recovery copies that windows which ended without
// saving left behind, each with its original file, time and zone count.
// 恢复 takes the chosen copy, 丢弃 deletes it (the others stay listed),
// 以后再说 leaves every copy for the next start.

#include "core/io/recovery.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace rebound {

class RecoveryDialog final : public QDialog {
    Q_OBJECT
public:
    explicit RecoveryDialog(std::vector<RecoveryCopy> copies, QWidget *parent = nullptr);

    // After exec() returned Accepted: the copy to restore.
    const RecoveryCopy *chosen() const;

private:
    void discardChosen();

    std::vector<RecoveryCopy> copies_;
    QTableWidget *table_;
};

} // namespace rebound
