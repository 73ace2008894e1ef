/*
 * Chooses the directory the programs work in and prepares it. Paths pass through Native and
 * FromNative, so names that do not decode in the locale survive. The choice rules shared with the
 * tools live in core functions. PrepareBaseDirectory prefers a working directory that holds the
 * program's files; otherwise it creates the per-user directory and upgrades the shipped templates
 * into it. Failures come back as messages beside the chosen path instead of stopping the program.
 */
#include "platform/base_directory.h"

#include "core/io/program_dirs.h"
#include "core/system/error_text.h"
#include "platform/native_path.h"
#include "platform/shipped_templates.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace rebound {

namespace {

bool IsDirectory(const QString &path)
{
    // Any error counts as "not a directory".
    std::error_code ignored;
    return std::filesystem::is_directory(Native(path), ignored);
}

// The reason in Chinese, from the core's one table of system errors.
QString Reason(const std::error_code &error)
{
    return QString::fromStdString(SystemErrorText(error.value()));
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
        return {working_dir, {}, {}};
    std::error_code error;
    std::filesystem::create_directories(Native(user_dir), error);
    // If creation reports no error but no directory results, not_a_directory is used so the
    // message still has a reason.
    if (error || !IsDirectory(user_dir)) {
        if (!error)
            error = std::make_error_code(std::errc::not_a_directory);
        QString problem = QStringLiteral("无法创建用户数据目录[%1]：%2。").arg(user_dir, Reason(error));
        // Without a shipped directory, the uncreated user directory is still returned as the path.
        if (shipped_dir.isEmpty())
            return {user_dir, problem + QStringLiteral("报表设置不能保存。"), {}};
        return {shipped_dir,
                problem + QStringLiteral("报表模版从安装目录[%1]读取，报表设置不能保存。").arg(shipped_dir),
                {}};
    }
    if (shipped_dir.isEmpty())
        return {user_dir, {}, {}};
    // Today's date is used to name any new template version placed beside an edited one.
    const TemplateUpgrade upgrade = UpgradeShippedTemplates(user_dir, shipped_dir, QDate::currentDate());
    return {user_dir, upgrade.problem, upgrade.notice()};
}

QString ExistingBaseDirectory(const QString &working_dir, const QString &user_dir)
{
    return FromNative(ExistingBaseDir(Native(working_dir).string(), Native(user_dir).string()));
}

} // namespace rebound
