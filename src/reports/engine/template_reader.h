#pragma once

#include <QByteArray>
#include <QString>

#include "reports/engine/template_model.h"

// Reads a report template (XML) into a Template. On failure the result names
// the line and column in the file and the reason; nothing of the template is
// kept.
namespace rebound::report {

struct TemplateReadResult {
    bool ok = false;
    Template tpl;
    qint64 line = 0;
    qint64 column = 0;
    QString reason;
};

// Pictures (<image src>) are read from `base_dir`, the template's folder
// (empty: the working directory).
TemplateReadResult ReadTemplate(const QByteArray &data, const QString &base_dir = QString());

} // namespace rebound::report
