/*
 * Implements fast entry for the position grid. NextReadingCell steps across reading columns and
 * wraps to the next or previous row. SplitReadingBlock turns clipboard text into rows of values,
 * and GridPaste::paste writes each accepted value into the view's model from the current cell,
 * counting refused values and values that land outside. pasteClipboard first checks that the
 * current cell can start a paste, then passes PasteMessage's text to the prompter. updateAction
 * does nothing unless the grid has the focus; then it enables the shared paste action only when
 * the clipboard holds non-blank text.
 */
#include "ui/widgets/grid_entry.h"

#include "core/evaluation/random_readings.h"
#include "ui/base/prompter.h"
#include "ui/models/position_grid_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTableView>

namespace rebound {

namespace {

using Grid = PositionGridModel;

// Refused values listed one by one in the message; the rest are counted.
constexpr int kListedRefusals = 20;

// The typed reading rule: a whole number from 0 to 100.
bool AcceptedReading(const QString &text, long long &value)
{
    // The range check runs only after a successful parse, so both a non-number and 101 are
    // refused, while 0 and 100 are accepted.
    return ParseWholeNumber(text.toStdString(), value) && value >= 0 && value <= 100;
}

// Any run of whitespace separates values and empty pieces are dropped: " 12  34 " gives {"12",
// "34"}, and an all-blank line gives an empty list.
QStringList SplitAtBlanks(const QString &line)
{
    QStringList values;
    QString value;
    for (const QChar c : line) {
        // QChar::isSpace also takes the ideographic space a Chinese input
        // method types.
        if (c.isSpace()) {
            if (!value.isEmpty())
                values << value;
            value.clear();
        } else {
            value += c;
        }
    }
    if (!value.isEmpty())
        values << value;
    return values;
}

} // namespace

QModelIndex NextReadingCell(const QAbstractItemModel &model, const QModelIndex &from, int step)
{
    // An invalid start or a zero step gives an invalid index, which callers take as "stay put".
    if (!from.isValid() || step == 0)
        return {};
    int row = from.row();
    int column = from.column();
    if (step > 0) {
        // A column left of the readings, such as the number column, enters the first reading of
        // the same row instead of changing row.
        if (column < Grid::kFirstReading) {
            column = Grid::kFirstReading;
        } else if (column >= Grid::kLastReading) {
            ++row;
            column = Grid::kFirstReading;
        } else {
            ++column;
        }
    } else {
        // Going back from a column right of the readings lands on the last reading of the same
        // row.
        if (column > Grid::kLastReading) {
            column = Grid::kLastReading;
        } else if (column <= Grid::kFirstReading) {
            --row;
            column = Grid::kLastReading;
        } else {
            --column;
        }
    }
    // Each branch above leaves the column between the first and last reading, so only the row can
    // fall out of range here.
    if (row < 0 || row >= model.rowCount())
        return {};
    return model.index(row, column);
}

QList<QStringList> SplitReadingBlock(const QString &text)
{
    QString plain = text;
    // CRLF is replaced before lone CR so that it becomes one line break, not two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    // Only trailing blank lines go. An inner blank line stays as an empty row, so the lines after
    // it land one position further down.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    QList<QStringList> rows;
    for (const QString &line : lines) {
        if (!line.contains(QLatin1Char('\t'))) {
            rows << SplitAtBlanks(line);
            continue;
        }
        // Empty cells between tabs are kept so later values keep their columns; paste skips them,
        // leaving those cells unchanged.
        QStringList cells = line.split(QLatin1Char('\t'));
        for (QString &cell : cells)
            cell = cell.trimmed();
        // A spreadsheet ends a copied row with nothing after its last tab.
        while (!cells.isEmpty() && cells.back().isEmpty())
            cells.removeLast();
        rows << cells;
    }
    return rows;
}

QString PasteMessage(const PasteOutcome &outcome)
{
    QStringList parts;
    if (!outcome.refused.isEmpty()) {
        // Only the first kListedRefusals values are named; with 25 refused, 20 are listed and the
        // total of 25 is appended.
        QStringList listed = outcome.refused.mid(0, kListedRefusals);
        QString line = QStringLiteral("请输入0~100的数！以下数值未粘贴：") + listed.join(QStringLiteral("、"));
        if (outcome.refused.size() > kListedRefusals)
            line += QStringLiteral(" 等共%1个").arg(outcome.refused.size());
        parts << line;
    }
    if (outcome.outside > 0)
        parts << QStringLiteral("另有%1个数值超出测位表格，未粘贴。").arg(outcome.outside);
    return parts.join(QLatin1Char('\n'));
}

GridPaste::GridPaste(QTableView &grid, Prompter &prompter, QAction *paste_action, QObject *parent)
    : QObject(parent), grid_(grid), prompter_(prompter), paste_action_(paste_action)
{
    // The Edit menu's 粘贴 serves the focused one-line edit; with the grid
    // focused and no cell being edited it pastes readings here. These
    // connections come after the edit actions' own, so they decide last.
    if (paste_action_) {
        connect(qApp, &QApplication::focusChanged, this, &GridPaste::updateAction);
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &GridPaste::updateAction);
    }
}

bool GridPaste::gridHasFocus() const
{
    return grid_.hasFocus() && grid_.isVisible();
}

void GridPaste::updateAction()
{
    if (!gridHasFocus())
        return;
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    paste_action_->setEnabled(clip && clip->hasText() && !clip->text().trimmed().isEmpty());
}

void GridPaste::pasteClipboard()
{
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    if (!clip || !clip->hasText())
        return;
    const QString text = clip->text();
    const QModelIndex at = grid_.currentIndex();
    // A column past the last reading cannot start a paste, so the user is told before any cell
    // changes.
    if (!at.isValid() || at.column() > Grid::kLastReading) {
        prompter_.inform(QStringLiteral("请先选择粘贴起点：一个回弹值单元格。"));
        return;
    }
    const QString message = PasteMessage(paste(text));
    if (!message.isEmpty())
        prompter_.inform(message);
}

PasteOutcome GridPaste::paste(const QString &text)
{
    PasteOutcome outcome;
    QAbstractItemModel *model = grid_.model();
    const QModelIndex at = grid_.currentIndex();
    if (!model || !at.isValid())
        return outcome;
    // The number column starts the row's readings.
    const int first_column = std::max(at.column(), static_cast<int>(Grid::kFirstReading));
    const QList<QStringList> rows = SplitReadingBlock(text);
    for (int r = 0; r < rows.size(); ++r) {
        const int row = at.row() + r;
        for (int k = 0; k < rows[r].size(); ++k) {
            const QString &value = rows[r][k];
            if (value.isEmpty())
                continue;
            const int column = first_column + k;
            const QModelIndex cell = model->index(row, column);
            // A value counts as outside when its row is past the model, its column is past the
            // last reading, or the cell is not editable. An invalid index has no flags, so it also
            // counts.
            if (row >= model->rowCount() || column > Grid::kLastReading || !(cell.flags() & Qt::ItemIsEditable)) {
                ++outcome.outside;
                continue;
            }
            long long reading = 0;
            if (!AcceptedReading(value, reading)) {
                // A long value is cut to 12 characters plus an ellipsis. The row is shown
                // one-based, and the column index itself fills the reading number.
                const QString shown = value.size() > 12 ? value.left(12) + QStringLiteral("…") : value;
                outcome.refused << QStringLiteral("%1（测位%2第%3个读数）").arg(shown).arg(row + 1).arg(column);
                continue;
            }
            // The parsed number is written as text, not the pasted string, and a cell counts as
            // filled only when the model accepts it.
            if (model->setData(cell, QString::number(reading), Qt::EditRole))
                ++outcome.filled;
        }
    }
    return outcome;
}

} // namespace rebound
