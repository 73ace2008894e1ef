// The program entry: --help and --version are answered before anything
// else (no display needed), then the base directory of the report
// configuration is chosen and set up, the application and its windows start
// with Qt's own texts in Chinese, and the files named on the command line (a
// desktop launcher's or file manager's "Open with") are handled once the
// window is up, exactly as if they had been dropped on it.

#include "core/config/report_config.h"
#include "platform/base_directory.h"
#include "platform/locale_dates.h"
#include "ui/base/app_texts.h"
#include "ui/base/svg_icon.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/window/app_windows.h"
#include "ui/window/file_drop.h"
#include "ui/window/recovery_keeper.h"
#include "ui/window/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

#include <iostream>

int main(int argc, char *argv[])
{
    if (const auto answer = rebound::EarlyAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
        std::cout << *answer;
        return 0;
    }
    // The working directory when it holds the program's files, else the
    // per-user data directory, set up with the shipped templates.
    const rebound::BaseDirectory base = rebound::PrepareBaseDirectory(QDir::currentPath(), rebound::UserDataDirectory(),
                                                                      rebound::ShippedDataDirectory());
    rebound::Rebound_Tester_Config config;
    config.SetBaseDir(QDir(base.path).absolutePath().toStdString());
    config.MakeSettingDir();

    QApplication app(argc, argv);
    QApplication::setApplicationName(rebound::ApplicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(REBOUND_VERSION));
    QApplication::setWindowIcon(rebound::SvgIcon(QStringLiteral(":/icons/app.svg")));
    QApplication::setDesktopFileName(QStringLiteral("org.example.rebound"));
    rebound::InstallQtTranslation(app);

    const rebound::LocaleDates dates(QLocale::system());
    rebound::QtPrompter prompter;
    rebound::AppWindows windows(dates, prompter, config);
    prompter.setParentWidget(&windows.main);
    // Unsaved work is copied to the recovery folder as it is made.
    rebound::RecoveryKeeper recovery(windows.main, prompter,
                                     QDir(base.path).absoluteFilePath(QStringLiteral("recovery")));
    recovery.quitOnStopSignals();

    // Maximized; where no window manager maximizes it, it still fills the
    // screen's work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        windows.main.setGeometry(screen->availableGeometry());
    windows.main.showMaximized();

    // Made absolute now: messages and the status bar name the files fully.
    QStringList files = rebound::FileArguments(QApplication::arguments());
    for (QString &file : files)
        file = QFileInfo(file).absoluteFilePath();
    QTimer::singleShot(0, &windows.main, [&]() {
        if (!base.problem.isEmpty())
            prompter.inform(base.problem);
        if (!base.notice.isEmpty())
            prompter.inform(base.notice);
        recovery.offerCopies();
        if (!files.isEmpty())
            windows.main.run([&]() { windows.main.fileDrop().handle(files); });
    });
    return QApplication::exec();
}
