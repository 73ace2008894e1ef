#pragma once
// What an import of many zone files did: the counts on top, then every
// refused, skipped or passed-over file in a list that scrolls, so the box
// fits the screen however many files there were.

#include <QDialog>
#include <QString>

namespace rebound {

class ImportReportDialog final : public QDialog {
    Q_OBJECT
public:
    // `summary` is one line of counts; `details` one file or reason a line.
    ImportReportDialog(const QString &summary, const QString &details, QWidget *parent = nullptr);
};

} // namespace rebound
