/*
 * Maps a fixed table of named fields onto the fields of a loaded report template and feeds them
 * the project's values as the report asks for records. Bind looks up the rows of kTable that
 * belong to the chosen report kind and marks the summary rows report-wide. Grid_ReportFetchRecord
 * then routes each record event to the unit or the zone producer. Both producers go through
 * NextRecord, which advances the shared record_counter_ and delivers the page texts, and through
 * Delivery, which skips rows the template lacks. SetFetchMode, SetComponent and Rewind each
 * restart the count. The zone report yields no records until SetComponent names a zone.
 */
#include "reports/binding/report_binding.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/config/report_config.h"
#include "core/evaluation/assessment.h"
#include "core/evaluation/strength.h"
#include "core/model/header_fields.h"
#include "core/model/number_text.h"
#include "core/model/rebound_file.h"
#include "core/model/tansy_string.h"
#include "export/record_rows.h"

namespace rebound {
namespace {

using Kind = ReportFieldKind;
using Level = ReportFieldLevel;

// A row's position is its identity: the field_row constants and the ranges used by Bind and
// UnitRowOf index this array. A name may therefore appear twice under different kinds, as "构件名称"
// at 29 and 33, and reordering rows breaks every constant.
const std::array<ReportFieldRow, kReportFieldCount> kTable = {{
    {"工程名称", Kind::Unit, Level::Summary},         // 0
    {"工程地址", Kind::Unit, Level::Summary},         // 1
    {"施工日期", Kind::Unit, Level::Summary},         // 2
    {"施工单位", Kind::Unit, Level::Summary},         // 3
    {"设计单位", Kind::Unit, Level::Summary},         // 4
    {"监理单位", Kind::Unit, Level::Summary},         // 5
    {"监督单位", Kind::Unit, Level::Summary},         // 6
    {"混凝土生产单位", Kind::Unit, Level::Summary},   // 7
    {"委托单位", Kind::Unit, Level::Summary},         // 8
    {"委托日期", Kind::Unit, Level::Summary},         // 9
    {"报告编号", Kind::Unit, Level::Summary},         // 10
    {"检测编号", Kind::Unit, Level::Summary},         // 11
    {"检测原因", Kind::Unit, Level::Summary},         // 12
    {"检测依据", Kind::Unit, Level::Summary},         // 13
    {"检测环境", Kind::Unit, Level::Summary},         // 14
    {"设计强度", Kind::Unit, Level::Summary},         // 15
    {"工程分类", Kind::Unit, Level::Summary},         // 16
    {"测试部位", Kind::Unit, Level::Summary},         // 17
    {"原材料", Kind::Unit, Level::Summary},           // 18
    {"测区数目", Kind::Unit, Level::Summary},         // 19
    {"测区强度平均值", Kind::Unit, Level::Summary},   // 20
    {"测区强度最小值", Kind::Unit, Level::Summary},   // 21
    {"砂浆强度评定值", Kind::Unit, Level::Summary},   // 22
    {"标准差", Kind::Unit, Level::Summary},           // 23
    {"变异系数", Kind::Unit, Level::Summary},         // 24
    {"序号", Kind::Unit, Level::Record},              // 25
    {"测区编号", Kind::Unit, Level::Record},          // 26
    {"测位数目", Kind::Unit, Level::Record},          // 27
    {"测区平均强度值", Kind::Unit, Level::Record},    // 28
    {"构件名称", Kind::Unit, Level::None},            // 29
    {"检测日期", Kind::Unit, Level::None},            // 30
    {"碳化深度平均值", Kind::Unit, Level::None},      // 31
    {"砂浆匀质性", Kind::Unit, Level::None},          // 32
    {"构件名称", Kind::Zone, Level::Summary},         // 33
    {"检测日期", Kind::Zone, Level::Summary},         // 34
    {"版本号", Kind::Zone, Level::Summary},           // 35
    {"仪器型号", Kind::Zone, Level::Summary},         // 36
    {"仪器编号", Kind::Zone, Level::Summary},         // 37
    {"标定号", Kind::Zone, Level::Summary},           // 38
    {"测区数", Kind::Zone, Level::Summary},           // 39
    {"砂浆种类", Kind::Zone, Level::Summary},         // 40
    {"碳化深度平均值", Kind::Zone, Level::Summary},   // 41
    {"回弹干湿修正系数", Kind::Zone, Level::Summary}, // 42
    {"强度干湿修正系数", Kind::Zone, Level::Summary}, // 43
    {"砂浆强度评定值", Kind::Zone, Level::Summary},   // 44
    {"强度标准差", Kind::Zone, Level::Summary},       // 45
    {"变异系数", Kind::Zone, Level::Summary},         // 46
    {"砂浆匀质性", Kind::Zone, Level::Summary},       // 47
    {"序号", Kind::Zone, Level::Record},              // 48
    {"强度数据", Kind::Zone, Level::Record},          // 49
    {"碳化深度", Kind::Zone, Level::Record},          // 50
    {"平均回弹", Kind::Zone, Level::Record},          // 51
    {"修正后回弹", Kind::Zone, Level::Record},        // 52
    {"砂浆强度", Kind::Zone, Level::Record},          // 53
    {"页眉", Kind::Both, Level::Page},                // 54
    {"页脚", Kind::Both, Level::Page},                // 55
    {"报告编号", Kind::Zone, Level::Summary},         // 56
    {"测位来源", Kind::Zone, Level::Record},          // 57
    {"已修改", Kind::Zone, Level::Record},            // 58
}};

QString Fixed(float value, int decimals)
{
    return QString::fromStdString(FixedText(value, decimals));
}

// What a figure the program cannot stand behind prints as.
const QString kNoFigure = QStringLiteral("—");

// Converts through qulonglong so a size_t count takes QString::number's unsigned 64-bit overload.
QString Count(std::size_t n)
{
    return QString::number(static_cast<qulonglong>(n));
}

QString FromGbk(const TansyString &bytes)
{
    return QString::fromStdString(GbkToUtf8(bytes));
}
QString FromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// " 30 31 32 …": every reading after one blank, in order.
QString ReadingsText(const AreaData &area)
{
    // Each reading is preceded by a blank, so readings 30 and 31 give " 30 31", and a position
    // with no readings gives an empty string. std::uint8_t promotes to an integer, so it prints as
    // a number, not a character.
    QString text;
    for (std::uint8_t reading : area.readings) {
        text += u' ';
        text += QString::number(reading);
    }
    return text;
}

// Binds one row; a summary field is the report's own value, which the
// layout shows on every page.
void BindRow(ReportFieldHandles &table, const report::Report &report, std::size_t row)
{
    // A row the template lacks gets an empty handle and is not marked.
    table[row] = report.FieldByName(QString::fromUtf8(kTable[row].name));
    if (table[row] && kTable[row].level == Level::Summary)
        table[row]->MarkReportWide();
}

} // namespace

const std::array<ReportFieldRow, kReportFieldCount> &ReportFieldTable()
{
    return kTable;
}

std::size_t UnitRowOf(const char *report_name)
{
    // Only rows 0 to 32 are searched, so "构件名称" finds the unit report's row 29 here, never the
    // zone report's row 33.
    for (std::size_t row = field_row::kUnitFirst; row <= field_row::kUnitLast; ++row) {
        if (std::strcmp(kTable[row].name, report_name) == 0)
            return row;
    }
    // One past the table, which Delivery::Text drops, so a header text with no unit row is skipped
    // rather than written to another field.
    return kReportFieldCount;
}

QString PageHeaderText(const Rebound_Tester_Config &config)
{
    return config.PrintsHeader() ? FromGbk(config.page_header.value) : QString();
}

QString PageFooterText(const Rebound_Tester_Config &config)
{
    return config.PrintsFooter() ? FromGbk(config.page_footer.value) : QString();
}

namespace {

// A part of a file name: no separators, no characters other systems refuse,
// no control characters, no blanks or dots at either end, at most `limit`
// characters.
QString FileNamePart(const QString &text, qsizetype limit)
{
    QString part;
    for (const QChar c : text) {
        // Codes below 0x20, DEL and the nine characters Windows refuses in file names each become
        // one "_", so the length is unchanged before the cut.
        const bool bad = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                         c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == QChar(0x7f);
        part += bad ? QChar(u'_') : c;
    }
    // Cutting comes before trimming, so the result can be shorter than `limit`. For example, "
    // a:b. " becomes " a_b. " and then "a_b".
    part = part.left(limit);
    while (!part.isEmpty() && (part.front().isSpace() || part.front() == u'.'))
        part.remove(0, 1);
    while (!part.isEmpty() && (part.back().isSpace() || part.back() == u'.'))
        part.chop(1);
    return part;
}

} // namespace

namespace {

// Names stay well inside the 255 bytes a file name may have (3 per character in UTF-8).
constexpr qsizetype kPartLimit = 60;

// "<报告编号 or 工程名称>-", or nothing when the project has neither.
QString NamePrefix(const ReboundFile &project)
{
    // The report number wins. The project name is used only when the number cleans up to nothing,
    // for example one made only of blanks and dots.
    QString base = FileNamePart(FromGbk(project.report_serial), kPartLimit);
    if (base.isEmpty())
        base = FileNamePart(FromGbk(project.project_name), kPartLimit);
    return base.isEmpty() ? QString() : base + u'-';
}

} // namespace

QString ReportDocumentName(const ReboundFile &project, const ComponentInfo *zone)
{
    QString name = NamePrefix(project);
    // A project numbered "R1" gives "R1-单元报告". One with neither a number nor a name gives just
    // "单元报告".
    if (!zone)
        return name + QStringLiteral("单元报告");
    name += QStringLiteral("测区报告");
    const QString number = FileNamePart(FromGbk(zone->component_name), kPartLimit);
    // A zone whose name cleans up to nothing keeps "R1-测区报告" with no trailing dash.
    return number.isEmpty() ? name : name + u'-' + number;
}

QString RecordDocumentName(const ReboundFile &project)
{
    return NamePrefix(project) + QStringLiteral("修改记录");
}

bool ZoneFiguresFromInstrument(const ReboundFile &project, const ComponentInfo &zone)
{
    // A zone with no positions has no instrument file behind it.
    if (zone.areas.empty())
        return false;
    const ChangeRecord &record = project.change_record;
    const std::uint32_t source = zone.areas.front().source;
    const PositionSource *known = record.SourceOf(source);
    // The first position's source is the candidate, and it must be a known instrument file. The
    // loop below then requires every other position to carry the same source.
    if (!known || known->kind != SourceKind::InstrumentFile)
        return false;
    // One instrument file's zone: a position from another file, typed or
    // generated, or amended, leaves the file's figures about other readings.
    for (const AreaData &area : zone.areas) {
        if (area.source != source || area.amended)
            return false;
    }
    // With no change made outside the program, the instrument's figures stand.
    if (!record.outside_change)
        return true;
    // Readings changed by another program: not when it is known to be
    // elsewhere.
    if (record.outside_change_positions.empty())
        return false;
    // outside_change_positions names zones by 1-based number, so the zone's number is found by its
    // address among the project's zones. The third zone matches entries with zone 3.
    std::size_t index = 0;
    while (index < project.ComponentCount() && project.GetComponent(index) != &zone)
        ++index;
    const int number = static_cast<int>(index) + 1;
    return std::none_of(record.outside_change_positions.begin(), record.outside_change_positions.end(),
                        [number](const ZonePosition &changed) { return changed.zone == number; });
}

// ---------------------------------------------------------------- fetching

namespace {

// A value goes only through a handle the template has; the rest of the
// record is delivered all the same.
class Delivery {
public:
    explicit Delivery(const ReportFieldHandles &fields) : fields_(fields) {}
    void Text(std::size_t row, const QString &text) const
    {
        // Rows past the table come from UnitRowOf when a header text has no unit row.
        if (row >= fields_.size())
            return;
        if (const report::FieldHandle &field = fields_[row])
            field->SetText(text);
    }
    void Integer(std::size_t row, qint64 value) const
    {
        if (const report::FieldHandle &field = fields_[row])
            field->SetInteger(value);
    }

private:
    const ReportFieldHandles &fields_;
};

} // namespace

// Only references are kept, so the project and the configuration must outlive the fetcher.
ReportFetcher::ReportFetcher(const ReboundFile &project, const Rebound_Tester_Config &config)
    : project_(project), config_(config)
{}

void ReportFetcher::Bind(const report::Report &report, ReportKind kind)
{
    // The table says which report each field belongs to.
    const Kind wanted = kind == ReportKind::Unit ? Kind::Unit : Kind::Zone;
    for (std::size_t row = 0; row < kReportFieldCount; ++row) {
        if (kTable[row].kind == Kind::Both || kTable[row].kind == wanted)
            BindRow(tagGridReportFieldPtr_, report, row);
    }
    // Binding also restarts the fetch, so a freshly loaded report starts at record 0 of `kind`.
    SetFetchMode(kind);
}

void ReportFetcher::SetFetchMode(ReportKind kind)
{
    fetch_mode_ = kind;
    record_counter_ = 0;
}

void ReportFetcher::SetComponent(const ComponentInfo *zone)
{
    current_component_ = zone;
    record_counter_ = 0;
}

void ReportFetcher::Grid_ReportFetchRecord(bool &eof)
{
    // Any mode other than Zone goes to the unit producer.
    if (fetch_mode_ == ReportKind::Zone) {
        FetchZoneRecord(eof);
    } else {
        FetchUnitRecord(eof);
    }
}

void ReportFetcher::DeliverPageTexts()
{
    // Read afresh on every record; a switch other than exactly "1" clears the
    // field rather than leaving the text of an earlier record.
    const Delivery out(tagGridReportFieldPtr_);
    out.Text(field_row::kPageHeader, PageHeaderText(config_));
    out.Text(field_row::kPageFooter, PageFooterText(config_));
}

std::optional<std::size_t> ReportFetcher::NextRecord(std::size_t count)
{
    // The counter advances on every call, including past the end. With count 3 the calls give 0, 1
    // and 2, then nothing on each later call. A negative counter also counts as past the end.
    const std::int64_t k = record_counter_++;
    if (k < 0 || static_cast<std::uint64_t>(k) >= count)
        return std::nullopt;
    // Page texts go out only for real records, never on the call that signals eof.
    DeliverPageTexts();
    return static_cast<std::size_t>(k);
}

void ReportFetcher::FetchUnitRecord(bool &eof)
{
    const std::size_t n = project_.ComponentCount();
    const std::optional<std::size_t> k = NextRecord(n);
    eof = !k;
    if (!k)
        return;
    const Delivery out(tagGridReportFieldPtr_);
    // Every index below ComponentCount() is taken to give a zone.
    const ComponentInfo &zone = *project_.GetComponent(*k);
    // Record numbers are 1-based, so the third zone prints 3.
    out.Integer(field_row::kUnitRecordNumber, static_cast<qint64>(*k) + 1);
    out.Text(field_row::kUnitZoneName, FromGbk(zone.component_name));
    out.Text(field_row::kUnitPositionCount, Count(zone.AreaCount()));
    out.Text(field_row::kUnitZoneStrength, Fixed(zone.mean_strength, 2));

    // Summary rows were marked report-wide at Bind, so filling them on the first record is enough
    // for every page.
    if (*k == 0) {
        const ReboundFile &p = project_;
        // p.*field.member reads the member each header entry points to. An entry whose report name
        // matches no unit row reaches Delivery as kReportFieldCount and is dropped.
        for (const HeaderField &field : HeaderFields())
            out.Text(UnitRowOf(field.report_name), FromGbk(p.*field.member));
        out.Text(field_row::kProjectClass, FromUtf8(ProjectClassText(p.project_class)));
        out.Text(field_row::kZoneCount, Count(n));
        // The results take the same route, each formatted with the decimals its entry names.
        for (const ResultField &field : ResultFields())
            out.Text(UnitRowOf(field.report_name), Fixed(p.*field.member, field.decimals));
    }
    // Rows 29-32 are bound but never given a value.
}

void ReportFetcher::FetchZoneRecord(bool &eof)
{
    // Without SetComponent the zone report ends at once, with no records.
    if (!current_component_) {
        eof = true;
        return;
    }
    const ComponentInfo &zone = *current_component_;
    // A zone with 10 positions gives records 0 to 9, numbered 1 to 10, and prints 10 as its
    // position count.
    const std::size_t n = zone.AreaCount();
    const std::optional<std::size_t> k = NextRecord(n);
    eof = !k;
    if (!k)
        return;
    const Delivery out(tagGridReportFieldPtr_);
    const AreaData &area = zone.areas[*k];
    out.Integer(field_row::kPositionNumber, static_cast<qint64>(*k) + 1);
    out.Text(field_row::kReadings, ReadingsText(area));
    out.Text(field_row::kCarbonation, FromUtf8(CarbonationText(area.carbonation_code)));
    out.Text(field_row::kAvgRebound, Fixed(area.avg_rebound, 2));
    out.Text(field_row::kCorrectedRebound, Fixed(area.corrected_rebound, 2));
    out.Text(field_row::kStrength, Fixed(area.strength, 2));
    out.Text(field_row::kPositionSource, FromUtf8(ShortSourceText(project_, area)));
    // An unamended position gets an empty text, so the field does not keep "是" from the record
    // before.
    out.Text(field_row::kPositionAmended, area.amended ? QStringLiteral("是") : QString());

    if (*k == 0) {
        // Row 56 repeats the project's report number on the zone report's first record.
        out.Text(field_row::kZoneReportSerial, FromGbk(project_.report_serial));
        out.Text(field_row::kZoneName, FromGbk(zone.component_name));
        out.Text(field_row::kZoneDate, FromGbk(zone.examine_date));
        out.Text(field_row::kDeviceVersion, FromGbk(zone.device_version));
        out.Text(field_row::kDeviceType, FromGbk(zone.device_type));
        out.Text(field_row::kDeviceSerial, FromGbk(zone.device_serial));
        out.Text(field_row::kCheckNum, FromGbk(zone.check_num));
        out.Text(field_row::kPositionCount, Count(n));
        // An index past the kind table prints as its number.
        out.Text(field_row::kMortarKind, FromUtf8(MortarKindText(zone.mortar_kind)));
        out.Text(field_row::kZoneCarbonation, FromUtf8(CarbonationText(zone.carbonation_code)));
        out.Text(field_row::kK1, Fixed(zone.k1, 2));
        out.Text(field_row::kK2, Fixed(zone.k2, 2));
        out.Text(field_row::kZoneStrength, Fixed(zone.mean_strength, 2)); // two decimals in the zone report
        // Figures only an instrument file gives: a dash where nothing stands behind them.
        const bool measured = ZoneFiguresFromInstrument(project_, zone);
        out.Text(field_row::kZoneStdDev, measured ? Fixed(zone.strength_std_dev, 2) : kNoFigure);
        out.Text(field_row::kZoneVariation, measured ? Fixed(zone.variation_coefficient, 2) : kNoFigure);
        out.Text(field_row::kHomogeneity,
                 measured ? QString::fromUtf8(HomogeneityRating(zone.variation_coefficient)) : kNoFigure);
    }
}

} // namespace rebound
