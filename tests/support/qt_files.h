#pragma once
// Files for the Qt-based tests (window, platform): written whole, their
// directories made on the way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace rebound::test {

// Replaces or creates `path` with `bytes`; false when it cannot be written.
[[nodiscard]] inline bool WriteFile(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace rebound::test
