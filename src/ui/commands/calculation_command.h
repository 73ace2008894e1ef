#pragma once
// The calculation: every position, every zone, then the unit.

namespace rebound {

class CommandContext;

class CalculationCommand {
public:
    explicit CalculationCommand(CommandContext &context) : context_(context) {}

    // F9: asks first.
    void act_single_caculateExecute();
    // The calculation without the question (the user has just said yes to
    // another); false when it is refused, the user told why.
    bool Calculate();

private:
    CommandContext &context_;
};

} // namespace rebound
