#pragma once
// Date texts as the user's locale writes them. The short date always carries
// a four-digit year: en_US M/d/yyyy, zh_CN yyyy/M/d, C/POSIX yyyy/MM/dd.

#include "core/model/date_provider.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace rebound {

class LocaleDates final : public DateProvider {
public:
    using Clock = std::function<QDate()>;

    explicit LocaleDates(const QLocale &locale = QLocale::system(), Clock clock = {});

    // DateProvider: today's short date text.
    TansyString Today() const override;

    QString shortFormat() const { return short_format_; }
    QChar separator() const { return separator_; }
    // The locale's short date of `date`.
    QString formatShort(const QDate &date) const;
    // "yyyy/MM/dd" with the locale's separator, as a picked date is stored.
    QString formatPicked(const QDate &date) const;
    // Tries "yyyy/MM/dd" (with "/", "-" or the locale's separator) first,
    // then the short format.
    // An invalid date when the text is neither.
    QDate parse(const QString &text) const;
    // A date the user typed in one go: what parse() takes, eight digits
    // "yyyyMMdd", "yyyy.M.d", "yyyy年M月d日" (also with a two-digit year),
    // and a two-digit year in the order of the locale's short date
    // ("16/3/8" in Chinese). Two-digit years 50–99 are 1950–1999, 00–49 are
    // 2000–2049. An invalid date when it names no real day.
    QDate parseTyped(const QString &text) const;

private:
    QLocale locale_;
    Clock clock_;
    // Every new zone asks for today's text; loading a large project builds
    // thousands of them, so the text is kept for the day it was made for.
    mutable QDate cached_day_;
    mutable TansyString cached_text_;
    QString short_format_;
    QChar separator_;
};

// The local date of a file's creation (its birth time), or no date when the
// file is not there or its file system keeps no birth time. `path` is the
// name's bytes as the system holds them, whatever their encoding: files
// from Windows archives often have GBK names that are not valid UTF-8, and
// a name converted to text and back would name no file.
std::optional<QDate> FileBirthDate(const std::string &path);
// FileBirthDate, else `fallback`.
QDate FileCreationDate(const std::string &path, const QDate &fallback);
QDate FileCreationDate(const QString &path, const QDate &fallback);

} // namespace rebound
