#pragma once
// What the program entry does before and right after its windows exist.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QCoreApplication;

namespace rebound {

// Loads Qt's own Chinese translation (file dialogs, standard buttons,
// context menus) and makes Chinese the default locale, so that the
// calendar's month and day names are Chinese too. False when the
// translation is not installed; the program then runs with Qt's English.
bool InstallQtTranslation(QCoreApplication &app);

// The files named on the command line (the program's own arguments after
// Qt has taken its own): every argument that is not an option, and every
// argument after "--" as written.
QStringList FileArguments(const QStringList &arguments);

// What "rebound --help" and "rebound --version" print. The man page is made
// from the same text.
std::string HelpText();
std::string VersionText();

// The text to print when the arguments (argv without the program's name)
// ask for help or the version before "--"; the program then prints it and
// ends without touching the window system.
std::optional<std::string> EarlyAnswer(const std::vector<std::string> &arguments);

} // namespace rebound
