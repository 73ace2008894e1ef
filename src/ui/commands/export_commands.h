#pragma once
// The project as a spreadsheet or CSV file, and the strength chart as a
// picture, from the 数据 menu.

class QString;

namespace rebound {

class CommandContext;
class StrengthChart;

class ExportCommands {
public:
    ExportCommands(CommandContext &context, StrengthChart &chart) : context_(context), chart_(chart) {}

    void act_export_xlsxExecute();
    void act_export_csvExecute();
    void act_export_chartExecute();

private:
    // Asks for a file name (the extension appended when missing); empty
    // when the user cancelled.
    QString askPath(const QString &filter, const QString &extension);

    CommandContext &context_;
    StrengthChart &chart_;
};

} // namespace rebound
