/*
 * Shows an import's outcome: the summary in bold above an optional read-only, unwrapped list of
 * details, then an OK button, with the size following the details but capped by the screen.
 */
#include "ui/dialogs/import_report_dialog.h"

#include "ui/base/app_texts.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace rebound {

ImportReportDialog::ImportReportDialog(const QString &summary, const QString &details, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportReportDialog"));
    setWindowTitle(ApplicationTitle());
    auto *layout = new QVBoxLayout(this);

    auto *counts = new QLabel(summary, this);
    counts->setObjectName(QStringLiteral("ImportSummary"));
    counts->setWordWrap(true);
    QFont bold = counts->font();
    bold.setBold(true);
    counts->setFont(bold);
    layout->addWidget(counts);

    // With no details the list is left out and only the summary and button remain.
    if (!details.isEmpty()) {
        auto *list = new QPlainTextEdit(details, this);
        list->setObjectName(QStringLiteral("ImportDetails"));
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(list, 1);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    // At most two thirds of the screen's height, so 确定 is always on it.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1366×768 area is assumed.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const int lines = static_cast<int>(details.count(QLatin1Char('\n'))) + 1;
    // 120 pixels for the summary and button plus one line per detail line, at most 40 lines; 10
    // lines at a 17-pixel spacing want 290 pixels.
    const int wanted = 120 + (details.isEmpty() ? 0 : fontMetrics().lineSpacing() * std::min(lines, 40));
    resize(std::min(720, available.width() * 9 / 10), std::min(wanted, available.height() * 2 / 3));
}

} // namespace rebound
