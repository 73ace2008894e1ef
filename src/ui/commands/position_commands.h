#pragma once
// New position, Delete position and New random position, on the current
// zone.

#include "core/evaluation/random_readings.h"

namespace rebound {

class CommandContext;
class RandomSeedDialog;

// A source "typed in the window, now" in the project's record: for new
// positions, whose readings are what the user types.
std::uint32_t TypedSource(CommandContext &context);

class PositionCommands {
public:
    explicit PositionCommands(CommandContext &context) : context_(context) {}

    // The seed dialog, created after the main window at start-up.
    void attachSeedDialog(RandomSeedDialog *seed) { seed_ = seed; }

    void act_create_areaExecute();
    void act_remove_areaExecute();
    // Shows the seed dialog, then appends one position whose readings are
    // drawn from its range.
    void act_create_random_areaExecute();

private:
    // Shows the changed zone again: grid, count, list, and the same row.
    void showChangedZone(int row);

    CommandContext &context_;
    RandomSeedDialog *seed_ = nullptr;
    // The program's one generator: never seeded, so every run draws the
    // same sequence.
    RandomGenerator generator_;
};

} // namespace rebound
