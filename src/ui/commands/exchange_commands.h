#pragma once
// Zone export to an exchange file and zone import from exchange and
// instrument files.

#include <QStringList>

namespace rebound {

class CommandContext;
class LocaleDates;

class ExchangeCommands {
public:
    ExchangeCommands(CommandContext &context, const LocaleDates &dates) : context_(context), dates_(dates) {}

    void act_export_componentExecute();
    // Appends one zone per chosen file, in the dialog's order; the first
    // file that cannot be imported stops the import with a message.
    void act_import_componentExecute();
    // The import once the files are known (the dialog's, or files dropped
    // on the window).
    void ImportFiles(const QStringList &paths);

private:
    void importFiles(const QStringList &paths);

    CommandContext &context_;
    const LocaleDates &dates_;
};

} // namespace rebound
