#pragma once
// A started program for the tests: the real windows with a scripted
// prompter, a fixed "today", and the report configuration in a temporary
// base directory that holds the shipped report templates, as a fresh
// installation does.

#include "core/config/report_config.h"
#include "platform/locale_dates.h"
#include "tests/ui/recording_printer.h"
#include "tests/ui/scripted_prompter.h"
#include "ui/models/position_grid_model.h"
#include "ui/models/zone_list_model.h"
#include "ui/window/app_windows.h"
#include "ui/window/main_window.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace uitest {

inline const QDate kToday(2026, 12, 11);

// Copies the repository's "report" directory (the shipped templates) to `base`.
void InstallShippedTemplates(const QString &base);

// Types `text` into a widget one character at a time, as a keyboard or an
// input method delivers it (QTest's own typing knows only Latin-1).
void TypeText(QWidget *widget, const QString &text);

// Lets queued work finish: an editor commits on the next turn of the event
// loop and the message about it comes one turn later.
inline void Flush()
{
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

class Fixture {
public:
    explicit Fixture(const QLocale &locale = QLocale(QLocale::Chinese, QLocale::China))
        : Fixture(InstallShippedTemplates, locale)
    {}
    // `prepare` sets up the base directory before the program starts.
    explicit Fixture(const std::function<void(const QString &base)> &prepare,
                     const QLocale &locale = QLocale(QLocale::Chinese, QLocale::China))
        : dates(locale, [] { return kToday; })
    {
        if (prepare)
            prepare(dir.path());
        config.SetBaseDir(dir.path().toStdString());
        config.MakeSettingDir(); // as the program's start does
        windows = std::make_unique<rebound::AppWindows>(dates, prompter, config);
        // No test reaches a real printer.
        window().setReportPrinter(std::make_unique<RecordingPrinter>(printed));
        window().show();
        // Every test also checks the models' signals and indexes against
        // Qt's rules for item models.
        zone_list_tester = std::make_unique<QAbstractItemModelTester>(
            window().zoneListModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid_tester = std::make_unique<QAbstractItemModelTester>(
            window().gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    rebound::MainWindow &window() { return windows->main; }
    rebound::ReboundFile &project() { return window().project(); }
    QTableView *grid() { return window().positionGrid(); }
    QTableView *list() { return window().zoneList(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Runs an action as a menu pick does.
    void trigger(const char *name)
    {
        QAction *action = window().findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
        Flush();
    }

    // Types `text` into a grid cell through the cell editor and commits it
    // with Enter, as a person does.
    void typeIntoCell(int row, int column, const QString &text);
    // Selects a cell as a click does.
    void selectCell(int row, int column)
    {
        grid()->setCurrentIndex(grid()->model()->index(row, column));
        Flush();
    }
    // Picks a carbonation entry in the drop-down over the cell.
    void pickCarbonation(int row, int entry);
    QString cell(int row, int column) { return grid()->model()->index(row, column).data().toString(); }
    QString listCell(int row, int column) { return list()->model()->index(row, column).data().toString(); }

    QTemporaryDir dir;
    rebound::LocaleDates dates;
    ScriptedPrompter prompter;
    std::shared_ptr<PrintLog> printed = std::make_shared<PrintLog>();
    rebound::Rebound_Tester_Config config;
    std::unique_ptr<rebound::AppWindows> windows;
    // Declared after the windows, so they go before the models they watch.
    std::unique_ptr<QAbstractItemModelTester> zone_list_tester;
    std::unique_ptr<QAbstractItemModelTester> grid_tester;
};

} // namespace uitest
