/*
 * Adds typed or random positions to the current zone and removes its selected one. Each new
 * position gets a source in the change record saying where its readings came from. Every change
 * ends in showChangedZone, which refreshes the grid, the count and the list, then selects the same
 * zone row again while keeping its selected position. New also uses TypedSource, for its default
 * zone.
 */
#include "ui/commands/position_commands.h"

#include "core/model/rebound_file.h"
#include "ui/base/prompter.h"
#include "ui/commands/command_context.h"
#include "ui/dialogs/random_seed_dialog.h"

namespace rebound {

// Adds a Typed source stamped with the record time and returns the id AddSource gives, which the
// new position keeps.
std::uint32_t TypedSource(CommandContext &context)
{
    PositionSource typed;
    typed.kind = SourceKind::Typed;
    typed.time = context.recordStamp().time;
    return context.project().change_record.AddSource(typed);
}

void PositionCommands::showChangedZone(int row)
{
    context_.RefreshAreaGrid();
    context_.ShowPositionCount();
    context_.RefreshComponentList();
    // Keep, because it is the same zone: Reset would forget the selected grid position.
    context_.SelectZoneRow(row, CommandContext::PositionSelection::Keep);
}

void PositionCommands::act_create_areaExecute()
{
    ComponentInfo *zone = context_.currentZone();
    if (!zone)
        return;
    const int row = context_.current_item();
    AreaData position;
    position.source = TypedSource(context_);
    zone->AddArea(position);
    showChangedZone(row);
}

void PositionCommands::act_remove_areaExecute()
{
    ComponentInfo *zone = context_.currentZone();
    if (!zone)
        return;
    const int row = context_.current_item();
    Prompter &prompter = context_.prompter();
    // The zone always keeps at least one position: with only one, the delete is refused before any
    // question.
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
    // A false from RemoveArea gets the same failure message as a vanished zone.
    if (!zone || !zone->RemoveArea(context_.selected_area())) {
        prompter.inform(QStringLiteral("测区删除失败!"));
        return;
    }
    showChangedZone(row);
}

void PositionCommands::act_create_random_areaExecute()
{
    RandomSeedDialog *seed = seed_;
    // With no seed dialog attached, none is shown and the default ReadingRange is used.
    if (seed)
        context_.prompter().runDialog(*seed);
    ComponentInfo *zone = context_.currentZone();
    if (!zone)
        return;
    const int row = context_.current_item();
    const ReadingRange range = seed ? seed->range() : ReadingRange{};
    // The generator's state before the draws: with it and the range the
    // readings can be drawn again.
    PositionSource source;
    source.kind = SourceKind::Generated;
    source.time = context_.recordStamp().time;
    source.seed = generator_.state();
    // The range is recorded as low-to-high, for example low 20 and span 30 become "20-50".
    source.range = std::to_string(range.low) + "-" + std::to_string(range.low + range.span);
    AreaData position = MakeRandomPosition(generator_, range);
    position.source = context_.project().change_record.AddSource(source);
    zone->AddArea(position);
    showChangedZone(row);
}

} // namespace rebound
