#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Collects the records of one loaded template while the record handler runs.
// A value set while no record is open (outside the handler) is ignored.
namespace rebound::report {

class RecordSink {
public:
    explicit RecordSink(int field_count) : field_count_(field_count) {}

    void Begin()
    {
        current_ = QStringList();
        current_.resize(field_count_);
        open_ = true;
    }
    void Set(int field, const QString &value)
    {
        if (open_ && field >= 0 && field < field_count_)
            current_[field] = value;
    }
    // Marks a field as the report's own: its value is given on the first
    // record (the summary the data binding gives once per report). Kept for
    // as long as the template stays loaded.
    void MarkReportWide(int field)
    {
        if (field < 0 || field >= field_count_)
            return;
        if (report_wide_.size() != field_count_)
            report_wide_.fill(false, field_count_);
        report_wide_[field] = true;
    }
    // Per field: whether it is the report's own; empty when none is.
    const QList<bool> &ReportFields() const { return report_wide_; }
    void Keep()
    {
        if (open_)
            records_.append(current_);
        open_ = false;
    }
    void Drop() { open_ = false; }
    void Clear()
    {
        records_.clear();
        open_ = false;
    }
    qsizetype Count() const { return records_.size(); }
    QList<QStringList> Take() { return std::exchange(records_, {}); }

private:
    int field_count_;
    bool open_ = false;
    QStringList current_;
    QList<QStringList> records_;
    QList<bool> report_wide_;
};

} // namespace rebound::report
