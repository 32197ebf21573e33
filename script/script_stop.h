// Says where and why the script stopped: a failing command ends the show silently, which is right
// for the audience and no help to the person making it, so one line goes to the diagnostics log,
// which only the player's --verbose and the tools show.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ostrel {

struct ScriptContext;

// Why the command on `line` failed, judged from what it left behind in the context.
std::string scriptStopReason(const ScriptContext& context, std::string_view line);

// Logs "FILE:N: the script stops at 'LINE': REASON"; `line` lies inside `text`, which counts its
// lines by CR LF as the player does.
void reportScriptStop(const ScriptContext& context, std::string_view fileName,
                      std::span<const std::uint8_t> text, std::string_view line);

} // namespace ostrel
