/*
 * Sets the script's shared music slot number from the null's line, then sends trunc(40 * scale X)
 * as that slot's music volume whenever the value changes.
 */
#include "actors/music_volume_actor.h"

#include "scene/lws_scanner.h"
#include "scene/music_slots.h"
#include "scene/scene.h"

namespace ostrel {

namespace {

MusicSlots* musicSlotsOf(const Scene* scene) {
    return scene != nullptr && scene->services != nullptr ? scene->services->musicSlots : nullptr;
}

} // namespace

bool MusicVolumeActor::Parse(std::string_view text, const VFS&, Scene& scene) {
    LwsScanner scan(text);
    std::int32_t slot = 0;
    if (MusicSlots* slots = musicSlotsOf(&scene); slots != nullptr && scan.integer(slot))
        slots->volumeSlot = slot;
    lastVolume_ = -2.0f;
    return true;
}

void MusicVolumeActor::Advance(Object& item, float) {
    const float volume = item.scale.x;
    // lastVolume_ is updated only after a volume has actually been sent, so while there are no
    // slots or the slot is empty, every frame tries again.
    if (volume == lastVolume_)
        return;
    MusicSlots* slots = musicSlotsOf(item.scene);
    if (slots == nullptr)
        return;
    const std::unique_ptr<Music>* music = slots->at(slots->volumeSlot);
    if (music == nullptr || !*music)
        return;
    (*music)->setVolume(truncToInt32(40.0f * volume));
    lastVolume_ = volume;
}

} // namespace ostrel
