#include "ui/commands/calculation_command.h"

#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"

namespace rebound {

void CalculationCommand::act_single_caculateExecute()
{
    ReboundFile &project = context_.project();
    Prompter &prompter = context_.prompter();
    // Too few zones, or a zone without positions (whose strength would be
    // 0 ÷ 0): refused before anything changes.
    const RecalcOutcome check = CheckRecalculation(project);
    if (!check.ok()) {
        prompter.inform(QString::fromStdString(RecalcMessage(check)));
        return;
    }
    if (prompter.ask(QStringLiteral("是否要对整个单元进行重新计算？"), Buttons::YesNo) != Answer::Yes)
        return;
    const int row = context_.current_item();
    if (row < 0)
        return;
    const RecalcOutcome done = RecalculateProject(project);
    if (!done.ok()) {
        prompter.inform(QString::fromStdString(RecalcMessage(done)));
        return;
    }
    // Results only: header text the user typed and has not saved stays.
    context_.RefreshProjectResults();
    context_.RefreshComponentList();
    context_.SelectZoneRow(row, CommandContext::PositionSelection::Keep);
}

} // namespace rebound
