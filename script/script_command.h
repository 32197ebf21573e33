// The script's command table: keyword, and the routine that runs a line starting with it.
#pragma once

#include "script/script_context.h"

#include <span>
#include <string_view>

namespace ostrel {

struct ScriptCommand {
    const char* keyword;
    // Gets the whole line, keyword included; false stops the script.
    bool (*run)(ScriptContext& context, std::string_view line);
};

// The engine's fourteen commands, in the order they are matched.
std::span<const ScriptCommand> scriptCommands();

// The routines behind the table, grouped by the files that hold them.
bool commandPlay(ScriptContext& context, std::string_view line);
bool commandLoad(ScriptContext& context, std::string_view line);
bool commandKill(ScriptContext& context, std::string_view line);
bool commandPrecache(ScriptContext& context, std::string_view line);
bool commandWait(ScriptContext& context, std::string_view line);
bool commandLoadMusic(ScriptContext& context, std::string_view line);
bool commandKillMusic(ScriptContext& context, std::string_view line);
bool commandPlayMusic(ScriptContext& context, std::string_view line);
bool commandStopMusic(ScriptContext& context, std::string_view line);
bool commandKillShit(ScriptContext& context, std::string_view line);
bool commandResetTimer(ScriptContext& context, std::string_view line);
bool commandLoadingStart(ScriptContext& context, std::string_view line);
bool commandLoadingEnd(ScriptContext& context, std::string_view line);
bool commandComment(ScriptContext& context, std::string_view line);

} // namespace ostrel
