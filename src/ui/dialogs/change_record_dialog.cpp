/*
 * Shows the change record in a table: the zone combo's index decides what the RowSource callback
 * is asked for, showRows refills the table and the red state line from its answer, and the export
 * and print buttons only emit signals for the owning command, which reads the shown rows through
 * table().
 */
#include "ui/dialogs/change_record_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rebound {

ChangeRecordDialog::ChangeRecordDialog(RowSource rows, const QStringList &zones, QWidget *parent)
    : QDialog(parent), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("ChangeRecordDialog"));
    setWindowTitle(QStringLiteral("修改记录"));
    // A separate window with a maximize button, so the wide table can fill the screen.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(1100, 560);

    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("cb_zone_filter"));
    // Index 0 means all zones, so zone n in project order sits at combo index n + 1; showRows
    // takes the shift back off.
    filter_->addItem(QStringLiteral("全部测区"));
    filter_->addItems(zones);
    filter_->setMinimumContentsLength(16);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("lbl_record_state"));
    state_->setWordWrap(true);
    state_->setStyleSheet(QStringLiteral("color: #B00000; font-weight: bold;"));

    view_ = new QTableWidget(this);
    view_->setObjectName(QStringLiteral("tbl_change_record"));
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setWordWrap(false);
    view_->verticalHeader()->setVisible(false);
    view_->horizontalHeader()->setStretchLastSection(true);
    QStringList titles;
    for (const std::string &title : ChangeRecordTitles())
        titles << QString::fromStdString(title);
    view_->setColumnCount(static_cast<int>(titles.size()));
    view_->setHorizontalHeaderLabels(titles);

    auto *export_csv = new QPushButton(QStringLiteral("导出CSV…"), this);
    export_csv->setObjectName(QStringLiteral("btn_export_csv"));
    auto *print = new QPushButton(QStringLiteral("打印预览…"), this);
    print->setObjectName(QStringLiteral("btn_print_record"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btn_close"));
    connect(export_csv, &QPushButton::clicked, this, &ChangeRecordDialog::exportRequested);
    connect(print, &QPushButton::clicked, this, &ChangeRecordDialog::printRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("测区："), this));
    top->addWidget(filter_);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(export_csv);
    bottom->addWidget(print);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(state_);
    layout->addWidget(view_, 1);
    layout->addLayout(bottom);

    // Connected only after the items are added, so filling the combo does not refill the table;
    // the call below then shows the first, all-zones rows.
    connect(filter_, &QComboBox::currentIndexChanged, this, &ChangeRecordDialog::showRows);
    showRows();
}

void ChangeRecordDialog::showRows()
{
    const int picked = filter_->currentIndex();
    // Index 0 asks for all zones (nullopt); index 3, for example, asks for zone 2. The answer
    // stays in table_, so table() gives the command exactly the rows shown.
    table_ = rows_(picked > 0 ? std::optional<std::size_t>(static_cast<std::size_t>(picked - 1)) : std::nullopt);
    state_->setText(QString::fromStdString(table_.state));
    // The state line appears only when the record has a state to report, such as a file changed
    // outside the program.
    state_->setVisible(!table_.state.empty());
    // setRowCount drops the surplus rows when a filter shows fewer; every remaining cell is
    // replaced below.
    view_->setRowCount(static_cast<int>(table_.rows.size()));
    for (int r = 0; r < view_->rowCount(); ++r) {
        const std::vector<std::string> cells = ChangeRecordCells(table_.rows[static_cast<std::size_t>(r)]);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            auto *item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(c)]));
            // The tooltip keeps the full text reachable when a column is narrowed.
            item->setToolTip(item->text());
            view_->setItem(r, c, item);
        }
    }
    view_->resizeColumnsToContents();
    // A long note (a file's SHA-256) must not push the table wide: the last
    // column stretches, the others stay readable.
    for (int c = 0; c + 1 < view_->columnCount(); ++c)
        view_->setColumnWidth(c, std::min(view_->columnWidth(c), 260));
}

} // namespace rebound
