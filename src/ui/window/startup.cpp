/*
 * Helpers for the program entry: the Chinese locale and Qt translation, the files named on the
 * command line, and the help and version texts answered before any window exists.
 */
#include "ui/window/startup.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace rebound {

bool InstallQtTranslation(QCoreApplication &app)
{
    // The locale is set even when the translation then fails to load.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Owned by the application, which outlives every window.
    auto *translator = new QTranslator(&app);
    // A translator that did not load is deleted and never installed.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QStringList FileArguments(const QStringList &arguments)
{
    QStringList files;
    // Index 0, the program's name, is skipped, and options are dropped. Example: "rebound -x a.prj
    // -- -b.prj" gives a.prj and -b.prj.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return files + arguments.mid(i + 1);
        if (!argument.startsWith(QLatin1Char('-')))
            files << argument;
    }
    return files;
}

std::string HelpText()
{
    return "用法：rebound [选项] [文件...]\n\n"
           "砂浆回弹检测数据处理：录入或导入回弹值，计算各测位、测区的砂浆强度和构件的砂浆强度评定值，"
           "打印检测报表。\n"
           "\n"
           "  文件...      一个工程文件（.prj）在窗口出现后打开；设备文件（.kst、.KST）和测区文件（.xcmp）"
           "各作为一个测区导入新工程，与拖入窗口相同；同时给出工程文件和测区文件时，先打开工程再导入测区\n"
           "  --help       显示本说明后退出\n"
           "  --version    显示版本后退出\n"
           "\n"
           "Qt 的选项（如 -platform、-style）也可以使用。命令行工具是 rebound-cli。\n"
           "\n"
           "工作目录中有 Setting/Config.ini、report/构件 或 report/测区 时，报表设置和模版在工作目录中；"
           "否则在 $XDG_DATA_HOME/rebound（默认 ~/.local/share/rebound）中。\n";
}

std::string VersionText()
{
    return std::string("rebound ") + REBOUND_VERSION + "\n";
}

std::optional<std::string> EarlyAnswer(const std::vector<std::string> &arguments)
{
    // The first matching argument wins: "--version --help" prints the version.
    for (const std::string &argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            return HelpText();
        if (argument == "--version")
            return VersionText();
    }
    return std::nullopt;
}

} // namespace rebound
