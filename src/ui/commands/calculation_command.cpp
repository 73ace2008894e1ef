#include "ui/commands/calculation_command.h"

#include "core/evaluation/assessment.h"
#include "core/model/rebound_file.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"

#include <QStringList>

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
    if (context_.prompter().ask(QuestionFor(context_.project()), Buttons::YesNo) != Answer::Yes)
        return;
    (void)Calculate();
}

QString CalculationCommand::QuestionFor(const ReboundFile &project)
{
    // A zone still as 新建测区 made it holds readings nobody took (twelve
    // times 10); beside measured zones it would pull the assessment down
    // unnoticed, so the question names it.
    QStringList placeholders;
    if (project.ComponentCount() > 1) {
        for (std::size_t i = 0; i < project.ComponentCount(); ++i) {
            if (project.IsUntouchedDefaultZone(*project.GetComponent(i)))
                placeholders << QString::number(i + 1);
        }
    }
    if (placeholders.isEmpty())
        return QStringLiteral("是否要对整个单元进行重新计算？");
    return QStringLiteral("第%1个测区仍是新建时的默认测区（回弹值均为10，未经检测），计算会把它计入砂浆强度评定。\n"
                          "是否仍要对整个单元进行重新计算？")
        .arg(placeholders.join(QStringLiteral("、")));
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
