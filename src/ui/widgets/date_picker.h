#pragma once
// A date picker for a model date text. A text that does not parse shows no
// date; the stored text is kept until the user picks a date.
//
// Typing does not go through the date edit's sections (which keep the parts
// not typed over): the text is edited freely and read as a whole date on
// Enter or when the field loses focus. A text that names no real day is
// refused and the date shown before comes back.

#include "core/model/tansy_string.h"

#include <QDateEdit>

namespace rebound {

class LocaleDates;

class DatePicker final : public QDateEdit {
    Q_OBJECT
public:
    DatePicker(const LocaleDates &dates, QWidget *parent = nullptr);

    // Shows the date a stored text names (no date when it names none).
    void showStoredText(const TansyString &stored);
    // Shows no date at all.
    void showNoDate();
    bool hasDate() const;
    // True once the user has set a date other than the one last shown.
    bool picked() const;
    // The text to store: `stored` unless the user picked another date, then
    // the picked date as "yyyy/MM/dd" with the locale's separator.
    TansyString committedText(const TansyString &stored) const;
    // The date now shown is the stored one (after a commit).
    void markCommitted() { shown_ = hasDate() ? date() : QDate(); }

    // True while the user types a date not yet read.
    bool typing() const { return typing_; }
    // Reads a typed date now (a commit that comes before the focus leaves).
    void finishTyping();

signals:
    // The user set a date (not a refresh).
    void datePicked(const QDate &date);
    // The user typed a text that names no real day.
    void dateRefused(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab leaves the field instead of stepping through year, month and day.
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    void onDateChanged(const QDate &date);
    void startTyping(bool replace_all);
    void stopTyping();
    void showCurrentDate();

    const LocaleDates &dates_;
    QDate shown_;
    bool loading_ = false;
    bool typing_ = false;
    bool forwarding_ = false;
};

} // namespace rebound
