/*
 * Serves the positions of one zone of the project to a table view. The zone is chosen by showZone,
 * and every cell is read live from the project's AreaData, so a model reset on a zone change is
 * all the refreshing needed. Edits arrive through setData. The carbonation column takes an index
 * into CarbonationEntries, and reading columns go through setReading, which parses a whole number
 * and clamps values above 100. Refused or corrected edits and caught exceptions are reported
 * through the message signal. The row mark and tooltip come from the position's source, looked up
 * with SourceOf, and from its amended flag.
 */
#include "ui/models/position_grid_model.h"

#include "core/evaluation/random_readings.h"
#include "core/evaluation/strength.h"
#include "core/model/number_text.h"
#include "ui/base/command_guard.h"

#include "export/record_rows.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace rebound {

namespace {

// The same text is sent for a non-number or negative reading, which is refused, and for one above
// 100, which is clamped.
const QString kReadingRange = QStringLiteral("请输入0~100的数！");

// The row's mark: a bar in the source's colour (none for an unknown
// source), and a red dot when a value of the position was amended.
QPixmap SourceMark(SourceKind kind, bool amended)
{
    // The pixmap is scaled by the device pixel ratio so the 10×14 logical mark stays sharp.
    // Without an application object it falls back to a ratio of 1.0.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap mark(QSize(10, 14) * ratio);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    QPainter paint(&mark);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(Qt::NoPen);
    // An unknown source has an invalid colour, so no bar is drawn and only the amended dot can
    // appear.
    if (const QColor colour = SourceColour(kind); colour.isValid()) {
        paint.setBrush(colour);
        paint.drawRoundedRect(QRectF(0, 1, 4, 12), 1.5, 1.5);
    }
    if (amended) {
        paint.setBrush(QColor(0xD0, 0x00, 0x00));
        paint.drawEllipse(QRectF(5, 4.5, 5, 5));
    }
    return mark;
}

} // namespace

QColor SourceColour(SourceKind kind)
{
    switch (kind) {
    case SourceKind::InstrumentFile:
        return QColor(0x1F, 0x6F, 0xB2);
    case SourceKind::ZoneFile:
        return QColor(0x2E, 0x8B, 0x57);
    case SourceKind::Typed:
        return QColor(0x8A, 0x8A, 0x8A);
    case SourceKind::Generated:
        return QColor(0xC0, 0x70, 0x20);
    case SourceKind::Unknown:
        break;
    }
    // Unknown, and any value outside the listed cases, gives an invalid QColor, which SourceMark
    // tests with isValid.
    return {};
}

QString PositionSourceTip(const ReboundFile &project, const AreaData &position)
{
    // A position with no source gets the Unknown kind's text.
    const PositionSource *source = SourceOf(project, position);
    QString tip = QStringLiteral("来源：") +
                  QString::fromStdString(source ? SourceText(*source) : SourceKindText(SourceKind::Unknown));
    if (position.amended)
        tip += QStringLiteral("\n已修改：原值和修改经过见 数据 → 修改记录…");
    return tip;
}

QStringList CarbonationEntries()
{
    // There are eight entries, so valid codes are 0–7. setData refuses 8 or more, and the delegate
    // shows any higher stored code on the last entry.
    return {QStringLiteral("0.0"), QStringLiteral("0.5"), QStringLiteral("1.0"), QStringLiteral("1.5"),
            QStringLiteral("2.0"), QStringLiteral("2.5"), QStringLiteral("3.0"), QStringLiteral(">3.0")};
}

PositionGridModel::PositionGridModel(ReboundFile &project, QObject *parent)
    : QAbstractTableModel(parent), project_(project)
{}

void PositionGridModel::showZone(int zone_index)
{
    // A reset is used because the row count and every cell can change with the zone. A negative
    // index selects no zone.
    beginResetModel();
    zone_index_ = zone_index;
    endResetModel();
}

ComponentInfo *PositionGridModel::zone() const
{
    // A negative index means no zone, and every lookup then finds nothing.
    return zone_index_ < 0 ? nullptr : project_.GetComponent(static_cast<std::size_t>(zone_index_));
}

AreaData *PositionGridModel::positionAt(int row) const
{
    ComponentInfo *current = zone();
    // Null here marks the placeholder row, or any row past the zone's last position. data and
    // flags both treat such a row as empty and not editable.
    if (!current || row < 0 || static_cast<std::size_t>(row) >= current->AreaCount())
        return nullptr;
    return &current->areas[static_cast<std::size_t>(row)];
}

int PositionGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const ComponentInfo *current = zone();
    // There is always at least one row. With no zone or an empty zone, one placeholder row is
    // shown; a zone with 5 positions shows 5 rows.
    return current && current->AreaCount() > 0 ? static_cast<int>(current->AreaCount()) : 1;
}

int PositionGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant PositionGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    // Alignment and the number column's background are answered before the position lookup, so the
    // placeholder row is styled too.
    if (role == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    if (role == Qt::BackgroundRole && column == kNumberColumn)
        return QGuiApplication::palette().brush(QPalette::Button);
    const AreaData *position = positionAt(index.row());
    if (!position)
        return {};
    if (role == kCodeRole)
        return position->carbonation_code;
    if (role == Qt::ToolTipRole)
        return PositionSourceTip(project_, *position);
    // A mark is drawn only when there is something to show: a known source, an amended value, or
    // both.
    if (role == Qt::DecorationRole && column == kNumberColumn) {
        const PositionSource *source = SourceOf(project_, *position);
        const SourceKind kind = source ? source->kind : SourceKind::Unknown;
        if (kind == SourceKind::Unknown && !position->amended)
            return {};
        return SourceMark(kind, position->amended);
    }
    if (role == kMarkRole) {
        const PositionSource *source = SourceOf(project_, *position);
        // The kind's enum value is followed by "*" when amended. For example, an amended position
        // whose kind value is 1 gives "1*".
        return QStringLiteral("%1%2")
            .arg(static_cast<int>(source ? source->kind : SourceKind::Unknown))
            .arg(position->amended ? QStringLiteral("*") : QString());
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (column == kNumberColumn)
        return QString::number(index.row() + 1);
    if (column >= kFirstReading && column <= kLastReading)
        return QString::number(position->readings[static_cast<std::size_t>(column - kFirstReading)]);
    if (column == kCarbonationColumn)
        return QString::fromStdString(CarbonationText(position->carbonation_code));
    // Results are shown with one decimal, with ties rounded away from zero.
    if (column == kReboundColumn)
        return QString::fromStdString(FixedText(position->avg_rebound, 1, Ties::AwayFromZero));
    if (column == kStrengthColumn)
        return QString::fromStdString(FixedText(position->strength, 1, Ties::AwayFromZero));
    return {};
}

QVariant PositionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns) {
        if (section == kNumberColumn)
            return QStringLiteral("序号");
        // Section 0 was handled above, so sections 1–12 are labelled with their reading number.
        if (section <= kLastReading)
            return QString::number(section);
        if (section == kCarbonationColumn)
            return QStringLiteral("碳化(mm)");
        if (section == kReboundColumn)
            return QStringLiteral("平均回弹");
        // Only the strength column, section 15, is left at this point.
        return QStringLiteral("砂浆强度(MPa)");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PositionGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    // Only readings and the carbonation depth are entered; the results come
    // from the calculation.
    if (positionAt(index.row()) && column >= kFirstReading && column <= kCarbonationColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PositionGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    AreaData *position = positionAt(index.row());
    if (!position)
        return false;
    const int column = index.column();
    // An exception thrown while storing is turned into a message, and the edit reports failure
    // instead of passing the exception into Qt.
    try {
        if (column == kCarbonationColumn) {
            bool ok = false;
            const int code = value.toInt(&ok);
            // For example, a code of 8 is refused because there are only eight entries, indexed
            // 0–7.
            if (!ok || code < 0 || code >= CarbonationEntries().size())
                return false;
            position->carbonation_code = static_cast<std::uint8_t>(code);
            emit dataChanged(index, index);
            return true;
        }
        if (column >= kFirstReading && column <= kLastReading) {
            // A false result leaves the reading as it was, so no change is signalled. Column 1
            // maps to reading 0.
            if (!setReading(*position, column - kFirstReading, value.toString()))
                return false;
            emit dataChanged(index, index);
            return true;
        }
    } catch (...) {
        // Falls through to return false once the failure text has been sent.
        emit message(FailureText(std::current_exception()));
    }
    return false;
}

bool PositionGridModel::setReading(AreaData &position, int reading, const QString &text)
{
    // An emptied cell leaves the reading as it was.
    if (text.trimmed().isEmpty())
        return false;
    long long number = 0;
    // Text that is not a whole number, or is negative, is refused with the range message and
    // leaves the old reading in place.
    if (!ParseWholeNumber(text.toStdString(), number) || number < 0) {
        emit message(kReadingRange);
        return false;
    }
    // A value above 100 is still stored, but as 100, and the user is told; for example, "150"
    // becomes 100.
    if (number > 100) {
        emit message(kReadingRange);
        number = 100;
    }
    // The narrowing is exact because the number is known to be within 0–100 here.
    position.readings[static_cast<std::size_t>(reading)] = static_cast<std::uint8_t>(number);
    return true;
}

} // namespace rebound
