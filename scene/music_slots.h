// The script's music slots. LOADMUSIC fills them and the other music commands steer them; the script
// hands the table to the scenes it loads, whose music-volume actors steer the volume of one slot.
#pragma once

#include "scene/music.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ostrel {

constexpr std::size_t kMusicSlots = 128;

struct MusicSlots {
    // Slots 0 to 127. The demo never frees them: releasing the sound system frees every module.
    std::array<std::unique_ptr<Music>, kMusicSlots> music{};
    // The slot every music-volume actor steers: one number for all of them, overwritten by each one's
    // Parse, whatever scene it is in.
    std::int32_t volumeSlot = 0;

    // The slot of that number; null outside 0 to 127, so no number reaches outside the table.
    std::unique_ptr<Music>* at(std::int32_t number) {
        if (number < 0 || static_cast<std::size_t>(number) >= music.size())
            return nullptr;
        return &music[static_cast<std::size_t>(number)];
    }
};

} // namespace ostrel
