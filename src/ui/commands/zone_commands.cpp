/*
 * Adds and removes test zones: both store the list's marks first, change the project, rebuild the
 * zone list and select a row only after the rebuild.
 */
#include "ui/commands/zone_commands.h"

#include "core/model/rebound_file.h"
#include "ui/commands/command_context.h"
#include "ui/commands/position_commands.h"

namespace rebound {

void ZoneCommands::act_create_componentExecute()
{
    context_.StoreComponentMarks();
    ComponentInfo &zone = context_.project().AddDefaultZone();
    SetZoneSource(zone, TypedSource(context_));
    context_.RefreshComponentList();
    // The new zone is the last one, so with three zones before it, row 3 is selected.
    context_.SelectZoneRow(static_cast<int>(context_.project().ComponentCount()) - 1);
}

void ZoneCommands::act_remove_componentExecute()
{
    const int row = context_.selectedZoneRow();
    if (row < 0)
        return;
    context_.StoreComponentMarks();
    context_.project().RemoveComponent(static_cast<std::size_t>(row));
    context_.RefreshComponentList();
    if (context_.project().ComponentCount() > 0)
        context_.SelectZoneRow(0);
}

} // namespace rebound
