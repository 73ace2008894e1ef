/*
 * Puts four permanent labels on the main window's status bar. All of them are refilled from the
 * window's state whenever the file name or the project changes. update reads every value fresh, so
 * the labels hold no state of their own.
 */
#include "ui/window/status_indicators.h"

#include "ui/window/main_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

namespace rebound {

namespace {

// The bar takes the label as a permanent widget, and the order of the AddLabel calls is their
// order from left to right.
QLabel *AddLabel(QStatusBar &bar, const char *name, const char *tip)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setToolTip(QString::fromUtf8(tip));
    label->setContentsMargins(6, 0, 6, 0);
    bar.addPermanentWidget(label);
    return label;
}

} // namespace

StatusIndicators::StatusIndicators(MainWindow &window, QObject *parent) : QObject(parent), window_(window)
{
    QStatusBar &bar = *window_.statusBar();
    stale_ = AddLabel(bar, "StatusResults", "结果不是当前数据的计算结果，请按F9重新计算");
    unsaved_ = AddLabel(bar, "StatusUnsaved", "工程有未保存的修改");
    // The file label's tip is set by update, which either says the project is untitled or gives
    // the full path.
    file_ = AddLabel(bar, "StatusFileName", "");
    zones_ = AddLabel(bar, "StatusZoneCount", "工程中的测区数");
    unsaved_->setStyleSheet(QStringLiteral("color: #b22222; font-weight: bold;"));
    stale_->setStyleSheet(QStringLiteral("color: #b22222;"));

    // The unsaved mark is the history's saved mark (and typed header
    // text), so looking again costs no comparison with the file.
    connect(&window_, &MainWindow::fileNameChanged, this, &StatusIndicators::update);
    connect(&window_, &MainWindow::projectChanged, this, &StatusIndicators::update);
    // The labels are filled at once so they are right before any signal arrives.
    update();
}

void StatusIndicators::update()
{
    const QString &path = window_.file_name();
    if (path.isEmpty()) {
        file_->setText(QStringLiteral("未命名"));
        file_->setToolTip(QStringLiteral("工程尚未保存为文件"));
    } else {
        file_->setText(QFileInfo(path).fileName());
        file_->setToolTip(path);
    }
    zones_->setText(QStringLiteral("测区数：%1").arg(window_.project().ComponentCount()));
    // An empty text leaves the mark blank instead of hiding the label.
    unsaved_->setText(window_.HasUnsavedChanges() ? QStringLiteral("已修改") : QString());
    stale_->setText(window_.resultsState() == ResultsState::Stale ? QStringLiteral("需重新计算") : QString());
}

} // namespace rebound
