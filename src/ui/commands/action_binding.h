#pragma once
// The one way an action runs its command: the grid's open cell editor is
// committed first (a tool button takes no focus, and a typed reading must
// not be missed), and no failure escapes into the event loop.

#include "ui/commands/command_context.h"
#include "ui/commands/command_guard.h"

#include <QAction>
#include <QObject>

#include <utility>

namespace rebound {

// Runs `command` in `context` each time `action` is triggered, for as long
// as `receiver` lives.
template <typename Command>
void BindAction(QAction *action, QObject *receiver, CommandContext &context, Command command)
{
    QObject::connect(action, &QAction::triggered, receiver, [&context, command = std::move(command)] {
        RunGuarded(context.prompter(), [&context, &command] {
            context.CommitCellEditor();
            command();
        });
    });
}

} // namespace rebound
