/*
 * Formats and parses dates in the locale's short form, widened so it always carries a four-digit
 * year, and also accepts several shapes users type. The constructor fixes the short format and its
 * first separator once. formatPicked, parse and parseTyped reuse them, and parseTyped tries its
 * fixed shapes before falling back to parse. Today asks the clock on each call but converts the
 * text to GBK only when the day changes.
 */
#include "platform/locale_dates.h"

#include "core/system/system.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace rebound {

namespace {

QString FourDigitYear(QString format)
{
    // Only a "yy" not touching another 'y' is widened: "M/d/yy" becomes "M/d/yyyy", and "yyyy" is
    // left alone.
    static const QRegularExpression two_digit_year(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(two_digit_year, QStringLiteral("yyyy"));
    return format;
}

// Two-digit years name 1950–1999 (50–99) and 2000–2049 (00–49): construction
// dates reach back decades, test dates a little into the future at most.
int FullYear(int two_digits)
{
    // For example, 49 gives 2049 and 50 gives 1950.
    return two_digits >= 50 ? 1900 + two_digits : 2000 + two_digits;
}

// The order of year, month and day in a date format ("M/d/yyyy" → "Mdy").
QString FieldOrder(const QString &format)
{
    QString order;
    for (QChar c : format) {
        if ((c == QLatin1Char('y') || c == QLatin1Char('M') || c == QLatin1Char('d')) && !order.contains(c))
            order += c;
    }
    // Only the first occurrence of each field counts: "dd.MM.yyyy" gives "dMy". A format lacking
    // any of the three falls back to "yMd".
    return order.size() == 3 ? order : QStringLiteral("yMd");
}

QDate DateOf(int year, int month, int day)
{
    return QDate(year, month, day); // invalid when that day does not exist
}

QChar FirstSeparator(const QString &format)
{
    // "dd.MM.yyyy" yields '.'; a format made only of letters yields '/'.
    for (QChar c : format) {
        if (!c.isLetter())
            return c;
    }
    return QLatin1Char('/');
}

} // namespace

LocaleDates::LocaleDates(const QLocale &locale, Clock clock) : locale_(locale), clock_(std::move(clock))
{
    // Without a clock, the system date is used.
    if (!clock_)
        clock_ = [] { return QDate::currentDate(); };
    if (locale_.language() == QLocale::C)
        short_format_ = QStringLiteral("yyyy/MM/dd");
    else
        short_format_ = FourDigitYear(locale_.dateFormat(QLocale::ShortFormat));
    separator_ = FirstSeparator(short_format_);
}

TansyString LocaleDates::Today() const
{
    const QDate today = clock_();
    // cached_day_ starts invalid. If the clock also returns an invalid date, the two compare
    // equal, so the validity test is what forces the text to be built.
    if (today != cached_day_ || !cached_day_.isValid()) {
        // A locale whose date text GBK cannot hold falls back to the ISO form.
        const GbkEncoding encoded = Utf8ToGbk(formatShort(today).toStdString());
        cached_text_ = encoded.ok ? encoded.bytes : TansyString(today.toString(Qt::ISODate).toStdString());
        cached_day_ = today;
    }
    return cached_text_;
}

QString LocaleDates::formatShort(const QDate &date) const
{
    return locale_.toString(date, short_format_);
}

QString LocaleDates::formatPicked(const QDate &date) const
{
    QString pattern = QStringLiteral("yyyy/MM/dd");
    pattern.replace(QLatin1Char('/'), separator_);
    return date.toString(pattern);
}

QDate LocaleDates::parse(const QString &text) const
{
    const QString trimmed = text.trimmed();
    // A picked date carries the locale's separator, which need not be "/"
    // or "-" (de_DE writes 2009.03.14).
    QString picked = QStringLiteral("yyyy/M/d");
    picked.replace(QLatin1Char('/'), separator_);
    // The fixed year-first shapes come before the locale's format, so "2009/03/14" is read as
    // year-first even where the short date puts the month first.
    for (const QString &pattern : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d"), picked}) {
        const QDate date = QDate::fromString(trimmed, pattern);
        if (date.isValid())
            return date;
    }
    // If the locale's reading fails, the same format is tried with QDate::fromString.
    QDate date = locale_.toDate(trimmed, short_format_);
    if (!date.isValid())
        date = QDate::fromString(trimmed, short_format_);
    return date;
}

std::optional<QDate> FileBirthDate(const std::string &path)
{
    std::int64_t seconds = 0;
    if (!sys::BirthTime(path, seconds))
        return std::nullopt;
    // Birth seconds since the epoch, converted to the local calendar day.
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date();
}

QDate FileCreationDate(const std::string &path, const QDate &fallback)
{
    return FileBirthDate(path).value_or(fallback);
}

QDate LocaleDates::parseTyped(const QString &text) const
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression eight_digits(QStringLiteral("^\\d{8}$"));
    // "20160310" gives 10 March 2016; an impossible day returns invalid here without trying other
    // shapes.
    if (eight_digits.match(trimmed).hasMatch())
        return QDate::fromString(trimmed, QStringLiteral("yyyyMMdd"));
    // 2016年3月10日, 2016年03月10日, 16年3月10日: always year first.
    static const QRegularExpression chinese(
        QStringLiteral("^(\\d{2}|\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日?$"));
    if (const QRegularExpressionMatch m = chinese.match(trimmed); m.hasMatch()) {
        const int year = m.captured(1).toInt();
        // "16年3月10日" has a two-digit year, so FullYear makes it 2016.
        return DateOf(m.capturedLength(1) == 2 ? FullYear(year) : year, m.captured(2).toInt(), m.captured(3).toInt());
    }
    // A two-digit year, in the order of the locale's short date (16/3/8 is
    // 2016/3/8 where the year comes first, 3/8/16 in the United States).
    static const QRegularExpression short_year(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = short_year.match(trimmed); m.hasMatch()) {
        const QString order = FieldOrder(short_format_);
        int year = 0, month = 0, day = 0;
        for (int i = 0; i < 3; ++i) {
            // Captures 1, 3 and 4 hold the numbers, since capture 2 is the separator. With order
            // "Mdy", "3/8/16" gives month 3, day 8 and year 2016.
            const QString part = m.captured(i == 0 ? 1 : i + 2);
            const QChar field = order.at(i);
            if (field == QLatin1Char('y')) {
                // The year must be exactly two digits: "3/8/6" in a "Mdy" locale returns an
                // invalid date.
                if (part.size() != 2)
                    return {};
                year = FullYear(part.toInt());
            } else if (field == QLatin1Char('M')) {
                month = part.toInt();
            } else {
                day = part.toInt();
            }
        }
        return DateOf(year, month, day);
    }
    const QDate dotted = QDate::fromString(trimmed, QStringLiteral("yyyy.M.d"));
    // "2009.3.14" is read before parse, whatever the locale's separator.
    return dotted.isValid() ? dotted : parse(trimmed);
}

QDate FileCreationDate(const QString &path, const QDate &fallback)
{
    // Converts the name to the system's bytes with Qt's file-name encoding before looking it up.
    return FileCreationDate(QFile::encodeName(path).toStdString(), fallback);
}

} // namespace rebound
