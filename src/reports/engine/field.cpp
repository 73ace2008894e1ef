/*
 * Field handles pass values into the record being fetched through a RecordSink that they hold only
 * weakly; once that sink is gone, setting or marking does nothing. Every value passes through
 * PrintableText before it is stored.
 */
#include "reports/engine/field.h"

#include "reports/engine/record_sink.h"

#include <algorithm>

namespace rebound::report {

Field::Field(std::weak_ptr<RecordSink> sink, int index, QString name)
    : sink_(std::move(sink)), index_(index), name_(std::move(name))
{}

QString PrintableText(const QString &text)
{
    const auto control = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    };
    // Fast path: text with no control characters is returned unchanged.
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t') {
            out += u' ';
        } else if (c == u'\r') {
            // In "\r\n" the \r is dropped and the \n is kept, so the pair gives one break; a lone
            // \r becomes \n. For example, "a\r\nb\rc" becomes "a\nb\nc".
            if (i + 1 == text.size() || text[i + 1] != u'\n')
                out += u'\n';
        } else if (c == u'\n' || !control(c)) {
            out += c;
        }
    }
    return out;
}

void Field::SetText(const QString &text)
{
    if (auto sink = sink_.lock())
        sink->Set(index_, PrintableText(text));
}

void Field::SetInteger(qint64 value)
{
    SetText(QString::number(value));
}

void Field::MarkReportWide()
{
    if (auto sink = sink_.lock())
        sink->MarkReportWide(index_);
}

} // namespace rebound::report
