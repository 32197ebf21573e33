// Commands that steer time and memory rather than content: WAIT, RESETTIMER, KILLSHIT, PRECACHE
// and the comment.
#include "base/demo_clock.h"
#include "datafile/vfs.h"
#include "script/line_scanner.h"
#include "script/script_command.h"

#include <chrono>
#include <thread>

namespace ostrel {

bool commandWait(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    const auto milliseconds = scanner.number();
    // The clock is left alone: the next presented frame adds the time slept in one step.
    if (!milliseconds || *milliseconds <= 0)
        return true;
    if (context.host != nullptr)
        context.host->sleep(static_cast<std::uint32_t>(*milliseconds));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(*milliseconds));
    return true;
}

bool commandResetTimer(ScriptContext& context, std::string_view) {
    if (context.host != nullptr)
        context.host->clock().SetTime(0.0f);
    return true;
}

bool commandKillShit(ScriptContext& context, std::string_view) {
    // Every member was extracted at mount time, so only the raw image's memory goes.
    if (context.vfs != nullptr)
        context.vfs->ReleaseImage();
    return true;
}

bool commandPrecache(ScriptContext&, std::string_view) {
    return true;
}

bool commandComment(ScriptContext&, std::string_view) {
    return true;
}

} // namespace ostrel
