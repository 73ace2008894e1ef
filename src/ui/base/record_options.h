#pragma once
// The change record's options, one set per user: the 检测人员 name that
// signs every recorded change (empty: the login's full name, else the
// login name) and whether a changed instrument reading asks for a reason.
// Kept in the user's configuration directory, not in the base directory,
// which several people may share.

#include <QString>

namespace rebound {

struct RecordOptions {
    QString person; // as typed; empty for the login's name
    bool ask_reason = true;

    // "$XDG_CONFIG_HOME/rebound/记录选项.ini" (or the platform's place).
    static QString DefaultPath();
    // Missing file or keys: the defaults.
    static RecordOptions Load(const QString &path);
    // False when the file could not be written.
    bool Save(const QString &path) const;

    // The name that goes into the record: `person`, else the login's.
    QString EffectivePerson() const;
};

} // namespace rebound
