/*
 * Copies the templates shipped in the install tree into the user's directory. A record file beside
 * them keeps the SHA-256 each template had when it was last installed. UpgradeShippedTemplates
 * walks the shipped "report" tree and compares, per file, the shipped hash, the user's copy and
 * the recorded hash. From these it decides whether to copy a new file, replace an untouched copy,
 * skip, or place the new version beside an edited copy under a dated name. The record is rewritten
 * only when an entry changed, and only the first problem is reported.
 */
#include "platform/shipped_templates.h"

#include "core/io/file_names.h"
#include "core/system/error_text.h"
#include "platform/native_path.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include <filesystem>
#include <map>
#include <system_error>

namespace rebound {

namespace {

namespace fs = std::filesystem;

constexpr const char *kRecordName = ".shipped-templates";

// The SHA-256 of a file, empty when it cannot be read.
QByteArray HashOf(const fs::path &path)
{
    QFile file(FromNative(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// "report/构件/默认模版" → hash, as last installed in the user's directory.
using Record = std::map<QString, QByteArray>;

Record ReadRecord(const fs::path &file)
{
    Record record;
    QFile in(FromNative(file));
    if (!in.open(QIODevice::ReadOnly))
        return record;
    // Each line is "hash  name". Lines without the double space, or with it at the start, are
    // skipped, and a missing file gives an empty record.
    for (const QByteArray &line : in.readAll().split('\n')) {
        const qsizetype gap = line.indexOf("  ");
        if (gap > 0)
            record[QString::fromUtf8(line.mid(gap + 2))] = line.left(gap);
    }
    return record;
}

bool WriteRecord(const fs::path &file, const Record &record)
{
    QByteArray bytes;
    for (const auto &[name, hash] : record)
        bytes += hash + "  " + name.toUtf8() + '\n';
    QSaveFile out(FromNative(file));
    // QSaveFile replaces the record only on commit, so a failed write leaves the old record in
    // place.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// Copies `from` to `to` through a hidden file beside `to`, so that a copy cut
// short never passes for a template. An error message, or empty.
QString CopyBeside(const fs::path &from, const fs::path &to)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // The partial file sits in the target's own directory, so the rename does not cross file
    // systems.
    const fs::path partial = to.parent_path() / ("." + to.filename().string() + ".partial");
    if (!error)
        fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(partial, to, error);
    if (!error)
        return {};
    std::error_code ignored;
    fs::remove(partial, ignored);
    return QStringLiteral("无法把安装的报表模版复制到[%1]：%2")
        .arg(FromNative(to), QString::fromStdString(SystemErrorText(error.value())));
}

} // namespace

QString TemplateUpgrade::notice() const
{
    if (offered.isEmpty())
        return {};
    return QStringLiteral("安装的报表模版有了新版本。以下模版您修改过，已保留不变；新版本放在旁边，"
                          "可在报表设置中选用：\n") +
           offered.join(QLatin1Char('\n'));
}

QString OfferedName(const QString &name, const QDate &today)
{
    const QString mark = QStringLiteral("（%1新版）").arg(today.toString(QStringLiteral("yyyy-MM-dd")));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name with no dot, or only a leading one, gets the mark at its end; otherwise the mark goes
    // before the extension, as in "a.xlsx" → "a（yyyy-MM-dd新版）.xlsx".
    if (dot <= 0)
        return name + mark;
    return name.left(dot) + mark + name.mid(dot);
}

TemplateUpgrade UpgradeShippedTemplates(const QString &user_dir, const QString &shipped_dir, const QDate &today)
{
    TemplateUpgrade upgrade;
    // The shipped "report" directory is found whatever its letter case.
    const fs::path shipped = Native(shipped_dir) / FindEntryIgnoringCase(Native(shipped_dir).string(), "report");
    const fs::path user = Native(user_dir);
    const fs::path record_file = user / kRecordName;
    Record record = ReadRecord(record_file);
    bool changed = false;

    std::error_code error;
    // An error while walking ends the walk silently; the files handled so far still count.
    for (auto it = fs::recursive_directory_iterator(shipped, error); !error && it != fs::end(it); it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        // Keys and targets always start with "report", so the record and the user's tree do not
        // depend on how the shipped directory is spelled.
        const fs::path relative = fs::path("report") / it->path().lexically_relative(shipped);
        const QString key = FromNative(relative);
        const QByteArray new_hash = HashOf(it->path());
        const auto known = record.find(key);
        const fs::path target = user / relative;
        QString problem;

        std::error_code ignored;
        if (!fs::exists(target, ignored)) {
            // Deleted on purpose when it was installed before.
            if (known != record.end())
                continue;
            problem = CopyBeside(it->path(), target);
        } else {
            const QByteArray user_hash = HashOf(target);
            // Nothing is copied when the user's file already matches, or when this shipped version
            // was recorded before, even if the user changed the file afterwards.
            if (user_hash == new_hash || (known != record.end() && known->second == new_hash)) {
                // Up to date, or this version was offered already.
            } else if (known != record.end() && user_hash == known->second) {
                // The user's copy still matches what was last installed, so it is unedited and is
                // replaced.
                problem = CopyBeside(it->path(), target);
            } else {
                // The user edited the file, so the new version goes beside it under a dated name
                // and is listed in the notice.
                const QString offered = OfferedName(FromNative(target.filename()), today);
                problem = CopyBeside(it->path(), target.parent_path() / Native(offered));
                if (problem.isEmpty())
                    upgrade.offered << key + QStringLiteral(" → ") + offered;
            }
        }
        if (!problem.isEmpty()) {
            if (upgrade.problem.isEmpty())
                upgrade.problem = problem;
            // A failed copy is not recorded, so the next start tries it again.
            continue;
        }
        if (known == record.end() || known->second != new_hash) {
            record[key] = new_hash;
            changed = true;
        }
    }
    // A record-write failure is reported only when no copy failed before it.
    if (changed && !WriteRecord(record_file, record) && upgrade.problem.isEmpty())
        upgrade.problem = QStringLiteral("无法写入[%1]").arg(FromNative(record_file));
    return upgrade;
}

} // namespace rebound
