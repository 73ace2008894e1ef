// The program entry: the base directory of the report configuration is
// chosen and set up first, then the application and its windows start, Qt's
// own texts in Chinese, and a project file named on the command line (a
// desktop launcher's or file manager's "Open with") opens once the window is
// up.

#include "core/config/report_config.h"
#include "platform/base_directory.h"
#include "platform/locale_dates.h"
#include "ui/base/app_texts.h"
#include "ui/commands/file_commands.h"
#include "ui/dialogs/qt_prompter.h"
#include "ui/window/app_windows.h"
#include "ui/window/recovery_keeper.h"
#include "ui/window/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    QApplication::setDesktopFileName(QStringLiteral("rebound"));
    rebound::InstallQtTranslation(app);

    const rebound::LocaleDates dates(QLocale::system());
    rebound::QtPrompter prompter;
    rebound::AppWindows windows(dates, prompter, config);
    prompter.setParentWidget(&windows.main);
    // Unsaved work is copied to the recovery folder as it is made.
    rebound::RecoveryKeeper recovery(windows.main, prompter,
                                     QDir(base.path).absoluteFilePath(QStringLiteral("recovery")));

    // Maximized; where no window manager maximizes it, it still fills the
    // screen's work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        windows.main.setGeometry(screen->availableGeometry());
    windows.main.showMaximized();

    // Made absolute now: messages and the status bar name the file fully.
    QString file = rebound::ProjectFileArgument(QApplication::arguments());
    if (!file.isEmpty())
        file = QFileInfo(file).absoluteFilePath();
    QTimer::singleShot(0, &windows.main, [&]() {
        if (!base.problem.isEmpty())
            prompter.inform(base.problem);
        recovery.offerCopies();
        if (!file.isEmpty())
            windows.main.fileCommands().OpenProjectFile(file);
    });
    return QApplication::exec();
}
