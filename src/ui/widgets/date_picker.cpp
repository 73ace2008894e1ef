#include "ui/widgets/date_picker.h"

#include "platform/locale_dates.h"
#include "ui/base/gbk_text.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace rebound {

namespace {

// The picker's lowest date stands for "no date" and shows as a blank.
const QDate kNoDate(1900, 1, 1);

} // namespace

DatePicker::DatePicker(const LocaleDates &dates, QWidget *parent) : QDateEdit(parent), dates_(dates)
{
    setCalendarPopup(true);
    setDisplayFormat(dates_.shortFormat());
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    calendarWidget()->installEventFilter(this);
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::onDateChanged);
}

void DatePicker::showStoredText(const TansyString &stored)
{
    stopTyping();
    const QDate date = dates_.parse(DisplayText(stored));
    if (!date.isValid() || date <= kNoDate) {
        showNoDate();
        return;
    }
    loading_ = true;
    setDate(date);
    shown_ = date;
    loading_ = false;
}

void DatePicker::showNoDate()
{
    stopTyping();
    loading_ = true;
    setDate(kNoDate);
    shown_ = QDate();
    loading_ = false;
}

bool DatePicker::hasDate() const
{
    return date() > kNoDate;
}

bool DatePicker::picked() const
{
    return hasDate() && date() != shown_;
}

TansyString DatePicker::committedText(const TansyString &stored) const
{
    if (!picked())
        return stored;
    return EditedBytes(dates_.formatPicked(date()), stored);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // A picker without a date opens its calendar on today's month, not on
    // the placeholder's.
    if (watched == calendarWidget() && event->type() == QEvent::Show && !hasDate()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    // The calendar shows and sets the date that was there, not a half-typed one.
    if (watched == calendarWidget() && event->type() == QEvent::Show && typing_) {
        stopTyping();
        showCurrentDate();
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // A key the line edit leaves (Shift, Alt alone) comes back here as its
    // parent's: it goes on up, not round again.
    if (forwarding_) {
        event->ignore();
        return;
    }
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (typing_) {
            finishTyping();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (typing_) {
            stopTyping();
            showCurrentDate();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Stepping starts from the typed date.
        if (typing_)
            finishTyping();
        break;
    default: {
        const QString text = event->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool editing = printable || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                             event->matches(QKeySequence::SelectAll);
        static const int kMoves[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,
                                     Qt::Key_Right,     Qt::Key_Home,   Qt::Key_End};
        const bool moving = std::find(std::begin(kMoves), std::end(kMoves), event->key()) != std::end(kMoves);
        if (typing_ || editing || moving) {
            // The first character typed replaces the whole date, so no part
            // of the old one survives by accident.
            if (!typing_)
                startTyping(printable || event->matches(QKeySequence::Paste));
            forwarding_ = true;
            QCoreApplication::sendEvent(lineEdit(), event);
            forwarding_ = false;
            return;
        }
        break;
    }
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    if (typing_)
        finishTyping();
    QDateEdit::focusOutEvent(event);
}

QValidator::State DatePicker::validate(QString &input, int &pos) const
{
    // Any text may stand while it is typed; it is read as a whole at the end.
    if (typing_)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DatePicker::startTyping(bool replace_all)
{
    typing_ = true;
    // The date edit reads its text section by section on every change; it
    // hears nothing until the typed text is read.
    lineEdit()->blockSignals(true);
    if (!hasDate())
        lineEdit()->clear();
    else if (replace_all)
        lineEdit()->selectAll();
}

void DatePicker::stopTyping()
{
    if (!typing_)
        return;
    typing_ = false;
    lineEdit()->blockSignals(false);
}

void DatePicker::finishTyping()
{
    if (!typing_)
        return;
    const QString typed = lineEdit()->text();
    stopTyping();
    // An emptied field keeps its date: there is no "no date" to store.
    if (typed.trimmed().isEmpty()) {
        showCurrentDate();
        return;
    }
    const QDate date = dates_.parseTyped(typed);
    if (!date.isValid() || date <= kNoDate || date > maximumDate()) {
        showCurrentDate();
        emit dateRefused(typed.trimmed());
        return;
    }
    // The same date typed in another form only needs its text back; another
    // date is set once, as a picked one is.
    showCurrentDate();
    if (date != this->date())
        setDate(date);
}

void DatePicker::showCurrentDate()
{
    // The date edit never saw the typed text: putting its own text back
    // leaves it as it was.
    const QString text = hasDate() ? textFromDateTime(dateTime()) : specialValueText();
    const bool blocked = lineEdit()->blockSignals(true);
    lineEdit()->setText(text);
    lineEdit()->blockSignals(blocked);
}

void DatePicker::onDateChanged(const QDate &date)
{
    if (loading_ || date <= kNoDate)
        return;
    emit datePicked(date);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

} // namespace rebound
