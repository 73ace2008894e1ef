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
    // Appends one zone per chosen file, in the dialog's order. A zone the
    // project already has is skipped and a file that cannot be read is
    // refused; one message lists both, and neither stops the others.
    void act_import_componentExecute();
    // The same for every .kst, .KST and .xcmp file of a chosen folder, in
    // name order.
    void act_import_folderExecute();
    // The import once the files are known (the dialog's, or files dropped
    // on the window). `passed_over` names files of an imported folder that
    // are not zone files. The report is shown when a file was skipped or
    // refused, and after a folder import (`folder`) in any case.
    void ImportFiles(const QStringList &paths, const QStringList &passed_over = {}, bool folder = false);

private:
    void importFiles(const QStringList &paths, const QStringList &passed_over, bool folder);

    CommandContext &context_;
    const LocaleDates &dates_;
};

} // namespace rebound
