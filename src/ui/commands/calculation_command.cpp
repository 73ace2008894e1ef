#include "ui/commands/calculation_command.h"

#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"

namespace rebound {

void CalculationCommand::act_single_caculateExecute()
{
    // Too few zones, or a zone without positions (whose strength would be
    // 0 ÷ 0): refused before anything changes.
    const RecalcOutcome check = CheckRecalculation(context_.project());
    if (!check.ok()) {
        context_.prompter().inform(QString::fromStdString(RecalcMessage(check)));
        return;
    }
    if (context_.prompter().ask(QStringLiteral("是否要对整个单元进行重新计算？"), Buttons::YesNo) != Answer::Yes)
        return;
    (void)Calculate();
}

bool CalculationCommand::Calculate()
{
    ReboundFile &project = context_.project();
    const int row = context_.current_item();
    if (row < 0)
        return false;
    const RecalcOutcome done = RecalculateProject(project);
    if (!done.ok()) {
        context_.prompter().inform(QString::fromStdString(RecalcMessage(done)));
        return false;
    }
    // Results only: header text the user typed and has not saved stays.
    context_.RefreshProjectResults();
    context_.RefreshComponentList();
    context_.SelectZoneRow(row, CommandContext::PositionSelection::Keep);
    return true;
}

} // namespace rebound
