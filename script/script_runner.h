// Runs the demo script: one command per CR LF line, in order, until the end or the first command
// that fails.
#pragma once

#include "datafile/ascii_case.h"
#include "script/script_command.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace ostrel {

// A line holds at most this many characters; a longer one is cut here.
constexpr std::size_t kMaxScriptLine = 255;

// Calls visit with every non-empty line of the script text, cut to kMaxScriptLine. Only the pair
// CR LF ends a line; the last line needs none. Stops when visit returns false, and then returns false.
bool forEachScriptLine(std::span<const std::uint8_t> text,
                       const std::function<bool(std::string_view line)>& visit);
// The same, with each line's number as an editor counts lines (from 1; blank lines count too).
bool forEachNumberedScriptLine(std::span<const std::uint8_t> text,
                               const std::function<bool(int number, std::string_view line)>& visit);

// Runs one line: finds its keyword (case-sensitive) in the table and calls the command. Lines
// without a word or with an unknown keyword do nothing and succeed.
bool runScriptLine(ScriptContext& context, std::string_view line, std::span<const ScriptCommand> commands);

// The show's script: the file the player runs, and the one a datafile's check and reload judge.
inline constexpr std::string_view kShowScript = "SCRIPT.TSS";
constexpr bool isShowScript(std::string_view fileName) {
    return equalsIgnoreAsciiCase(fileName, kShowScript);
}

// False when the script is not in the VFS or a command failed.
bool RunScript(ScriptContext& context, std::string_view fileName,
               std::span<const ScriptCommand> commands = scriptCommands());

} // namespace ostrel
