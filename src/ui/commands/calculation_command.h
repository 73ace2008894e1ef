#pragma once
// The calculation: every position, every zone, then the unit.

namespace rebound {

class CommandContext;

class CalculationCommand {
public:
    explicit CalculationCommand(CommandContext &context) : context_(context) {}

    void act_single_caculateExecute();

private:
    CommandContext &context_;
};

} // namespace rebound
