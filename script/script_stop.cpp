// The reasons are read back from the context after the command failed, so the commands themselves
// need not know that anyone asks.
#include "script/script_stop.h"

#include "base/debug_log.h"
#include "datafile/vfs.h"
#include "script/line_scanner.h"
#include "script/loading_screen.h"
#include "script/script_context.h"

#include <algorithm>

namespace ostrel {

namespace {

// The scene in a slot, or null for an empty slot or a number outside the slots.
const Scene* sceneIn(const ScriptContext& context, std::optional<std::int32_t> slot) {
    if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= kSceneSlots)
        return nullptr;
    return context.sceneSlots[static_cast<std::size_t>(*slot)].get();
}

std::string slotName(std::optional<std::int32_t> slot) {
    return "scene slot " + std::to_string(slot.value_or(0));
}

std::string loadReason(const ScriptContext& context, LineScanner& scanner) {
    const auto name = scanner.word();
    const auto slot = scanner.number();
    // A scene that failed to load leaves its slot empty; a full slot was full before.
    if (sceneIn(context, slot) != nullptr)
        return slotName(slot) + " already holds a scene (KILL it first)";
    // The name comes before the slot, so a LOAD without a name has no slot either and never fails.
    if (!name || context.vfs == nullptr || context.vfs->Find(*name) == nullptr)
        return name.value_or("") + " is not in the show";
    return *name + " does not load (the lines above say why)";
}

std::string playReason(const ScriptContext& context, LineScanner& scanner) {
    const auto slot = scanner.number();
    const Scene* scene = sceneIn(context, slot);
    if (scene == nullptr)
        return slotName(slot) + " is empty (no earlier LOAD filled it)";
    scanner.number();
    scanner.number();
    scanner.number();
    const std::int32_t camera = scanner.number().value_or(0);
    return "camera " + std::to_string(camera) + " is not in the scene in " + slotName(slot) + ", which has " +
           std::to_string(scene->cameras.size()) + " (cameras count from 1)";
}

} // namespace

std::string scriptStopReason(const ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    const std::string keyword = scanner.word().value_or("");
    if (keyword == "LOADINGSTART")
        return std::string(kLoadingTune) + ", the loading tune, is not in the show";
    if (keyword == "LOADINGEND")
        return "the images of the scenes loaded so far do not load";
    if (keyword == "LOAD")
        return loadReason(context, scanner);
    if (keyword == "LOADMUSIC") {
        scanner.number();
        const auto name = scanner.word();
        if (!name)
            return "the line names no module (LOADMUSIC takes the slot first, then the file)";
        return *name + " is not in the show";
    }
    if (keyword == "PLAY")
        return playReason(context, scanner);
    return "the command failed";
}

void reportScriptStop(const ScriptContext& context, std::string_view fileName,
                      std::span<const std::uint8_t> text, std::string_view line) {
    const auto* first = reinterpret_cast<const char*>(text.data());
    const std::string_view before(first,
                                  static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, line.data() - first)));
    std::size_t number = 1;
    for (std::size_t at = before.find("\r\n"); at != std::string_view::npos; at = before.find("\r\n", at + 2))
        ++number;
    const std::string reason = scriptStopReason(context, line);
    // A line of an LF-only script holds the whole script: its LFs are shown, not obeyed.
    std::string shown;
    for (char c : line) {
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else
            shown += c;
    }
    OSTREL_LOG(DebugLog::kFatal, "%.*s:%zu: the script stops at '%s': %s", static_cast<int>(fileName.size()),
               fileName.data(), number, shown.c_str(), reason.c_str());
}

} // namespace ostrel
