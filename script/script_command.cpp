/*
 * Holds the fourteen-entry command table that runScriptLine searches, pairing each keyword with
 * its routine; scriptCommands hands out a view of this static array, which stays valid for the
 * whole program.
 */
#include "script/script_command.h"

#include <array>

namespace ostrel {

namespace {

constexpr std::array<ScriptCommand, 14> kCommands{{
    {"PLAY", commandPlay},
    {"LOAD", commandLoad},
    {"KILL", commandKill},
    {"PRECACHE", commandPrecache},
    {"WAIT", commandWait},
    {"LOADMUSIC", commandLoadMusic},
    {"KILLMUSIC", commandKillMusic},
    {"PLAYMUSIC", commandPlayMusic},
    {"STOPMUSIC", commandStopMusic},
    {"KILLSHIT", commandKillShit},
    {"RESETTIMER", commandResetTimer},
    {"LOADINGSTART", commandLoadingStart},
    {"LOADINGEND", commandLoadingEnd},
    {";", commandComment},
}};

} // namespace

std::span<const ScriptCommand> scriptCommands() {
    return kCommands;
}

} // namespace ostrel
