/*
 * Lists the recovery copies in a read-only table where one whole row is selected at a time, row i
 * showing copies_[i]. 恢复 accepts only when a row is current, 丢弃 deletes the current copy and
 * removes it from both the vector and the table, and 以后再说 rejects. After an Accepted exec() the
 * caller reads chosen().
 */
#include "ui/dialogs/recovery_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rebound {

RecoveryDialog::RecoveryDialog(std::vector<RecoveryCopy> copies, QWidget *parent)
    : QDialog(parent), copies_(std::move(copies)), table_(new QTableWidget(this))
{
    setObjectName(QStringLiteral("RecoveryDialog"));
    setWindowTitle(QStringLiteral("恢复未保存的工程"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("上次程序结束时，以下工程有未保存的修改。"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    table_->setObjectName(QStringLiteral("RecoveryCopies"));
    table_->setColumnCount(3);
    table_->setHorizontalHeaderLabels({QStringLiteral("原文件"), QStringLiteral("时间"), QStringLiteral("测区数")});
    // Rows are made in vector order; discardChosen relies on this when it removes the same index
    // from both.
    table_->setRowCount(static_cast<int>(copies_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const RecoveryCopy &copy = copies_[static_cast<std::size_t>(row)];
        // A copy without an original file shows 未命名; the cell shows only the file name, the
        // tooltip the whole path.
        const QString original =
            copy.original.empty() ? QStringLiteral("未命名") : QString::fromStdString(copy.original);
        auto *name = new QTableWidgetItem(QFileInfo(original).fileName());
        name->setToolTip(original);
        table_->setItem(row, 0, name);
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(copy.time_text)));
        table_->setItem(row, 2, new QTableWidgetItem(QString::number(copy.zones)));
    }
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The newest copy is the likeliest to be wanted.
    table_->selectRow(table_->rowCount() - 1);
    layout->addWidget(table_, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *restore = buttons->addButton(QStringLiteral("恢复"), QDialogButtonBox::AcceptRole);
    restore->setObjectName(QStringLiteral("RecoveryRestore"));
    QPushButton *discard = buttons->addButton(QStringLiteral("丢弃"), QDialogButtonBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("RecoveryDiscard"));
    QPushButton *later = buttons->addButton(QStringLiteral("以后再说"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("RecoveryLater"));
    restore->setDefault(true);
    // Without a current row the button does nothing, so an Accepted result from this button always
    // has a non-null chosen().
    connect(restore, &QPushButton::clicked, this, [this] {
        if (chosen())
            accept();
    });
    connect(discard, &QPushButton::clicked, this, &RecoveryDialog::discardChosen);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(620, 300);
}

const RecoveryCopy *RecoveryDialog::chosen() const
{
    const int row = table_->currentRow();
    // currentRow() is -1 when no row is current; the upper bound keeps the index inside the
    // vector.
    if (row < 0 || row >= static_cast<int>(copies_.size()))
        return nullptr;
    return &copies_[static_cast<std::size_t>(row)];
}

void RecoveryDialog::discardChosen()
{
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(copies_.size()))
        return;
    // The copy is discarded while the reference into the vector is still valid, before the erase.
    DiscardCopy(copies_[static_cast<std::size_t>(row)]);
    // Erasing shifts later copies down by one, exactly as removeRow shifts the rows, so row i
    // still shows copies_[i].
    copies_.erase(copies_.begin() + row);
    table_->removeRow(row);
    // With the last copy discarded nothing is left to restore, so the dialog ends as if 以后再说 were
    // pressed.
    if (copies_.empty())
        reject();
}

} // namespace rebound
