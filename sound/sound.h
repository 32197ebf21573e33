// The engine's sound output: one mixer, played through the audio device or, with no sound asked
// for, through nothing at all while every call behaves the same. A default output that cannot be
// opened fails the start (a machine without one plays with no sound asked for); one that goes away
// while the show plays (a sound server that ends) leaves the show playing on silently, with one
// line on stderr.
#pragma once

#include "platform/audio_device.h"
#include "sound/mixer.h"

#include <atomic>
#include <cstdint>
#include <span>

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
    // False when the default device cannot be opened, with SDL's reason on stderr.
    bool init(int device, int sampleRate);
    // Kept for callers that steer positional sound; nothing here is positional yet.
    void set3DFactors(float distance, float rolloff, float doppler);
    // How far ahead the output is prepared, in seconds (the device is pulled in short periods).
    void setBufferLength(float seconds);
    // Output runs again after a stop.
    bool start();
    // Halts every music and sample until the next start.
    void stop();
    // The player's seek (Mixer::hold): silence while the show is run ahead, the music and the
    // samples moved on by the show time that passed, then heard again from there.
    void holdForSeek() { mixer_.hold(); }
    void advanceHeld(double seconds) { mixer_.advanceHeld(seconds); }
    void releaseSeekHold() { mixer_.release(); }
    // Releases the device and everything loaded.
    void free();
    // Forgets every music and sample, the device kept: the preview's jump runs the script's sound
    // afresh, and what the ended run loaded must fall silent with it.
    void removeAll() { mixer_.removeAll(); }
    // The order and row of the first music playing (with pattern, the pattern it plays); false when
    // none is.
    bool musicPosition(int& order, int& row, int* pattern = nullptr) const {
        return mixer_.playingPosition(order, row, pattern);
    }

    // Playback. Handles are never 0; 0 means "nothing" and every call accepts it and does nothing.
    // A tracker module from memory (the bytes are copied); 0 when it is rejected.
    std::uint32_t musicLoad(std::span<const std::uint8_t> bytes);
    // Plays from position (low 16 bits order, high 16 bits row); kLoop repeats the song at its end,
    // otherwise it stops there.
    bool musicPlay(std::uint32_t music, std::uint32_t position, std::uint32_t flags);
    void musicFree(std::uint32_t music);
    // Volume 0 to 100 of a music or a sample's voices, ramped over a few milliseconds.
    void channelSetVolume(std::uint32_t channel, int volume);
    // A sample (WAV and whatever else libsndfile reads) from memory, with at most maxVoices voices.
    std::uint32_t sampleLoad(std::span<const std::uint8_t> bytes, int maxVoices);
    // Starts one voice of the sample, once, at volume 0 to 100.
    bool samplePlay(std::uint32_t sample, int volume);
    // Stops every voice of the sample.
    void channelStop(std::uint32_t sample);
    void sampleFree(std::uint32_t sample);

    static constexpr std::uint32_t kLoop = 0x04;

    bool initialised() const { return initialised_; }
    bool deviceOpen() const { return device_.isOpen(); }
    // The open device went away; the mixer is still pulled, so playback goes on unheard.
    bool deviceLost() const { return device_.lost(); }
    Mixer& mixer() { return mixer_; }
    float bufferLength() const { return bufferLength_; }

  private:
    // The device's pull, on its audio thread.
    static void pullFromMixer(void* user, float* out, std::size_t frames);

    Mixer mixer_;
    AudioDevice device_;
    bool initialised_ = false;
    float bufferLength_ = 0.5f;
    float distanceFactor_ = 1.0f;
    float rolloffFactor_ = 1.0f;
    float dopplerFactor_ = 1.0f;
};

} // namespace ostrel
