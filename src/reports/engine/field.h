#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace rebound::report {

class RecordSink;

// A named field of a loaded template. Values set through it go into the
// record the engine is fetching. The handle outlives its template: once
// another template is loaded, setting a value through it does nothing.
class Field {
public:
    // Made by Report::FieldByName.
    Field(std::weak_ptr<RecordSink> sink, int index, QString name);

    const QString &Name() const { return name_; }
    void SetText(const QString &text);
    void SetInteger(qint64 value); // stored as its decimal text
    // The field holds a value of the whole report, given on the first
    // record only: every band but the records' rows shows the first
    // record's value, on every page. Holds until another template loads.
    void MarkReportWide();

private:
    std::weak_ptr<RecordSink> sink_;
    int index_;
    QString name_;
};

// Empty (nullptr) when the template declares no field of the name asked.
using FieldHandle = std::shared_ptr<Field>;

// What a value prints as, the same in every band, on the screen, in the PDF
// and in the Word document: a tab is a blank, a carriage return (alone or
// before a line feed) a line break, and the other control characters,
// which no face draws (a font's empty box, or nothing at all, depending on
// the face), are left out.
QString PrintableText(const QString &text);

} // namespace rebound::report
