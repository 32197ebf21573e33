// What every part of ostrel-tool shares for its output: the exit codes, the one-line error and the
// careful writing of result files. Kept apart from the command list, which only the executable has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool {

constexpr int kExitOk = 0;
constexpr int kExitFault = 1;
constexpr int kExitUsage = 2;

// One line "ostrel-tool: message" on standard error.
void printError(std::string_view message);

// Reads a whole datafile; false after printing why not.
bool readDatafile(const std::string& path, std::vector<std::uint8_t>& image);

// Whether path may take a command's output, said before the first output is written so that a
// refusal leaves every output as it was: a path that does not exist may; one that exists only with
// force, and then only a regular file this process may write (a link, a folder, a FIFO or a device
// is refused: opening a FIFO to write waits for a reader for ever). False after printing why, the
// reason naming command.
bool outputReplaceable(const std::string& path, bool force, std::string_view command);
// The same for every path, refusing at the first that may not.
bool outputsReplaceable(std::span<const std::string> paths, bool force, std::string_view command);

// Writes bytes to path. Without overwrite an existing path is an error; with it, an existing regular
// file is replaced once the new bytes are whole beside it (a failed write leaves it as it was), and
// anything else there (a symbolic link, a FIFO, a device, a folder) is refused, never opened. False
// after printing why; a new file cut short by a failed write is removed then.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool overwrite);

} // namespace ostrel::tool
