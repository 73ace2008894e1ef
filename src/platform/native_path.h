#pragma once
// Paths as the file system spells them: Qt's file-name encoding both ways,
// so a name that is not valid in the locale survives the round trip.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

namespace rebound {

inline std::filesystem::path Native(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString FromNative(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace rebound
