#pragma once
// The calculation: every position, every zone, then the unit.

#include <QString>

namespace rebound {

class CommandContext;
class ReboundFile;

class CalculationCommand {
public:
    explicit CalculationCommand(CommandContext &context) : context_(context) {}

    // F9: asks first.
    void act_single_caculateExecute();
    // The calculation without the question (the user has just said yes to
    // another); false when it is refused, the user told why.
    bool Calculate();
    // F9's question; it names the zones that are still untouched
    // placeholders beside measured ones.
    static QString QuestionFor(const ReboundFile &project);

private:
    CommandContext &context_;
};

} // namespace rebound
