// rebound-cli-locale.so: the locale's date texts for rebound-cli (Qt Core).

#include "cli/backends.h"
#include "platform/locale_dates.h"

#include <QDate>

namespace {

class QtLocaleTexts final : public rebound::cli::LocaleTexts {
public:
    rebound::TansyString Today() const override { return dates_.Today(); }

    rebound::TansyString FileDate(const std::string &path) const override
    {
        using namespace rebound;
        // The name's bytes as given: a GBK name is no valid UTF-8.
        const QDate created = FileCreationDate(path, QDate::currentDate());
        const GbkEncoding text = Utf8ToGbk(dates_.formatShort(created).toStdString());
        return text.ok ? text.bytes : TansyString(created.toString(Qt::ISODate).toStdString());
    }

private:
    rebound::LocaleDates dates_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) rebound::cli::LocaleTexts *rebound_cli_locale_texts()
{
    return new QtLocaleTexts;
}
