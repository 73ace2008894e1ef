#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace rebound::cli {

namespace {

// CLI11 names the option first in a mismatch ("-o: 1 required TEXT
// missing"); the option is one of ours, so the name is looked up, not
// trusted.
std::string MismatchedOption(const std::string &what, const OptionSpec &spec)
{
    for (const std::string &option : spec.with_value) {
        if (what.rfind(option + ":", 0) == 0)
            return option;
    }
    return {};
}

} // namespace

ParsedArgs ParseArguments(const std::vector<std::string> &args, const OptionSpec &spec)
{
    ParsedArgs parsed;
    CLI::App app;
    app.set_help_flag();
    // Unknown options are collected and refused below, in our words.
    app.allow_extras(true);
    app.add_option("operands", parsed.operands);
    std::map<std::string, std::vector<std::string>> values;
    for (const std::string &option : spec.with_value) {
        // One value per occurrence; every occurrence kept, so a second one is
        // refused by name rather than silently winning.
        app.add_option(option, values[option])
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    std::map<std::string, std::int64_t> counts;
    for (const std::string &flag : spec.flags)
        app.add_flag(flag, counts[flag])->disable_flag_override();
    std::int64_t help = 0;
    app.add_flag("-h,--help", help)->disable_flag_override();

    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch &error) {
        const std::string option = MismatchedOption(error.what(), spec);
        if (!option.empty()) {
            parsed.error = "选项" + option + "缺少参数";
            return parsed;
        }
        // A flag given a value ("--json=1") is not an option we know.
        for (const std::string &arg : args) {
            if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
                const std::string name = arg.substr(0, arg.find('='));
                if (std::find(spec.flags.begin(), spec.flags.end(), name) != spec.flags.end() || name == "--help") {
                    parsed.error = "未知选项：" + arg;
                    return parsed;
                }
            }
        }
        parsed.error = "参数有误";
        return parsed;
    } catch (const CLI::ParseError &) {
        parsed.error = "参数有误";
        return parsed;
    }
    for (const std::string &extra : app.remaining()) {
        if (extra == "--")
            continue;
        parsed.error = "未知选项：" + extra;
        return parsed;
    }
    for (const auto &[option, given] : values) {
        if (given.size() > 1) {
            parsed.error = "选项" + option + "只能给一次";
            return parsed;
        }
        if (given.size() == 1)
            parsed.values.emplace(option, given.front());
    }
    for (const auto &[flag, count] : counts) {
        if (count > 0)
            parsed.flags.insert(flag);
    }
    if (help > 0)
        parsed.flags.insert("--help");
    return parsed;
}

bool ParseZoneNumber(const std::string &text, unsigned long &number)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 0xFFFFFFFFul)
        return false;
    number = value;
    return true;
}

} // namespace rebound::cli
