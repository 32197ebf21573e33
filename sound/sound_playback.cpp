// Music and sample calls of the sound system. Decoding a file happens before the mixer's lock is
// taken, so loading never stalls the output.
#include "sound/module_voice.h"
#include "sound/sample_bank.h"
#include "sound/sound.h"

namespace ostrel {

std::uint32_t SoundSystem::musicLoad(std::span<const std::uint8_t> bytes) {
    return mixer_.addMusic(ModuleVoice::load(bytes));
}

bool SoundSystem::musicPlay(std::uint32_t music, std::uint32_t position, std::uint32_t flags) {
    const auto order = static_cast<int>(position & 0xFFFFu);
    const auto row = static_cast<int>(position >> 16);
    return mixer_.playMusic(music, order, row, (flags & kLoop) != 0);
}

void SoundSystem::musicFree(std::uint32_t music) {
    mixer_.remove(music);
}

void SoundSystem::channelSetVolume(std::uint32_t channel, int volume) {
    mixer_.setVolume(channel, volume);
}

std::uint32_t SoundSystem::sampleLoad(std::span<const std::uint8_t> bytes, int maxVoices) {
    return mixer_.addSample(SampleBank::load(bytes, maxVoices, mixer_.sampleRate()));
}

bool SoundSystem::samplePlay(std::uint32_t sample, int volume) {
    return mixer_.playSample(sample, volume);
}

void SoundSystem::channelStop(std::uint32_t sample) {
    mixer_.stopSample(sample);
}

void SoundSystem::sampleFree(std::uint32_t sample) {
    mixer_.remove(sample);
}

} // namespace ostrel
