// ostrel-tool's subcommands and the few helpers they share. Each command takes the arguments after
// its name and returns the process exit code; kExitUsage makes main print the command's usage.
#pragma once

#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

using Args = std::span<const std::string>;

struct Command {
    std::string_view name;
    std::string_view arguments; // shown after the name in the usage text
    std::string_view summary;
    int (*run)(Args args);
};

int runPack(Args args);      // tool_pack.cpp
int runList(Args args);      // tool_inspect.cpp
int runVerify(Args args);    // tool_inspect.cpp
int runExtract(Args args);   // tool_extract.cpp
int runCheck(Args args);     // tool_scene.cpp
int runDumpScene(Args args); // tool_scene.cpp
int runMix(Args args);       // tool_mix.cpp
int runRender(Args args);    // tool_render.cpp
int runFix(Args args);       // tool_fix.cpp
int runCapture(Args args);   // tool_capture.cpp
int runNew(Args args);       // tool_new.cpp
int runJoin(Args args);      // tool_join.cpp

// One line "ostrel-tool: message" on standard error.
void printError(std::string_view message);

// The arguments of one command: positional ones in order, plus the options it accepts.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::string output; // -o FILE
    bool hasOutput = false;
    bool force = false; // --force
};

// Splits args; false (after printing the reason) on an option the command does not take, a
// missing option value or a wrong number of positional arguments.
bool parseArgs(Args args, std::size_t positionalCount, bool takesOutput, bool takesForce, ParsedArgs& parsed);
// The same for a command that takes from minPositional to maxPositional positional arguments.
bool parseArgs(Args args, std::size_t minPositional, std::size_t maxPositional, bool takesOutput,
               bool takesForce, ParsedArgs& parsed);

// A canvas size "WxH" for render and capture, each side 16 to 8192 pixels.
bool parseSize(std::string_view text, int& width, int& height);

// A whole number or a float that is the entire text.
template <typename Number> bool parseNumber(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Reads a whole datafile; false after printing why not.
bool readDatafile(const std::string& path, std::vector<std::uint8_t>& image);

// Writes bytes to path. Without overwrite an existing path is an error; with it, an existing file
// is replaced, but a symbolic link is never followed. False after printing why.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool overwrite);

} // namespace ostrel::tool
