/*
 * Checks LocaleDates built on a named locale and on a clock that Pinned fixes. Today gives the
 * locale's short date with a four-digit year, while formatPicked gives year, month and day as
 * two-digit fields joined by the locale's separator. parse must accept the stored year-first
 * forms, the short form and picked text. parseTyped also takes compact, Chinese and two-digit-year
 * input, but only dates that name a real, whole day.
 */
#include "platform/locale_dates.h"

#include <gtest/gtest.h>

using namespace rebound;

namespace {

LocaleDates Pinned(const char *locale_name)
{
    // The fixed clock keeps Today's result the same whenever the test runs.
    return LocaleDates(QLocale(QString::fromLatin1(locale_name)), [] { return QDate(2009, 3, 14); });
}

} // namespace

TEST(LocaleDates, ShortDatesCarryFourDigitYears)
{
    struct Case {
        const char *locale;
        const char *today;
        const char *picked;
    };
    // The German row shows that formatPicked keeps the year-first order but takes the locale's
    // dot, while Today follows the locale's own order.
    const Case cases[] = {
        {"en_US", "3/14/2009", "2009/03/14"},
        {"zh_CN", "2009/3/14", "2009/03/14"},
        {"C", "2009/03/14", "2009/03/14"},
        {"de_DE", "14.03.2009", "2009.03.14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const LocaleDates dates = Pinned(c.locale);
        EXPECT_EQ(dates.Today(), c.today);
        EXPECT_EQ(dates.formatPicked(QDate(2009, 3, 14)).toStdString(), c.picked);
    }
}

TEST(LocaleDates, ParsesStoredFormsThenShortFormat)
{
    for (const char *locale : {"en_US", "zh_CN", "C"}) {
        SCOPED_TRACE(locale);
        const LocaleDates dates = Pinned(locale);
        const QDate expected(2009, 3, 14);
        EXPECT_EQ(dates.parse(QStringLiteral("2009/03/14")), expected);
        EXPECT_EQ(dates.parse(QStringLiteral("2009-03-14")), expected);
        EXPECT_EQ(dates.parse(QStringLiteral("2009/3/14")), expected);
        EXPECT_EQ(dates.parse(QString::fromStdString(dates.Today())), expected);
        EXPECT_EQ(dates.parse(dates.formatPicked(expected)), expected);
        EXPECT_FALSE(dates.parse(QStringLiteral("yesterday")).isValid());
        EXPECT_FALSE(dates.parse(QString()).isValid());
    }
    // 12/31/2016 can only be read month-first, since 31 is no month, so the result shows that
    // en_US's order is used.
    EXPECT_EQ(Pinned("en_US").parse(QStringLiteral("12/31/2016")), QDate(2016, 12, 31));
    // A picked date reads back with any locale's separator.
    const LocaleDates german = Pinned("de_DE");
    EXPECT_EQ(german.parse(german.formatPicked(QDate(2009, 3, 14))), QDate(2009, 3, 14));
    EXPECT_EQ(german.parse(QString::fromStdString(german.Today())), QDate(2009, 3, 14));
}

TEST(LocaleDates, TypedDatesAreWholeRealDays)
{
    struct Case {
        const char *locale;
        const char *typed;
        QDate expected; // invalid: refused
    };
    const QDate day(2016, 3, 5);
    // Two-digit years split at 50: 49 gives 2049 and 50 gives 1950. So 00/2/29 is a leap day of
    // 2000, while 99/2/29 falls in 1999 and is refused. en_US reads 16/3/8 with 16 as the month
    // and refuses it, yet year-first Chinese text is read in any locale.
    const Case cases[] = {
        {"zh_CN", "2016/03/05", day},
        {"zh_CN", "2016-3-5", day},
        {"zh_CN", "20160305", day},
        {"zh_CN", " 2016/3/5 ", day}, // the locale's short form, with spaces
        {"zh_CN", "2016.3.5", day},
        {"en_US", "3/5/2016", day}, // the locale's short form
        {"en_US", "2016/03/05", day},
        {"en_US", "2016-3-5", day},
        {"en_US", "20160305", day},
        {"zh_CN", "2016/02/30", {}}, // not a real day
        {"en_US", "2/30/2016", {}},
        {"zh_CN", "20160230", {}},
        {"zh_CN", "2016/13/01", {}},
        {"zh_CN", "2016", {}}, // part of a date
        {"zh_CN", "2016/03", {}},
        {"zh_CN", "201635", {}},
        {"zh_CN", "", {}},
        {"zh_CN", "昨天", {}},
        {"en_US", "3/5/16x", {}},
        // Chinese dates, and two-digit years in the locale's order.
        {"zh_CN", "2016年3月10日", QDate(2016, 3, 10)},
        {"zh_CN", "2016年03月10日", QDate(2016, 3, 10)},
        {"en_US", "16年3月8日", QDate(2016, 3, 8)},
        {"zh_CN", "2016年2月30日", {}},
        {"zh_CN", "16/3/8", QDate(2016, 3, 8)},
        {"zh_CN", "16-03-08", QDate(2016, 3, 8)},
        {"zh_CN", "49/1/1", QDate(2049, 1, 1)},
        {"zh_CN", "50/1/1", QDate(1950, 1, 1)},
        {"zh_CN", "00/2/29", QDate(2000, 2, 29)},
        {"zh_CN", "99/2/29", {}},
        {"en_US", "3/8/16", QDate(2016, 3, 8)},
        {"en_US", "16/3/8", {}},
        {"zh_CN", "16/3/8/1", {}},
        {"zh_CN", "16/3-8", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + "\"");
        const QDate got = Pinned(c.locale).parseTyped(QString::fromUtf8(c.typed));
        // Validity is compared first, so a refused case needs no date and an accepted one is then
        // compared in full.
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected);
        }
    }
}
