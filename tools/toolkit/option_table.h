// The one way ostrel-tool's subcommands read their command lines: each declares its options in a
// table (name, value kind and range, help line), and one parser built on CLI11 turns the arguments
// into checked values, so every subcommand gives the same errors, honours "--" and answers --help
// with a text made from the same table.
#pragma once

#include "tools/toolkit/time_option.h"

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

using Args = std::span<const std::string>;

enum class ValueKind {
    Flag,        // no value
    Text,        // any non-empty text
    Whole,       // a whole number from min to max
    Size,        // WxH, each side 16 to 8192 pixels
    SceneTimes,  // times separated by commas; a scene turns them into its frames
    ShowSeconds, // one time as show seconds, from min (above it with aboveMin) to max
};

// One option of a subcommand. A value given as fallback is what the option holds when it is not
// given, read as if typed, and --help shows it as the default.
struct OptionSyntax {
    std::string_view name; // "--camera", "-o"
    ValueKind kind = ValueKind::Flag;
    std::string_view value = {}; // what --help and the usage line call the value: "N", "WxH"
    std::string_view help = {};  // one line
    std::string_view fallback = {};
    double min = 0.0;
    double max = 0.0;
    bool aboveMin = false;
    bool required = false;
};

// A subcommand's whole command line: its positional arguments, its options, what it does.
struct CommandSyntax {
    std::string_view name;
    std::string_view positional; // "FILE|DIR SCENE"
    std::size_t minPositional = 0;
    std::size_t maxPositional = 0;
    std::span<const OptionSyntax> options;
    std::string_view summary;
};

struct CanvasSize {
    int width = 0;
    int height = 0;
};

enum class ParseOutcome {
    Run,        // the arguments are good: run the command
    HelpShown,  // --help was answered on stdout
    UsageError, // one line on stderr; exit with the usage code
};

class ParsedArgs;

// Splits args by the command's table and checks every value; "--" ends the options.
ParseOutcome parseCommandLine(const CommandSyntax& command, Args args, ParsedArgs& parsed);

// The arguments of one command, checked against its table. Asking for an option the table does
// not declare is a programming error and yields an empty value.
class ParsedArgs {
  public:
    std::vector<std::string> positional;

    bool given(std::string_view name) const;
    bool flag(std::string_view name) const { return given(name); }
    const std::string& text(std::string_view name) const;
    long long whole(std::string_view name) const;
    CanvasSize size(std::string_view name) const;
    const std::vector<TimeValue>& times(std::string_view name) const;
    double seconds(std::string_view name) const;

    // Prints the one line of a usage error found after parsing, naming the command's usage, and
    // returns the usage exit code.
    int usageError(std::string_view message) const;

  private:
    friend ParseOutcome parseCommandLine(const CommandSyntax&, Args, ParsedArgs&);
    struct Value {
        std::string_view name;
        bool given = false;
        std::string text;
        long long whole = 0;
        CanvasSize size;
        std::vector<TimeValue> times;
        double seconds = 0.0;
    };
    const Value* find(std::string_view name) const;

    const CommandSyntax* command_ = nullptr;
    std::vector<Value> values_;
};

// "pack DIR -o FILE [--force]": the command's name and arguments, made from its table.
std::string usageLine(const CommandSyntax& command);
// The command's --help text: its usage line, what it does, one line per option.
void printCommandHelp(const CommandSyntax& command, std::FILE* out);

// A canvas size "WxH", each side 16 to 8192 pixels.
bool parseSize(std::string_view text, int& width, int& height);

} // namespace ostrel::tool
