// Any bytes as a report template. A template that loads is also laid out,
// with a few records (one of them long enough to be cut across pages) and
// with none, since layout trusts what the reader accepted (spans, widths,
// sizes, pictures); the first page is painted.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#include "reports/engine/page_painter.h"
#include "reports/engine/paginator.h"
#include "reports/engine/template_reader.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto read =
        rebound::report::ReadTemplate(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
                                      QStringLiteral(REBOUND_FUZZ_TEMPLATE_DIR));
    if (!read.ok)
        return 0;
    QList<QStringList> records;
    for (int i = 0; i < 3; ++i) {
        QStringList values;
        for (qsizetype f = 0; f < read.tpl.fields.size(); ++f) {
            values.append(i == 1 ? QStringLiteral("检测依据℃ ").repeated(400)
                                 : QStringLiteral("砂浆强度 %1 很长的一段文字需要换行").arg(i));
        }
        records.append(values);
    }
    // The first field as the report's value (given on the first record only).
    QList<bool> reportFields(read.tpl.fields.size(), false);
    if (!reportFields.isEmpty())
        reportFields[0] = true;
    const auto doc = rebound::report::LayoutDocument(read.tpl, records, reportFields);
    QImage page(64, 90, QImage::Format_RGB32);
    QPainter painter(&page);
    rebound::report::paintPage(painter, *doc, 0, QRectF(0, 0, 64, 90));
    painter.end();
    (void)rebound::report::LayoutDocument(read.tpl, {});
    return 0;
}
