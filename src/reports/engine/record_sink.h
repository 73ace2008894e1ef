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
        if (set_first_.size() != field_count_) {
            set_first_.fill(false, field_count_);
            set_later_.fill(false, field_count_);
        }
    }
    void Set(int field, const QString &value)
    {
        if (open_ && field >= 0 && field < field_count_) {
            current_[field] = value;
            (records_.isEmpty() ? set_first_ : set_later_)[field] = true;
        }
    }
    // The report's own values: fields set on the first record and on no
    // other (the summary the data binding gives once per report).
    QList<bool> ReportFields() const
    {
        QList<bool> fields(field_count_, false);
        for (int f = 0; f < field_count_ && f < set_first_.size(); ++f)
            fields[f] = set_first_[f] && !set_later_[f];
        return fields;
    }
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
        set_first_.clear();
        set_later_.clear();
    }
    qsizetype Count() const { return records_.size(); }
    QList<QStringList> Take() { return std::exchange(records_, {}); }

private:
    int field_count_;
    bool open_ = false;
    QStringList current_;
    QList<QStringList> records_;
    QList<bool> set_first_; // per field: set while the first record was open
    QList<bool> set_later_; // set while a later record was open
};

} // namespace rebound::report
