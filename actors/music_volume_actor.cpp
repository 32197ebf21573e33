#include "actors/music_volume_actor.h"

#include "runtime/system.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"
#include "script/script_context.h"

namespace ostrel {

namespace {

ScriptContext* scriptOf(const Scene* scene) {
    return scene != nullptr && scene->owner != nullptr ? scene->owner->script() : nullptr;
}

} // namespace

bool MusicVolumeActor::Parse(std::string_view text, const VFS&, Scene& scene) {
    LwsScanner scan(text);
    std::int32_t slot = 0;
    if (ScriptContext* script = scriptOf(&scene); script != nullptr && scan.integer(slot))
        script->musicVolumeSlot = slot;
    lastVolume_ = -2.0f;
    return true;
}

void MusicVolumeActor::Render(Object& item, float) {
    const float volume = item.scale.x;
    if (volume == lastVolume_)
        return;
    ScriptContext* script = scriptOf(item.scene);
    if (script == nullptr)
        return;
    const std::int32_t slot = script->musicVolumeSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= script->musicSlots.size())
        return;
    Music* music = script->musicSlots[static_cast<std::size_t>(slot)].get();
    if (music == nullptr)
        return;
    music->setVolume(truncToInt32(40.0f * volume));
    lastVolume_ = volume;
}

} // namespace ostrel
