// CLI11 splits the command line (option names, "--name=value", values, positional arguments); the
// values are checked here, by kind, so every subcommand words its errors alike and the texts stay
// the tool's own. "--" is split off before CLI11 sees the arguments: CLI11 would also read it as
// the end of one option's values rather than of all options.
#include "tools/toolkit/option_table.h"

#include "tools/toolkit/tool_output.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ostrel::tool {

namespace {

// True only when the whole text is one integer in Number's range. Empty text, a leading '+' or
// space, trailing characters ("12x") and overflow all fail, because from_chars must stop at the
// end without an error.
template <typename Number> bool parseWhole(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// %g keeps limits short: 16 prints "16" and 1e6 prints "1e+06".
std::string formatNumber(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// What a good value looks like, for the error that refuses a bad one.
std::string describeValue(const OptionSyntax& option) {
    // A max of 1e15 or more counts as no upper bound, so only the lower bound is named.
    switch (option.kind) {
    case ValueKind::Flag:
    case ValueKind::Text:
        return "any text";
    case ValueKind::Whole:
        return option.max >= 1e15
                   ? "a whole number from " + formatNumber(option.min)
                   : "a whole number from " + formatNumber(option.min) + " to " + formatNumber(option.max);
    case ValueKind::Size:
        return "WxH, each 16 to 8192";
    case ValueKind::SceneTimes:
        return "scene times: frames, or 12.5s, 375f, 380u, separated by commas";
    case ValueKind::ShowSeconds:
        return "show seconds, " + std::string(option.aboveMin ? "above " : "") + formatNumber(option.min) +
               " to " + formatNumber(option.max) + ", or as 12.5s, 375f, 380u";
    }
    return {};
}

// Reads text into value by the option's kind and range; false when it is not a good value.
template <typename Value> bool readValue(const OptionSyntax& option, const std::string& text, Value& value) {
    // Flag takes no text and always succeeds; each other kind writes only its own field of value.
    switch (option.kind) {
    case ValueKind::Flag:
        return true;
    case ValueKind::Text:
        value.text = text;
        return !text.empty();
    // The range is checked in double so the value can be compared with the option's double min and
    // max.
    case ValueKind::Whole:
        return parseWhole(text, value.whole) && static_cast<double>(value.whole) >= option.min &&
               static_cast<double>(value.whole) <= option.max;
    case ValueKind::Size:
        return parseSize(text, value.size.width, value.size.height);
    case ValueKind::SceneTimes:
        // Cleared first so that parseTimeList fills an empty list.
        value.times.clear();
        return parseTimeList(text, value.times);
    case ValueKind::ShowSeconds: {
        TimeValue time;
        if (!parseTime(text, time))
            return false;
        value.seconds = showSecondsOf(time);
        // With aboveMin the lower bound is exclusive: a min of 0 then refuses "0s" but takes
        // "0.5s". The upper bound is always inclusive.
        const bool aboveLow = option.aboveMin ? value.seconds > option.min : value.seconds >= option.min;
        return aboveLow && value.seconds <= option.max;
    }
    }
    // Reached only by a kind that the switch does not list.
    return false;
}

void printUsageError(const CommandSyntax& command, std::string_view message) {
    printError(std::string(message) + "; usage: ostrel-tool " + usageLine(command));
}

} // namespace

// Reads "WxH" with a lowercase x, so "1920x1080" gives 1920 and 1080. The text is split at the
// first x, so "16x16x16" fails on its height part; each side must lie between 16 and 8192.
bool parseSize(std::string_view text, int& width, int& height) {
    // Large enough for any screen, small enough that a typo cannot ask for gigabytes.
    constexpr int kMinSide = 16;
    constexpr int kMaxSide = 8192;
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    return parseWhole(text.substr(0, x), width) && parseWhole(text.substr(x + 1), height) &&
           width >= kMinSide && height >= kMinSide && width <= kMaxSide && height <= kMaxSide;
}

// Linear search by name. parseCommandLine builds values_ with one entry for every option of the
// command, in table order. A name not in the table gives nullptr, and the accessors below then
// return an empty or zero value.
const ParsedArgs::Value* ParsedArgs::find(std::string_view name) const {
    for (const Value& value : values_)
        if (value.name == name)
            return &value;
    return nullptr;
}

// False both for unknown names and for options left to their fallback, because a fallback fills
// the value but never sets given.
bool ParsedArgs::given(std::string_view name) const {
    const Value* value = find(name);
    return value != nullptr && value->given;
}

const std::string& ParsedArgs::text(std::string_view name) const {
    // A static empty string, so the returned reference stays valid when the name is unknown.
    static const std::string none;
    const Value* value = find(name);
    return value != nullptr ? value->text : none;
}

long long ParsedArgs::whole(std::string_view name) const {
    const Value* value = find(name);
    return value != nullptr ? value->whole : 0;
}

CanvasSize ParsedArgs::size(std::string_view name) const {
    const Value* value = find(name);
    return value != nullptr ? value->size : CanvasSize{};
}

const std::vector<TimeValue>& ParsedArgs::times(std::string_view name) const {
    static const std::vector<TimeValue> none;
    const Value* value = find(name);
    return value != nullptr ? value->times : none;
}

double ParsedArgs::seconds(std::string_view name) const {
    const Value* value = find(name);
    return value != nullptr ? value->seconds : 0.0;
}

// Only parseCommandLine sets command_; without it the message goes out with no usage line. It
// returns kExitUsage so that callers can return it directly, as planTiles does.
int ParsedArgs::usageError(std::string_view message) const {
    if (command_ != nullptr)
        printUsageError(*command_, message);
    else
        printError(message);
    return kExitUsage;
}

ParseOutcome parseCommandLine(const CommandSyntax& command, Args args, ParsedArgs& parsed) {
    // Resets any earlier result, so a reused ParsedArgs keeps nothing from a previous parse.
    parsed = {};
    parsed.command_ = &command;
    // Only the first "--" splits the line: everything after it, including a further "--" or words
    // starting with '-', becomes a positional argument that CLI11 never sees.
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    const std::vector<std::string> afterEnd(end == args.end() ? end : end + 1, args.end());

    CLI::App app;
    // Called with no name, set_help_flag drops CLI11's own help flag, so --help becomes an
    // ordinary flag that printCommandHelp answers below.
    app.set_help_flag();
    // Unknown options are collected, not thrown, so the error names the first of them.
    app.allow_extras(true);
    bool help = false;
    app.add_flag("--help", help);
    std::vector<std::string> positional;
    // Takes any number of positional words, zero included.
    app.add_option("arguments", positional)->expected(0, -1);
    std::vector<CLI::Option*> cliOptions;
    for (const OptionSyntax& option : command.options) {
        CLI::Option* cli = option.kind == ValueKind::Flag
                               ? app.add_flag(std::string(option.name))
                               // Zero or one value: a missing value is reported here in the tool's words.
                               : app.add_option(std::string(option.name))->expected(0, 1);
        // A repeated option keeps its last value: "-o a -o b" writes b.
        cli->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        cliOptions.push_back(cli);
    }
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(std::make_reverse_iterator(end), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        printUsageError(command, error.what());
        return ParseOutcome::UsageError;
    }
    if (help) {
        printCommandHelp(command, stdout);
        return ParseOutcome::HelpShown;
    }
    // Extras are the words CLI11 did not match. A word starting with '-' is an unknown option,
    // while a lone "-" passes as a positional argument.
    for (const std::string& extra : app.remaining()) {
        if (extra.size() > 1 && extra[0] == '-') {
            printUsageError(command, "unknown option '" + extra + "'");
            return ParseOutcome::UsageError;
        }
        positional.push_back(extra);
    }
    for (std::size_t i = 0; i < command.options.size(); ++i) {
        const OptionSyntax& option = command.options[i];
        ParsedArgs::Value value;
        value.name = option.name;
        // A count above zero means the option appeared, even without a value; results() may then
        // be empty or hold an empty string, and both are reported as a missing value.
        value.given = cliOptions[i]->count() > 0;
        if (value.given && option.kind != ValueKind::Flag) {
            const std::vector<std::string>& results = cliOptions[i]->results();
            const std::string text = results.empty() ? std::string() : results.back();
            if (text.empty()) {
                printUsageError(command, "option " + std::string(option.name) + " needs a value");
                return ParseOutcome::UsageError;
            }
            if (!readValue(option, text, value)) {
                printUsageError(command, "bad value '" + text + "' for " + std::string(option.name) + " (" +
                                             describeValue(option) + ")");
                return ParseOutcome::UsageError;
            }
        } else if (!value.given && !option.fallback.empty()) {
            // The fallback is read like given text, but its result is not checked and given stays
            // false.
            readValue(option, std::string(option.fallback), value);
        }
        parsed.values_.push_back(std::move(value));
    }
    // Arguments after "--" come last, after the ones CLI11 collected.
    positional.insert(positional.end(), afterEnd.begin(), afterEnd.end());
    // The argument count is checked before required options, so a missing argument is reported
    // first.
    if (positional.size() < command.minPositional || positional.size() > command.maxPositional) {
        printUsageError(command, positional.size() < command.minPositional ? "missing argument"
                                                                           : "too many arguments");
        return ParseOutcome::UsageError;
    }
    for (std::size_t i = 0; i < command.options.size(); ++i) {
        const OptionSyntax& option = command.options[i];
        if (option.required && !parsed.values_[i].given) {
            printUsageError(command, "missing " + std::string(option.name) + " " + std::string(option.value));
            return ParseOutcome::UsageError;
        }
    }
    parsed.positional = std::move(positional);
    return ParseOutcome::Run;
}

// Required options are written bare and the others in brackets: a required "-o" with value "OUT"
// and an optional flag "--force" give "NAME POSITIONAL -o OUT [--force]".
std::string usageLine(const CommandSyntax& command) {
    std::string line(command.name);
    if (!command.positional.empty())
        line += " " + std::string(command.positional);
    for (const OptionSyntax& option : command.options) {
        std::string part(option.name);
        if (!option.value.empty())
            part += " " + std::string(option.value);
        line += option.required ? " " + part : " [" + part + "]";
    }
    return line;
}

void printCommandHelp(const CommandSyntax& command, std::FILE* out) {
    std::fprintf(out, "usage: ostrel-tool %s\n      %.*s\n", usageLine(command).c_str(),
                 static_cast<int>(command.summary.size()), command.summary.data());
    std::fprintf(out, "options:\n");
    // The left column is as wide as the longest name plus value, and never under the six
    // characters of "--help", so every help text starts in the same column.
    std::size_t width = 6; // "--help"
    for (const OptionSyntax& option : command.options)
        width = std::max(width, option.name.size() + (option.value.empty() ? 0 : option.value.size() + 1));
    for (const OptionSyntax& option : command.options) {
        std::string left(option.name);
        if (!option.value.empty())
            left += " " + std::string(option.value);
        std::string right(option.help);
        // When an option has both a default and a required mark, the default is shown instead of
        // "(required)".
        if (!option.fallback.empty())
            right += " (default " + std::string(option.fallback) + ")";
        else if (option.required)
            right += " (required)";
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), left.c_str(), right.c_str());
    }
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), "--help", "this text");
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), "--",
                 "ends the options: what follows is an argument");
}

} // namespace ostrel::tool
