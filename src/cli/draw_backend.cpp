// rebound-cli-draw.so: the report command, which lays out text and so needs
// a QGuiApplication; it runs on the offscreen platform unless the caller
// chose another, so no display is needed.

#include "cli/backends.h"
#include "cli/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <iostream>

namespace {

// Scripts read one line on stderr per failure: Qt's own notes (such as the
// runtime directory it chose for the offscreen platform) are not ours to
// print. Critical and fatal messages still go through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << std::endl;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int rebound_cli_report(const rebound::cli::ParsedArgs &args,
                                                                         rebound::cli::CliContext &context)
{
    // One application for the rest of the process, never destroyed: torn
    // down from the exit handlers, after Qt's own globals, it crashes.
    if (!QCoreApplication::instance()) {
        qInstallMessageHandler(QuietQtMessages);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "rebound-cli";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    return rebound::cli::RunReport(args, context);
}
