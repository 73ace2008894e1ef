#include "ui/commands/position_commands.h"

#include "core/model/rebound_file.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/dialogs/random_seed_dialog.h"

namespace rebound {

void PositionCommands::showChangedZone(int row)
{
    context_.RefreshAreaGrid();
    context_.ShowPositionCount();
    context_.RefreshComponentList();
    context_.SelectZoneRow(row, CommandContext::PositionSelection::Keep);
}

void PositionCommands::act_create_areaExecute()
{
    ComponentInfo *zone = context_.currentZone();
    if (!zone)
        return;
    const int row = context_.current_item();
    zone->AddArea(AreaData());
    showChangedZone(row);
}

void PositionCommands::act_remove_areaExecute()
{
    ComponentInfo *zone = context_.currentZone();
    if (!zone)
        return;
    const int row = context_.current_item();
    Prompter &prompter = context_.prompter();
    if (zone->AreaCount() <= 1) {
        prompter.inform(QStringLiteral("测区删除失败！测区不能少于1个！"));
        return;
    }
    if (context_.selected_area() < 0) {
        prompter.inform(QStringLiteral("请选择要删除的测区！"));
        return;
    }
    if (prompter.ask(QStringLiteral("是否移除所选测区？"), Buttons::YesNo) != Answer::Yes)
        return;
    // The prompt ran an event loop; the zone may be gone since.
    zone = context_.currentZone();
    if (!zone || !zone->RemoveArea(context_.selected_area())) {
        prompter.inform(QStringLiteral("测区删除失败!"));
        return;
    }
    showChangedZone(row);
}

void PositionCommands::act_create_random_areaExecute()
{
    RandomSeedDialog *seed = seed_;
    if (seed)
        context_.prompter().runDialog(*seed);
    ComponentInfo *zone = context_.currentZone();
    if (!zone)
        return;
    const int row = context_.current_item();
    zone->AddArea(MakeRandomPosition(generator_, seed ? seed->range() : ReadingRange{}));
    showChangedZone(row);
}

} // namespace rebound
