// ostrel-tool's subcommands, which only the executable defines. Each command gets its arguments
// checked against its option table and returns the process exit code.
#pragma once

#include "tools/toolkit/option_table.h"
#include "tools/toolkit/tool_output.h"

#include <span>

namespace ostrel::tool {

// A subcommand: its command line, declared as a table, and the function that runs it on the
// checked arguments.
struct Command {
    CommandSyntax syntax;
    int (*run)(const ParsedArgs& args);
};

// Every subcommand, in the order the tool's help lists them (command_table.cpp).
std::span<const Command> commands();

int runPack(const ParsedArgs& args);      // tool_pack.cpp
int runList(const ParsedArgs& args);      // tool_inspect.cpp
int runVerify(const ParsedArgs& args);    // tool_inspect.cpp
int runExtract(const ParsedArgs& args);   // tool_extract.cpp
int runCheck(const ParsedArgs& args);     // tool_scene.cpp
int runDumpScene(const ParsedArgs& args); // tool_scene.cpp
int runMix(const ParsedArgs& args);       // tool_mix.cpp
int runRender(const ParsedArgs& args);    // tool_render.cpp
int runFix(const ParsedArgs& args);       // tool_fix.cpp
int runCapture(const ParsedArgs& args);   // tool_capture.cpp
int runNew(const ParsedArgs& args);       // tool_new.cpp
int runJoin(const ParsedArgs& args);      // tool_join.cpp
int runInfo(const ParsedArgs& args);      // tool_info.cpp
int runSheet(const ParsedArgs& args);     // tool_sheet.cpp
int runTimeline(const ParsedArgs& args);  // tool_timeline.cpp

} // namespace ostrel::tool
