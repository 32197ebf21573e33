#include "sound/sound.h"

#include <cstdio>
#include <string>

namespace ostrel {

void SoundSystem::pullFromMixer(void* user, float* out, std::size_t frames) {
    static_cast<Mixer*>(user)->render(out, frames);
}

bool SoundSystem::init(int device, int sampleRate) {
    free();
    if (sampleRate <= 0)
        return false;
    mixer_.setSampleRate(sampleRate);
    mixer_.resume();
    if (device != kNoSoundDevice && device != kDefaultDevice)
        return false;
    // A show that needs sound does not start without it; the caller says so. Only the reason,
    // which its message cannot give, is told here.
    std::string problem;
    if (device == kDefaultDevice && !device_.open(sampleRate, pullFromMixer, &mixer_, problem)) {
        std::fprintf(stderr, "ostrel: no sound output could be opened (%s)\n", problem.c_str());
        return false;
    }
    initialised_ = true;
    return true;
}

void SoundSystem::set3DFactors(float distance, float rolloff, float doppler) {
    distanceFactor_ = distance;
    rolloffFactor_ = rolloff;
    dopplerFactor_ = doppler;
}

void SoundSystem::setBufferLength(float seconds) {
    if (seconds > 0.0f)
        bufferLength_ = seconds;
}

bool SoundSystem::start() {
    if (!initialised_)
        return false;
    mixer_.resume();
    return true;
}

void SoundSystem::stop() {
    mixer_.halt();
}

void SoundSystem::free() {
    device_.close();
    // After the device is closed, so the callback can no longer be inside the mixer.
    mixer_.removeAll();
    initialised_ = false;
}

} // namespace ostrel
