#pragma once
// The print preview window "Osprey 数显回弹仪 - 打印预览": the one report
// object every print and preview uses, the viewer that fills the window, and
// the fetch state through which the report pulls the project's records.
// Created once at start-up and shown modally as often as needed; every
// showing fetches the records afresh and builds the pages again.

#include "reports/binding/report_binding.h"
#include "reports/engine/report.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace rebound {

class Prompter;
class ReboundFile;
class Rebound_Tester_Config;

namespace report {
class ReportViewer;
}

class TReport_Print_Preview final : public QDialog {
    Q_OBJECT
public:
    TReport_Print_Preview(const ReboundFile &project, const Rebound_Tester_Config &config, Prompter &prompter,
                          QWidget *parent = nullptr);
    ~TReport_Print_Preview() override;

    report::Report &Grid_Report() { return Grid_Report_; }
    report::ReportViewer *Gr_Print_Preview() const { return Gr_Print_Preview_; }
    // The unit and zone reports' fields and records.
    ReportFetcher &fetcher() { return fetcher_; }
    // Records from `fetch` instead of the project's (the change record's
    // report), started again from the first by `rewind` before every
    // generation; empty functions give the project's again.
    void SetRecordSource(std::function<void(bool &eof)> fetch, std::function<void()> rewind);
    // The project's file (empty: not saved yet): 导出PDF and 导出Word open
    // beside it.
    void SetProjectFile(const QString &path) { project_file_ = path; }

    // Fetches the records from the first one and lays out the pages, for
    // printing without showing the window; null with `error` on failure.
    std::shared_ptr<const report::Document> GenerateDocument(QString *error);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormActivate();
    void FormClose();

    Prompter &prompter_;
    report::Report Grid_Report_;
    ReportFetcher fetcher_;
    std::function<void()> rewind_;
    QString project_file_;
    report::ReportViewer *Gr_Print_Preview_ = nullptr;
};

} // namespace rebound
