#pragma once
// 文件 → 多工程汇总…: several project files into one table (.xlsx or CSV),
// one row per project; a file that does not open gets a row with its reason.

namespace rebound {

class CommandContext;
class DateProvider;

class SummaryCommand {
public:
    SummaryCommand(CommandContext &context, const DateProvider &dates) : context_(context), dates_(dates) {}

    void act_project_summaryExecute();

private:
    CommandContext &context_;
    const DateProvider &dates_;
};

} // namespace rebound
