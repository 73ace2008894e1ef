#pragma once
// What the program entry does before and right after its windows exist.

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace rebound {

// Loads Qt's own Chinese translation (file dialogs, standard buttons,
// context menus) and makes Chinese the default locale, so that the
// calendar's month and day names are Chinese too. False when the
// translation is not installed; the program then runs with Qt's English.
bool InstallQtTranslation(QCoreApplication &app);

// The project file named on the command line (the program's own arguments
// after Qt has taken its own): the first that is not an option, or every
// argument after "--" as written; empty when there is none.
QString ProjectFileArgument(const QStringList &arguments);

} // namespace rebound
