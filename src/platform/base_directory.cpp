#include "platform/base_directory.h"

#include "core/io/atomic_file.h"
#include "core/io/file_names.h"
#include "core/io/program_dirs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace rebound {

namespace {

std::filesystem::path Native(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromNative(const std::filesystem::path &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString Entry(const QString &dir, const char *name)
{
    const std::string found = FindEntryIgnoringCase(Native(dir).string(), name);
    return dir + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(found));
}

bool IsDirectory(const QString &path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(Native(path), ignored);
}

// The reason in Chinese, from the core's one table of system errors.
QString Reason(const std::error_code &error)
{
    return QString::fromStdString(SystemErrorText(error.value()));
}

// Copies every template directory of shipped/report that user/report lacks.
// The first failure, as a message; empty when all went well.
QString CopyShippedTemplates(const QString &user_dir, const QString &shipped_dir)
{
    const std::filesystem::path from = Native(Entry(shipped_dir, "report"));
    const std::filesystem::path to = Native(user_dir) / "report";
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(from, error)) {
        if (!entry.is_directory(error))
            continue;
        const std::filesystem::path target = to / entry.path().filename();
        if (std::filesystem::exists(target, error))
            continue;
        // Copied beside the target first, so that a copy cut short does not
        // pass for a complete one on the next start.
        std::filesystem::path partial = target;
        partial += ".partial";
        std::filesystem::remove_all(partial, error);
        std::filesystem::create_directories(partial, error);
        if (!error)
            std::filesystem::copy(entry.path(), partial, std::filesystem::copy_options::recursive, error);
        if (!error)
            std::filesystem::rename(partial, target, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove_all(partial, ignored);
            return QStringLiteral("无法把安装的报表模版复制到[%1]：%2").arg(FromNative(target), Reason(error));
        }
    }
    return {};
}

} // namespace

QString ShippedDataDirectory(const QString &executable_dir)
{
    return FromNative(ShippedDataDir(Native(executable_dir).string()));
}

QString ShippedDataDirectory()
{
    return FromNative(ShippedDataDir(ExecutableDir()));
}

QString UserDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/rebound");
}

bool HoldsProgramFiles(const QString &dir)
{
    return HoldsProgramFilesAt(Native(dir).string());
}

BaseDirectory PrepareBaseDirectory(const QString &working_dir, const QString &user_dir, const QString &shipped_dir)
{
    if (HoldsProgramFiles(working_dir))
        return {working_dir, {}};
    std::error_code error;
    std::filesystem::create_directories(Native(user_dir), error);
    if (error || !IsDirectory(user_dir)) {
        if (!error)
            error = std::make_error_code(std::errc::not_a_directory);
        QString problem = QStringLiteral("无法创建用户数据目录[%1]：%2。").arg(user_dir, Reason(error));
        if (shipped_dir.isEmpty())
            return {user_dir, problem + QStringLiteral("报表设置不能保存。")};
        return {shipped_dir,
                problem + QStringLiteral("报表模版从安装目录[%1]读取，报表设置不能保存。").arg(shipped_dir)};
    }
    if (shipped_dir.isEmpty())
        return {user_dir, {}};
    return {user_dir, CopyShippedTemplates(user_dir, shipped_dir)};
}

QString ExistingBaseDirectory(const QString &working_dir, const QString &user_dir)
{
    return FromNative(ExistingBaseDir(Native(working_dir).string(), Native(user_dir).string()));
}

} // namespace rebound
