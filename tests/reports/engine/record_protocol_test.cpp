// The record event: eof set once before the first call, one new record per
// call, the record of the eof call dropped; field handles across loads.
#include <gtest/gtest.h>

#include <QStringList>

#include "reports/engine/report.h"
#include "tests/reports/test_support.h"

namespace rebound::report {
namespace {

using test::DataPath;
using test::FindCell;

// kOneField declares 值 and 序号, but the record row puts 序号 in column 0 and 值 in column 1. That is
// why the tests read numbers with Values(report, 0) and texts with Values(report, 1).
const QByteArray kOneField = R"(<report name="A">
  <fields><field name="值"/><field name="序号"/></fields>
  <detail><record><row><cell>{序号}</cell><cell>{值}</cell></row></record></detail>
</report>)";

// A second template with a different report name and only the 值 field. Loading it after kOneField
// shows that the field set is replaced and that handles taken from the first load no longer reach
// the report.
const QByteArray kOtherTemplate = R"(<report name="B">
  <fields><field name="值"/></fields>
  <detail><record><row><cell>{值}</cell></row></record></detail>
</report>)";

// Texts of the "值" column, record by record.
QStringList Values(const Report &report, int column)
{
    // Collects the 值 column page by page, following each page's record order. FindCell's result is
    // dereferenced unchecked, so a listed record without a detail row-0 cell in that column
    // crashes the test instead of failing it.
    QStringList out;
    const auto doc = report.GeneratedDocument();
    for (const Page &page : doc->pages) {
        for (int r : page.records)
            out.append(FindCell(page, BandKind::Detail, 0, column, r)->text);
    }
    return out;
}

TEST(RecordProtocol, EofStartsTrueAndTheLastCallsRecordIsDropped)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    const FieldHandle value = report.FieldByName("值");
    const FieldHandle number = report.FieldByName("序号");
    QList<bool> eofOnEntry;
    int calls = 0;
    // eof enters as true on the first call; each later call sees the value the previous call left.
    // With eof = calls > 3, calls 1 to 3 each deliver a record and call 4 ends the run. Generate
    // therefore makes 4 calls and 3 records, and the texts and number set during call 4 are
    // discarded.
    report.SetFetchRecordHandler([&](bool &eof) {
        eofOnEntry.append(eof);
        ++calls;
        // Values set in the final call must not appear anywhere.
        value->SetText(QStringLiteral("第%1次").arg(calls));
        number->SetInteger(calls);
        eof = calls > 3;
    });
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(calls, 4);
    // true appears only on the first entry, because calls 1 to 3 leave eof false for the next
    // call.
    EXPECT_EQ(eofOnEntry, (QList<bool>{true, false, false, false}));
    EXPECT_EQ(report.GeneratedDocument()->recordCount, 3);
    EXPECT_EQ(Values(report, 1), (QStringList{"第1次", "第2次", "第3次"}));
    EXPECT_EQ(Values(report, 0), (QStringList{"1", "2", "3"}));
}

TEST(RecordProtocol, EachRecordStartsEmptyAndEveryGenerateFetchesAgain)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    const FieldHandle value = report.FieldByName("值");
    const FieldHandle number = report.FieldByName("序号");
    int calls = 0;
    report.SetFetchRecordHandler([&](bool &eof) {
        ++calls;
        // Only the first record gets "值", as the binding does with summary values.
        if (calls % 3 == 1)
            value->SetText("首");
        number->SetInteger(calls);
        eof = calls % 3 == 0;
    });
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(Values(report, 1), (QStringList{"首", ""}));
    EXPECT_EQ(Values(report, 0), (QStringList{"1", "2"}));
    // The second Generate calls the handler again, continuing the counter. Calls 4 and 5 deliver
    // records numbered 4 and 5, and call 6 ends the run, for 6 calls in total.
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(Values(report, 0), (QStringList{"4", "5"}));
}

TEST(RecordProtocol, HandlerThatLeavesEofAloneGivesNoRecords)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    int calls = 0;
    // The handler never writes eof, so the initial true stays. That gives one call, no records and
    // still a single page.
    report.SetFetchRecordHandler([&](bool &) { ++calls; });
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(report.GeneratedDocument()->recordCount, 0);
    EXPECT_EQ(report.PageCount(), 1);
}

TEST(RecordProtocol, HandlerThatNeverEndsIsStoppedAtTheLimit)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    // With a limit of 50, calls 1 to 50 fill the limit and the 51st call exceeds it. Generate then
    // fails with a message naming 50 and leaves no generated document.
    report.SetRecordLimit(50);
    int calls = 0;
    report.SetFetchRecordHandler([&](bool &eof) {
        ++calls;
        eof = false;
    });
    QString error;
    EXPECT_FALSE(report.Generate(&error));
    EXPECT_TRUE(error.contains("50")) << error.toStdString();
    EXPECT_EQ(calls, 51);
    EXPECT_EQ(report.GeneratedDocument(), nullptr);
}

TEST(RecordProtocol, ValuesOutsideTheHandlerGoNowhere)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    const FieldHandle value = report.FieldByName("值");
    // A value set before Generate, outside the handler, does not reach the record. Call 1 delivers
    // one record and call 2 ends the run, so the single 值 cell is empty.
    value->SetText("外面");
    int calls = 0;
    report.SetFetchRecordHandler([&](bool &eof) { eof = ++calls > 1; });
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(Values(report, 1), QStringList{""});
}

TEST(RecordProtocol, NoTemplateOrNoHandler)
{
    Report report;
    QString error;
    // Generating before any template is loaded must fail with a non-empty error.
    EXPECT_FALSE(report.Generate(&error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    ASSERT_TRUE(report.Generate()); // no handler: no records, one page
    EXPECT_EQ(report.PageCount(), 1);
}

TEST(RecordProtocol, HandlerCannotReloadOrRegenerateMidFetch)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    const FieldHandle value = report.FieldByName("值");
    LoadResult reload;
    bool nested = true;
    report.SetFetchRecordHandler([&](bool &eof) {
        // Inside the handler, both a reload and a nested Generate are refused. The handle obtained
        // before stays usable, and the report keeps template A, as the Title check confirms.
        reload = report.LoadFromData(kOtherTemplate, "b");
        nested = report.Generate();
        value->SetText("仍然有效");
        eof = true;
    });
    ASSERT_TRUE(report.Generate());
    EXPECT_FALSE(reload.ok);
    EXPECT_FALSE(nested);
    EXPECT_EQ(report.Title(), QStringLiteral("A"));
}

TEST(FieldHandles, OldHandlesGoNowhereAfterAnotherTemplateLoads)
{
    Report report;
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    // Taken before template B loads; B's own 值 is a different handle.
    const FieldHandle oldValue = report.FieldByName("值");
    ASSERT_TRUE(report.LoadFromData(kOtherTemplate, "b").ok);
    const FieldHandle newValue = report.FieldByName("值");
    ASSERT_NE(newValue, nullptr);
    EXPECT_NE(newValue, oldValue);
    EXPECT_EQ(report.FieldByName("序号"), nullptr);
    int calls = 0;
    report.SetFetchRecordHandler([&](bool &eof) {
        ++calls;
        // Calls 1 and 2 deliver records and call 3 ends the run. Only call 2 writes through the
        // new handle, so column 0 of B reads "" then 新.
        oldValue->SetText("旧"); // must neither crash nor reach the new template
        oldValue->SetInteger(7);
        if (calls == 2)
            newValue->SetText("新");
        eof = calls > 2;
    });
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(Values(report, 0), (QStringList{"", "新"}));
    // A dead handle still reports its field name.
    EXPECT_EQ(oldValue->Name(), QStringLiteral("值"));

    // Loading the first template again gives new handles; the old one stays dead.
    ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
    // The handler installed earlier stays attached across the reload, and resetting calls gives
    // again two records. Neither of its handles reaches the freshly loaded A, so both 值 cells are
    // empty.
    calls = 0;
    ASSERT_TRUE(report.Generate());
    EXPECT_EQ(Values(report, 1), (QStringList{"", ""}));
}

TEST(FieldHandles, HandleOutlivesTheReport)
{
    // Declared outside the block so that it survives the Report. The test passes only if writing
    // through it after the Report is destroyed does not crash.
    FieldHandle handle;
    {
        Report report;
        ASSERT_TRUE(report.LoadFromData(kOneField, "a").ok);
        handle = report.FieldByName("值");
    }
    handle->SetText("x");
    handle->SetInteger(1);
    SUCCEED();
}

} // namespace
} // namespace rebound::report
