/*
 * Holds a report's generated pages in a PageView below a tool bar for page navigation, zoom, print
 * and export. Start() asks the Report to generate and hands the document to the view. Stop()
 * clears it. Print and export read the shown document back from the view rather than from the
 * report. UpdateControls keeps the buttons, page box and zoom box in step with the view. It runs
 * after every page or zoom change, and it blocks the widgets' signals so that refreshing them does
 * not navigate again. The file dialog, print dialog and message box are replaceable function
 * members, defaulting to the Qt dialogs.
 */
#include "reports/viewer/report_viewer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/io/atomic_write.h"
#include "reports/binding/report_run.h"
#include "reports/docx/docx_writer.h"
#include "reports/engine/pdf_book.h"
#include "reports/viewer/page_view.h"

namespace rebound::report {
namespace {

// The fixed zoom percentages offered after the two fit entries. Each combo item carries its
// percent as item data.
const int kPercents[] = {50, 75, 100, 125, 150, 200, 400};
constexpr int kFitWidthItem = 0;
constexpr int kFitPageItem = 1;

// Picks the Word or PDF filter from the suggested name's suffix, since Export always suggests a
// name ending in its extension.
QString DefaultSaveFile(QWidget *parent, const QString &suggested)
{
    if (QFileInfo(suggested).suffix() == QLatin1String("docx")) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("导出Word"), suggested,
                                            QStringLiteral("Word 文档 (*.docx)"));
    }
    return QFileDialog::getSaveFileName(parent, QStringLiteral("导出PDF"), suggested,
                                        QStringLiteral("PDF 文件 (*.pdf)"));
}

void DefaultMessage(QWidget *parent, const QString &message)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), message);
}

} // namespace

// The save dialog and message box start as the Qt defaults; the print dialog function stays empty,
// and PrintPages then falls back to ShowPrintDialog.
ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent), save_file_(DefaultSaveFile), message_(DefaultMessage)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);
    view_ = new PageView(this);
    layout->addWidget(view_, 1);
    BuildToolBar();
    // Both signals refresh the tool bar, so changes made inside the view (scrolling, Ctrl+wheel)
    // are reflected too.
    connect(view_, &PageView::currentPageChanged, this, &ReportViewer::UpdateControls);
    connect(view_, &PageView::zoomChanged, this, &ReportViewer::UpdateControls);
    UpdateControls();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::BuildToolBar()
{
    first_ = toolbar_->addAction(QStringLiteral("首页"), this, [this] { GoToPage(0); });
    previous_ = toolbar_->addAction(QStringLiteral("上一页"), this, [this] { GoToPage(CurrentPage() - 1); });
    previous_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    toolbar_->addWidget(new QLabel(QStringLiteral(" 第 "), this));
    page_box_ = new QSpinBox(this);
    // Range 0–0 until a document is shown; UpdateControls widens it to 1–n.
    page_box_->setRange(0, 0);
    // Without keyboard tracking, valueChanged comes once the typed number is committed, not at
    // every digit.
    page_box_->setKeyboardTracking(false);
    page_box_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    page_box_->setAlignment(Qt::AlignRight);
    page_box_->setMinimumWidth(48);
    toolbar_->addWidget(page_box_);
    page_count_ = new QLabel(this);
    toolbar_->addWidget(page_count_);
    connect(page_box_, &QSpinBox::valueChanged, this, [this](int value) {
        // Value 0 only appears without pages. Skipping the current page avoids a second navigation
        // when UpdateControls sets the box.
        if (value >= 1 && value - 1 != CurrentPage())
            GoToPage(value - 1);
    });
    next_ = toolbar_->addAction(QStringLiteral("下一页"), this, [this] { GoToPage(CurrentPage() + 1); });
    next_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    last_ = toolbar_->addAction(QStringLiteral("末页"), this, [this] { GoToPage(PageCount() - 1); });
    toolbar_->addSeparator();
    toolbar_->addWidget(new QLabel(QStringLiteral(" 缩放 "), this));
    zoom_ = new QComboBox(this);
    zoom_->addItem(QStringLiteral("适合宽度"));
    zoom_->addItem(QStringLiteral("整页"));
    for (int p : kPercents)
        zoom_->addItem(QStringLiteral("%1%").arg(p), p);
    zoom_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    toolbar_->addWidget(zoom_);
    // activated fires only for a user's choice, not for setCurrentIndex in UpdateControls.
    connect(zoom_, &QComboBox::activated, this, &ReportViewer::OnZoomChosen);
    toolbar_->addSeparator();
    print_ = toolbar_->addAction(QStringLiteral("打印…"), this, [this] { PrintPages(); });
    print_->setShortcut(QKeySequence::Print);
    export_ = toolbar_->addAction(QStringLiteral("导出PDF…"), this, [this] { ExportPdf(); });
    export_word_ = toolbar_->addAction(QStringLiteral("导出Word…"), this, [this] { ExportWord(); });
}

void ReportViewer::OnZoomChosen(int index)
{
    if (index == kFitWidthItem) {
        ZoomFitWidth();
    } else if (index == kFitPageItem) {
        ZoomFitPage();
    } else {
        // Percent entries, including a custom one added by UpdateControls, carry their percent as
        // item data.
        ZoomPercent(zoom_->itemData(index).toInt());
    }
}

void ReportViewer::SetReport(Report *report)
{
    report_ = report;
}

bool ReportViewer::Start()
{
    // Set even when generation fails; only Stop clears it.
    running_ = true;
    QString error;
    if (!report_) {
        error = QStringLiteral("没有报表");
    } else if (report_->Generate(&error)) {
        view_->SetDocument(report_->GeneratedDocument());
        UpdateControls();
        emit started(true);
        return true;
    }
    // On failure the view shows the reason in place of pages.
    view_->SetDocument(nullptr);
    view_->SetMessage(error);
    UpdateControls();
    emit started(false);
    return false;
}

void ReportViewer::Stop()
{
    running_ = false;
    view_->SetDocument(nullptr);
    view_->SetMessage(QString());
    UpdateControls();
    emit stopped();
}

std::shared_ptr<const Document> ReportViewer::ShownDocument() const
{
    return view_->GetDocument();
}

int ReportViewer::PageCount() const
{
    return view_->PageCount();
}
int ReportViewer::CurrentPage() const
{
    return view_->CurrentPage();
}

void ReportViewer::GoToPage(int page)
{
    view_->GoToPage(page);
    UpdateControls();
}

void ReportViewer::ZoomFitWidth()
{
    view_->SetZoomMode(PageView::ZoomMode::FitWidth);
}
void ReportViewer::ZoomFitPage()
{
    view_->SetZoomMode(PageView::ZoomMode::FitPage);
}
void ReportViewer::ZoomPercent(int percent)
{
    view_->SetZoomPercent(percent);
}

void ReportViewer::UpdateControls()
{
    const int n = PageCount();
    const int current = CurrentPage();
    const bool any = n > 0;
    // CurrentPage is 0-based, so on a 5-page document page 0 disables first/previous and page 4
    // disables next/last.
    first_->setEnabled(any && current > 0);
    previous_->setEnabled(any && current > 0);
    next_->setEnabled(any && current < n - 1);
    last_->setEnabled(any && current < n - 1);
    print_->setEnabled(any);
    export_->setEnabled(any);
    export_word_->setEnabled(any);
    page_box_->setEnabled(any);
    {
        // Blocked so setting the range and value does not reach the valueChanged handler and call
        // GoToPage.
        const QSignalBlocker block(page_box_);
        page_box_->setRange(any ? 1 : 0, any ? n : 0);
        page_box_->setValue(any ? current + 1 : 0);
    }
    page_count_->setText(QStringLiteral(" 页 / 共 %1 页 ").arg(n));
    // Blocked for the rest of the method while the index follows the view's zoom mode.
    const QSignalBlocker block(zoom_);
    switch (view_->GetZoomMode()) {
    case PageView::ZoomMode::FitWidth:
        zoom_->setCurrentIndex(kFitWidthItem);
        break;
    case PageView::ZoomMode::FitPage:
        zoom_->setCurrentIndex(kFitPageItem);
        break;
    case PageView::ZoomMode::Percent: {
        const int percent = view_->ZoomPercent();
        int index = zoom_->findData(percent);
        if (index < 0) {
            // A zoom reached with Ctrl+wheel gets its own entry at the end.
            if (zoom_->count() > kFitPageItem + 1 + static_cast<int>(std::size(kPercents))) {
                zoom_->removeItem(zoom_->count() - 1);
            }
            zoom_->addItem(QStringLiteral("%1%").arg(percent), percent);
            index = zoom_->count() - 1;
        }
        zoom_->setCurrentIndex(index);
        break;
    }
    }
}

void ReportViewer::Tell(const QString &message)
{
    // Without a message function the failure is silently dropped.
    if (message_)
        message_(this, message);
}

bool ReportViewer::ExportPdf()
{
    // The same writer as rebound-cli's, with the pages shown.
    return Export(QStringLiteral(".pdf"), [](const std::shared_ptr<const Document> &doc, const std::string &path) {
        PdfBook book;
        book.Append(doc);
        const IoResult written = WriteReportPdf(book, path);
        return written.ok ? QString() : QString::fromStdString(written.message);
    });
}

bool ReportViewer::ExportWord()
{
    // The same writer as rebound-cli's, with the one report shown.
    return Export(QStringLiteral(".docx"), [](const std::shared_ptr<const Document> &doc, const std::string &path) {
        docx::DocxWriter writer(1);
        QString error;
        if (!writer.Add(*doc, &error) || !writer.Finish(&error))
            return error;
        const IoResult written = CopyFileAtomically(path, writer.File());
        return written.ok ? QString() : QString::fromStdString(written.message);
    });
}

bool ReportViewer::Export(
    const QString &extension,
    const std::function<QString(const std::shared_ptr<const Document> &, const std::string &path)> &write)
{
    // The document comes from the view, so an export matches the pages on screen even if the
    // report would generate differently now.
    const auto doc = ShownDocument();
    if (!doc || doc->PageCount() == 0)
        return false;
    QString suggested = doc->title.isEmpty() ? QStringLiteral("报表") : doc->title;
    suggested += extension;
    // No save function counts as a cancel.
    QString path = save_file_ ? save_file_(this, suggested) : QString();
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets the kind's extension: "月报" becomes "月报.pdf". A name with
    // any other suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += extension;
    // The path is converted to the local 8-bit encoding the writers expect. A non-empty return is
    // the writer's reason for failing.
    const QString error = write(doc, QFile::encodeName(path).toStdString());
    if (!error.isEmpty()) {
        Tell(error);
        return false;
    }
    return true;
}

bool ReportViewer::PrintPages()
{
    const auto doc = ShownDocument();
    if (!doc || doc->PageCount() == 0)
        return false;
    // The layout and title are set before the dialog so the dialog starts from the report's paper
    // and name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc->pageLayout);
    printer.setDocName(doc->title);
    // Tests install their own dialog function; otherwise the Qt print dialog runs.
    const bool accepted = print_dialog_ ? print_dialog_(this, printer, doc->PageCount())
                                        : ShowPrintDialog(this, printer, doc->PageCount());
    if (!accepted)
        return false;
    QString error;
    if (!PrintDocument(*doc, printer, &error)) {
        Tell(error);
        return false;
    }
    return true;
}

} // namespace rebound::report
