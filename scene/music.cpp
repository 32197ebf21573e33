/*
 * Wraps one module handle in the SoundSystem, and packs the script's play arguments into the
 * position and flag values that musicPlay takes.
 */
#include "scene/music.h"

#include "datafile/vfs_file.h"
#include "sound/sound.h"

#include <algorithm>
#include <span>

namespace ostrel {

std::uint32_t musicPosition(std::int32_t low, std::int32_t high) {
    // Both words are masked to 16 bits. High 3 and low 5 give 3 * 65536 + 5 = 196613, and -1
    // becomes 0xFFFF.
    return (static_cast<std::uint32_t>(high) & 0xFFFFu) * 65536u +
           (static_cast<std::uint32_t>(low) & 0xFFFFu);
}

std::uint32_t musicPlayFlags(std::int32_t loopSwitch) {
    // 256 & 0xFF is 0, so no loop; 1 or 257 loop.
    return (static_cast<std::uint32_t>(loopSwitch) & 0xFFu) != 0 ? SoundSystem::kLoop : 0u;
}

bool Music::Load(const VfsFile& file) {
    // A member that failed to load may claim more bytes than it holds.
    const std::size_t size = std::min<std::size_t>(file.size, file.data.size());
    handle_ = sound_->musicLoad(std::span<const std::uint8_t>(file.data.data(), size));
    return true;
}

void Music::Play(std::int32_t low, std::int32_t high, std::int32_t loopSwitch) {
    sound_->start();
    sound_->musicPlay(handle_, musicPosition(low, high), musicPlayFlags(loopSwitch));
}

void Music::Stop() {
    sound_->stop();
}

void Music::Free() {
    Stop();
    sound_->musicFree(handle_);
    // Later calls then pass handle 0.
    handle_ = 0;
}

void Music::setVolume(int volume) {
    sound_->channelSetVolume(handle_, volume);
}

} // namespace ostrel
