// The engine's sound output: one mixer, played through the audio device or, with no sound asked
// for, through nothing at all while every call behaves the same.
#pragma once

#include "platform/mixer.h"

#include <cstdint>

namespace ostrel {

class SoundSystem {
  public:
    static constexpr int kDefaultDevice = -1;
    static constexpr int kNoSoundDevice = -2;

    SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    ~SoundSystem() { free(); }

    // Opens the device at sampleRate (stereo) and starts the output; kNoSoundDevice opens none.
    bool init(int device, int sampleRate);
    // Kept for callers that steer positional sound; nothing here is positional yet.
    void set3DFactors(float distance, float rolloff, float doppler);
    // How far ahead the output is prepared, in seconds (the device is pulled in short periods).
    void setBufferLength(float seconds);
    // Output runs again after a stop.
    bool start();
    // Halts every music and sample until the next start.
    void stop();
    // Releases the device and everything loaded.
    void free();

    bool initialised() const { return initialised_; }
    bool deviceOpen() const { return device_ != 0; }
    Mixer& mixer() { return mixer_; }
    float bufferLength() const { return bufferLength_; }

  private:
    Mixer mixer_;
    std::uint32_t device_ = 0;
    bool initialised_ = false;
    float bufferLength_ = 0.5f;
    float distanceFactor_ = 1.0f;
    float rolloffFactor_ = 1.0f;
    float dopplerFactor_ = 1.0f;
};

} // namespace ostrel
