// Any bytes as a tracker module and as a sample, loaded through the sound module as the music
// commands and the sound actors load them, then played: a few milliseconds of the mix are rendered
// offline from the start and from a position the input chooses. Nothing may crash or read outside
// the bytes, and the mix must stay finite.
#include "sound/sound.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ostrel::SoundSystem* sound = [] {
        static ostrel::SoundSystem system;
        system.init(ostrel::SoundSystem::kNoSoundDevice, 44100);
        return &system;
    }();
    // An exact-size copy lets the sanitizer catch any read past the input.
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::uint32_t position = 0;
    if (size >= 4)
        position = static_cast<std::uint32_t>(data[0] % 8) | (static_cast<std::uint32_t>(data[1] % 64) << 16);

    const std::uint32_t music = sound->musicLoad(bytes);
    const std::uint32_t sample = sound->sampleLoad(bytes, 16);
    sound->musicPlay(music, 0, ostrel::SoundSystem::kLoop);
    sound->samplePlay(sample, 80);
    sound->samplePlay(sample, 100);

    std::vector<float> mix(2 * 512);
    const auto render = [&] {
        sound->mixer().render(mix.data(), mix.size() / 2);
        for (float value : mix)
            if (!std::isfinite(value))
                __builtin_trap();
    };
    render();
    sound->channelSetVolume(music, 40);
    sound->musicPlay(music, position, 0);
    render();
    sound->channelStop(sample);
    sound->musicFree(music);
    sound->sampleFree(sample);
    render();
    return 0;
}
