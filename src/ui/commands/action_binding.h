#pragma once
// The one way an action runs its command: the grid's open cell editor is
// committed first (a tool button takes no focus, and a typed reading must
// not be missed), what the command changes becomes one undo step named as
// the action, and no failure escapes into the event loop.

#include "ui/base/command_guard.h"
#include "ui/commands/command_context.h"

#include <QAction>
#include <QObject>

#include <utility>

namespace rebound {

// Runs `command` in `context` each time `action` is triggered, for as long
// as `receiver` lives.
// The action's caption without its mnemonic and dots: "删除构件(&D)" →
// "删除构件".
QString StepLabel(const QAction &action);

template <typename Command>
void BindAction(QAction *action, QObject *receiver, CommandContext &context, Command command)
{
    QObject::connect(action, &QAction::triggered, receiver, [action, &context, command = std::move(command)] {
        RunGuarded(context.prompter(), [action, &context, &command] {
            context.CommitCellEditor();
            // A failing command still leaves one step for what it changed.
            context.BeginChange();
            struct End {
                CommandContext &context;
                QString label;
                ~End()
                {
                    try {
                        context.EndChange(label);
                    } catch (...) {
                        // Out of memory for the step: the change stays, unrecorded.
                    }
                }
            } end{context, StepLabel(*action)};
            command();
        });
    });
}

} // namespace rebound
