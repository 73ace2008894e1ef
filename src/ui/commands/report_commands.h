#pragma once
// Print, preview and report settings. Both report commands share the
// preparation: the header panel into the project, a check that there are
// zones, the template named by the configuration, its load and the binding
// of its fields. Which report they produce (the unit report, or one zone
// report per test zone) is the configuration's report kind; the run of
// reports is the one rebound-cli makes (RunNamedReports).

#include "core/config/report_config.h"
#include "reports/engine/page_model.h"

#include <QList>

#include <functional>
#include <memory>

class QWidget;

namespace rebound {

class CommandContext;
class Rebound_Tester_Config;
class TReport_Print_Preview;
class TReport_Setting_Form;
class ReportPrinter;

class ReportCommands {
public:
    // `dialog_parent` is the window the printer dialog belongs to;
    // `calculate` runs the calculation as F9 does, without its question, as
    // an undo step of its own (false when it is refused).
    ReportCommands(CommandContext &context, Rebound_Tester_Config &config, QWidget &dialog_parent,
                   std::function<bool()> calculate);
    ~ReportCommands();

    // The report windows, created after the main window at start-up.
    void attachWindows(TReport_Print_Preview *preview, TReport_Setting_Form *settings)
    {
        preview_ = preview;
        settings_ = settings;
    }

    void act_printExecute();
    void act_print_previewExecute();
    void T1Click();

    // The printer the print command uses (the platform's by default).
    void setPrinter(std::unique_ptr<ReportPrinter> printer);

private:
    // The header panel into the project, the check for zones, the template
    // lookup, then the load with the fields of `kind` bound. False when the
    // report may not go on: the user has been told why.
    bool Prepare(ReportKind kind);
    // Prepares the report the settings choose, then calls `each` once for
    // the unit report, or once per zone in project order with the preview
    // set to that zone, each report named for itself, until `each` answers
    // false. False when the report could not be prepared or `each` stopped.
    bool ForEachReport(const std::function<bool()> &each);
    // Results out of date: asks whether to calculate first. False when the
    // user cancels (or the calculation is refused).
    bool ResultsReady();
    void PrintDocuments(const QList<std::shared_ptr<const report::Document>> &docs);

    CommandContext &context_;
    Rebound_Tester_Config &config_;
    QWidget &dialog_parent_;
    std::function<bool()> calculate_;
    TReport_Print_Preview *preview_ = nullptr;
    TReport_Setting_Form *settings_ = nullptr;
    std::unique_ptr<ReportPrinter> printer_;
};

} // namespace rebound
