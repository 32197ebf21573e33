// Runs the built ostrel-tool as a user would: through the shell, with its output captured.
#pragma once

#include "tests/unit/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace ostrel::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Single quotes make the shell pass arg as one word with nothing expanded; an embedded quote
// closes the quoting, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
inline std::string shellQuoted(const std::string& arg) {
    std::string result = "'";
    for (char c : arg)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// scratch holds the captured streams.
inline RunResult runTool(const std::string& tool, const std::vector<std::string>& args,
                         const TempDir& scratch) {
    // The tool's path and every argument are quoted separately, so spaces or dashes in a name
    // never split it or turn it into shell syntax.
    std::string command = shellQuoted(tool);
    for (const std::string& arg : args)
        command += " " + shellQuoted(arg);
    const std::string out = scratch.file("stdout");
    const std::string err = scratch.file("stderr");
    // Both streams go to files in scratch and are overwritten on each run; they are read back only
    // after the shell has returned.
    command += " >" + shellQuoted(out) + " 2>" + shellQuoted(err);
    const int status = std::system(command.c_str());
    RunResult result;
    // A tool ended by a signal, or a shell that could not run, gives -1 instead of an exit code.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readText(out);
    result.err = readText(err);
    return result;
}

} // namespace ostrel::test
