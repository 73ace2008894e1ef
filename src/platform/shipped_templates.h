#pragma once
// Keeps the per-user copies of the shipped report templates up to date. The
// per-user directory records the hash of every shipped file as it was last
// installed there (".shipped-templates"), which tells a copy the user never
// touched from one they edited:
//   - a shipped file the user does not have, and never had, is added;
//   - one the user deleted stays deleted;
//   - an untouched copy is replaced by a newer shipped version;
//   - an edited copy is kept, and the newer shipped version is put beside it
//     under a dated name ("默认模版（2026-12-12新版）", "徽标（2026-12-12新版）.svg"),
//     offered once.
// A copy from before the hashes were kept counts as edited unless it equals
// the shipped file, so nothing the user may have changed is ever replaced.

#include <QDate>
#include <QString>
#include <QStringList>

namespace rebound {

struct TemplateUpgrade {
    // The new versions put beside edited copies, as "report/构件/默认模版 →
    // 默认模版（2026-12-12新版）".
    QStringList offered;
    // Empty, or the first file that could not be written and why.
    QString problem;

    // One message for all the new versions offered; empty when none were.
    QString notice() const;
};

// Brings `user_dir`/report up to the templates of `shipped_dir`/report;
// `today` names the versions put beside edited copies.
TemplateUpgrade UpgradeShippedTemplates(const QString &user_dir, const QString &shipped_dir, const QDate &today);

// The name a newer shipped version of `name` gets beside an edited copy.
QString OfferedName(const QString &name, const QDate &today);

} // namespace rebound
