#pragma once
// 修改记录: where the positions came from and every recorded change, all
// zones or one, with the record's state above (a file changed outside the
// program, or one without a record). Exporting and printing are the
// command's: the dialog asks for them.

#include "export/record_rows.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;

namespace rebound {

class ChangeRecordDialog final : public QDialog {
    Q_OBJECT
public:
    // `rows` gives the table for all zones (nullopt) or one.
    using RowSource = std::function<ChangeRecordTable(std::optional<std::size_t> zone)>;
    // `zones`: the zone list's texts, in project order.
    ChangeRecordDialog(RowSource rows, const QStringList &zones, QWidget *parent = nullptr);

    // The rows shown now (the filter applied).
    const ChangeRecordTable &table() const { return table_; }
    QTableWidget *view() const { return view_; }

signals:
    void exportRequested();
    void printRequested();

private:
    void showRows();

    RowSource rows_;
    ChangeRecordTable table_;
    QComboBox *filter_ = nullptr;
    QLabel *state_ = nullptr;
    QTableWidget *view_ = nullptr;
};

} // namespace rebound
