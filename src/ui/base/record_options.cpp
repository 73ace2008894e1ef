/*
 * Reads and writes the record options as an INI file through QSettings, with defaults for anything
 * absent. The change-record signer falls back to the login's name when the typed name is empty.
 */
#include "ui/base/record_options.h"

#include "core/io/record_stamp.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace rebound {

namespace {

const QString kPersonKey = QStringLiteral("记录/检测人员");
const QString kAskReasonKey = QStringLiteral("记录/询问修改原因");

} // namespace

QString RecordOptions::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/rebound/记录选项.ini");
}

RecordOptions RecordOptions::Load(const QString &path)
{
    RecordOptions options;
    // An empty path or missing file gives the defaults without creating a file.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return options;
    QSettings file(path, QSettings::IniFormat);
    options.person = file.value(kPersonKey).toString().trimmed();
    // A missing key means asking for a reason, as in the struct's default.
    options.ask_reason = file.value(kAskReasonKey, true).toBool();
    return options;
}

bool RecordOptions::Save(const QString &path) const
{
    if (path.isEmpty())
        return false;
    // The configuration folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings file(path, QSettings::IniFormat);
    file.setValue(kPersonKey, person.trimmed());
    file.setValue(kAskReasonKey, ask_reason);
    // Forces the write now so that status() reports whether it succeeded.
    file.sync();
    return file.status() == QSettings::NoError;
}

QString RecordOptions::EffectivePerson() const
{
    const QString typed = person.trimmed();
    // Whitespace alone counts as empty, so "  " signs with DefaultPerson().
    return typed.isEmpty() ? QString::fromStdString(DefaultPerson()) : typed;
}

} // namespace rebound
