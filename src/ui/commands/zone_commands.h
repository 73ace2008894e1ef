#pragma once
// New zone and Delete zone.

namespace rebound {

class CommandContext;

class ZoneCommands {
public:
    explicit ZoneCommands(CommandContext &context) : context_(context) {}

    // Appends a default zone holding one default position and selects it.
    void act_create_componentExecute();
    // Removes the zone of the list's selected row (no question) and selects
    // the first row that remains.
    void act_remove_componentExecute();

private:
    CommandContext &context_;
};

} // namespace rebound
