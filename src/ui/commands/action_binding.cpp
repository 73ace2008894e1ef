/*
 * Gives an action's text without mnemonic markers or trailing ellipsis, for use as a plain step
 * label.
 */
#include "ui/commands/action_binding.h"

#include <QRegularExpression>

namespace rebound {

QString StepLabel(const QAction &action)
{
    QString text = action.text();
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    text.remove(mnemonic);
    text.remove(QLatin1Char('&'));
    // Both the single ellipsis character and three dots are removed, so "保存(&S)…" becomes "保存".
    text.remove(QStringLiteral("…"));
    text.remove(QStringLiteral("..."));
    return text.trimmed();
}

} // namespace rebound
