/*
 * Helpers shared by the report tests: fixture paths, a record feeder and lookups of a page's
 * cells. Feeder installs a fetch handler on the Report that delivers one stored record per call
 * and reports eof once the list is exhausted. It writes each field through the handles Bind
 * resolved by name. The handler captures this and the Feeder keeps a reference to the report, so
 * the Feeder must stay alive and in place while that report can generate. Cells, FindCell and
 * Texts scan a page's cells in their stored order.
 */
#include "tests/reports/test_support.h"

namespace rebound::report::test {

QString DataPath(const QString &name)
{
    return QStringLiteral(REBOUND_TEST_DATA "/reports/") + name;
}

Feeder::Feeder(Report &report, QList<Record> records, QStringList report_wide)
    : report_(report), records_(std::move(records)), report_wide_(std::move(report_wide))
{
    // calls_ also counts the final call that only sets eof. A field name whose handle is null is
    // skipped: value() returns an empty handle for a name not in the map, and undeclared names
    // were stored as null by Bind.
    report_.SetFetchRecordHandler([this](bool &eof) {
        ++calls_;
        if (next_ >= records_.size()) {
            eof = true;
            return;
        }
        const Record &r = records_[next_++];
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (const FieldHandle &h = handles_.value(it.key()))
                h->SetText(it.value());
        }
        eof = false;
    });
    // Handles are resolved once here, so after another template loads, the feeder keeps writing to
    // the old template's handles until Bind runs again.
    Bind();
}

void Feeder::Bind()
{
    handles_.clear();
    // The first record containing a name triggers its lookup; later records reuse the stored
    // handle, including a null one for a name the template does not declare.
    for (const Record &r : records_) {
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (!handles_.contains(it.key()))
                handles_.insert(it.key(), report_.FieldByName(it.key()));
        }
    }
    // A name is marked report-wide only if some record carries it and the template declares it.
    for (const QString &name : report_wide_) {
        if (const FieldHandle &h = handles_.value(name))
            h->MarkReportWide();
    }
}

QList<Record> PagingRecords(int n)
{
    QList<Record> out;
    for (int i = 1; i <= n; ++i) {
        // For i = 3 this gives 序号 "3", 数值 "3.75" (3 × 1.25 with two decimals), 文字 "记录3" and 页眉
        // "页眉-3". 工程名称 is filled only in the first record and empty in all others.
        out.append(Record{{"序号", QString::number(i)},
                          {"数值", QString::number(i * 1.25, 'f', 2)},
                          {"文字", QStringLiteral("记录%1").arg(i)},
                          {"页眉", QStringLiteral("页眉-%1").arg(i)},
                          {"工程名称", i == 1 ? QStringLiteral("综合楼") : QString()}});
    }
    return out;
}

QList<const PageCell *> Cells(const Page &page, BandKind band)
{
    QList<const PageCell *> out;
    for (const PageCell &c : page.cells) {
        if (c.band == band)
            out.append(&c);
    }
    return out;
}

const PageCell *FindCell(const Page &page, BandKind band, int row, int column, int record)
{
    for (const PageCell &c : page.cells) {
        // A record of −2 matches any record; the first matching cell in page order is returned.
        if (c.band == band && c.row == row && c.column == column && (record == -2 || c.record == record)) {
            return &c;
        }
    }
    return nullptr;
}

QStringList Texts(const Page &page, BandKind band)
{
    QStringList out;
    // The texts follow the page's cell order for that band.
    for (const PageCell *c : Cells(page, band))
        out.append(c->text);
    return out;
}

} // namespace rebound::report::test
