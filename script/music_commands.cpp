// LOADMUSIC, PLAYMUSIC, STOPMUSIC and KILLMUSIC. A missing or out-of-range slot number names no
// slot: the command does nothing and succeeds, so no script can reach outside the slot array.
#include "datafile/vfs.h"
#include "scene/music.h"
#include "script/line_scanner.h"
#include "script/script_command.h"
#include "sound/sound.h"

#include <optional>

namespace ostrel {

namespace {

std::unique_ptr<Music>* musicSlot(ScriptContext& context, std::optional<std::int32_t> slot) {
    return slot ? context.musicSlots.at(*slot) : nullptr;
}

} // namespace

bool commandLoadMusic(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    const auto slot = scanner.number();
    const auto name = scanner.word();
    // Without a name there is no file to find (an empty name would match the first file of all).
    if (context.vfs == nullptr || !name)
        return false;
    const VfsFile* file = context.vfs->Find(*name);
    if (file == nullptr)
        return false;
    std::unique_ptr<Music>* target = musicSlot(context, slot);
    if (target == nullptr || context.host == nullptr)
        return true;
    auto music = std::make_unique<Music>(*context.host->sceneServices().sound);
    music->Load(*file);
    // A replaced Music goes without Free: its module stays loaded until the sound system is released.
    *target = std::move(music);
    return true;
}

bool commandPlayMusic(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    const auto slot = scanner.number();
    const std::int32_t high = scanner.number().value_or(0);
    const std::int32_t low = scanner.number().value_or(0);
    const std::int32_t loopSwitch = scanner.number().value_or(0);
    const std::unique_ptr<Music>* music = musicSlot(context, slot);
    if (music != nullptr && *music)
        (*music)->Play(low, high, loopSwitch);
    return true;
}

bool commandStopMusic(ScriptContext& context, std::string_view) {
    // The slot number plays no role: the whole output stops.
    if (context.host != nullptr)
        context.host->sceneServices().sound->stop();
    return true;
}

bool commandKillMusic(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    std::unique_ptr<Music>* music = musicSlot(context, scanner.number());
    if (music != nullptr && *music) {
        (*music)->Free();
        music->reset();
    }
    return true;
}

} // namespace ostrel
