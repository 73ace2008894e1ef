/*
 * Sets up the preview window around one report and the viewer that shows it. The report pulls
 * records through a fetch handler, the project's fetcher unless SetRecordSource gives another, and
 * rewind_ starts that source again from its first record. Each show the program asks for rewinds
 * and starts the viewer, each such hide stops it; GenerateDocument rewinds and generates without
 * the window. The viewer's messages and save dialogs go through the prompter.
 */
#include "ui/dialogs/report_print_preview.h"

#include "reports/viewer/report_viewer.h"
#include "ui/base/command_guard.h"
#include "ui/base/prompter.h"
#include "ui/base/svg_icon.h"
#include "ui/dialogs/file_dialogs.h"

#include <QFileInfo>
#include <QFont>
#include <QHideEvent>
#include <QIcon>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rebound {

TReport_Print_Preview::TReport_Print_Preview(const ReboundFile &project, const Rebound_Tester_Config &config,
                                             Prompter &prompter, QWidget *parent)
    : QDialog(parent), prompter_(prompter), fetcher_(project, config)
{
    setObjectName(QStringLiteral("Report_Print_Preview"));
    setWindowTitle(QStringLiteral("Osprey 数显回弹仪 - 打印预览"));
    setWindowIcon(SvgIcon(QStringLiteral(":/icons/print_preview.svg")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(783, 452);
    setWindowState(Qt::WindowMaximized);

    // Done before the viewer exists, so the report already has the project's handler and rewind_
    // is never empty when showEvent or GenerateDocument call it.
    SetRecordSource({}, {});

    Gr_Print_Preview_ = new report::ReportViewer(this);
    Gr_Print_Preview_->setObjectName(QStringLiteral("Gr_Print_Preview"));
    Gr_Print_Preview_->SetReport(&Grid_Report_);
    // The viewer's widget argument is ignored; the message goes through the prompter and its own
    // parent window.
    Gr_Print_Preview_->SetMessageFunction([this](QWidget *, const QString &message) { prompter_.inform(message); });
    Gr_Print_Preview_->SetSaveFileFunction([this](QWidget *parent, const QString &suggested) {
        (void)parent;
        // The suggested name's suffix picks the title and filter: docx gives Word, any other
        // suffix gives PDF.
        const bool word = QFileInfo(suggested).suffix() == QLatin1String("docx");
        bool confirmed = false;
        // Beside the project, under the report's own name.
        const QString path = prompter_.saveFileAt(
            word ? QStringLiteral("导出Word") : QStringLiteral("导出PDF"), BesideProject(project_file_, suggested),
            word ? QStringLiteral("Word 文档 (*.docx)") : QStringLiteral("PDF 文件 (*.pdf)"), confirmed);
        // An empty path from the prompter hands an empty string back to the viewer, which then
        // saves nothing.
        if (path.isEmpty())
            return QString();
        const QString question = QStringLiteral("文件[%1]已存在，是否替换它？").arg(path);
        // `confirmed` is what the prompter reported; QtPrompter's saveFileAt always sets it false,
        // so with that prompter an existing file is asked about here, and only Yes returns the
        // path.
        if (QFileInfo::exists(path) && !confirmed && prompter_.ask(question, Buttons::YesNo) != Answer::Yes)
            return QString();
        return path;
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Gr_Print_Preview_);
}

TReport_Print_Preview::~TReport_Print_Preview() = default;

void TReport_Print_Preview::SetRecordSource(std::function<void(bool &eof)> fetch, std::function<void()> rewind)
{
    // Only both functions together replace the source; either one empty restores the project's
    // fetcher for both, so fetch and rewind never come from different sources.
    if (fetch && rewind) {
        Grid_Report_.SetFetchRecordHandler(std::move(fetch));
        rewind_ = std::move(rewind);
        return;
    }
    // These lambdas capture this, so the report's handler is valid only as long as the dialog
    // lives.
    Grid_Report_.SetFetchRecordHandler([this](bool &eof) { fetcher_.Grid_ReportFetchRecord(eof); });
    rewind_ = [this] { fetcher_.Rewind(); };
}

std::shared_ptr<const report::Document> TReport_Print_Preview::GenerateDocument(QString *error)
{
    // Without this a second generation would start after the last record the first one read.
    rewind_();
    if (!Grid_Report_.Generate(error))
        return nullptr;
    return Grid_Report_.GeneratedDocument();
}

void TReport_Print_Preview::showEvent(QShowEvent *event)
{
    // The base handler runs first; shows sent by the window system, such as restoring from
    // minimized, are spontaneous and leave the pages as they are.
    QDialog::showEvent(event);
    // Building the pages runs inside an event handler: nothing may escape.
    if (!event->spontaneous())
        RunGuarded(prompter_, [this] { FormActivate(); });
}

void TReport_Print_Preview::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        RunGuarded(prompter_, [this] { FormClose(); });
}

void TReport_Print_Preview::FormActivate()
{
    // Every showing builds its pages from the first record: a window shown
    // again must not find the records of its last showing used up.
    rewind_();
    // Started after the rewind, so the viewer's first fetch reads the first record.
    Gr_Print_Preview_->Start();
}

void TReport_Print_Preview::FormClose()
{
    Gr_Print_Preview_->Stop();
}

} // namespace rebound
