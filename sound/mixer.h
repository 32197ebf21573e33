// Sums everything that sounds into one float stereo stream at the output rate. The audio device
// pulls from it; tests and capture tools pull from it directly, with no device at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ostrel {

class ModuleVoice;
class SampleBank;

class Mixer {
  public:
    explicit Mixer(int sampleRate = 44100);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const;
    void setSampleRate(int sampleRate);

    // While halted the output is silence and nothing advances, so every position survives a
    // stop until the next start.
    void halt();
    void resume();
    bool halted() const;

    // A seek in the player: while held the output is silence and nothing decodes. advanceHeld moves
    // everything that sounds on by show time, unless the output is halted, as rendering that long
    // would: each sample voice to its offset then (or over), each volume glide to its end, and each
    // music's place, which release then seeks to before the output runs again. Samples started
    // and stopped meanwhile start and stop as they would unheld, so after the release the mix is
    // the one an unbroken run has at the same time.
    void hold();
    void advanceHeld(double seconds);
    void release();
    bool held() const;

    // Writes frames stereo frames (interleaved left, right) into out. Holds the lock while every
    // playing module decodes exactly frames frames, never more.
    void render(float* out, std::size_t frames);

    // Sources. Handles are never 0 and never shared between a music and a sample; a handle the
    // mixer does not know (0 included) makes every call below do nothing and report false.
    std::uint32_t addMusic(std::unique_ptr<ModuleVoice> music);
    // The order and row of the first music playing (in the order they were added); false when none is.
    // With pattern, also the pattern its order plays.
    bool playingPosition(int& order, int& row, int* pattern = nullptr) const;
    bool playMusic(std::uint32_t music, int order, int row, bool loop);
    std::uint32_t addSample(std::unique_ptr<SampleBank> sample);
    bool playSample(std::uint32_t sample, int volume);
    bool stopSample(std::uint32_t sample);
    // Volume 0..100 of a music, or of every voice of a sample.
    bool setVolume(std::uint32_t channel, int volume);
    void remove(std::uint32_t handle);
    void removeAll();

    std::size_t musicCount() const;
    std::size_t sampleCount() const;
    // Voices of the sample sounding now; 0 for an unknown handle.
    std::size_t activeVoices(std::uint32_t sample) const;
    // How many times a sample was started since the mixer was made: a tool that follows the show
    // sees when actors fire their sounds.
    std::uint64_t samplesStarted() const;

  private:
    std::uint32_t nextHandle();

    mutable std::mutex mutex_;
    int sampleRate_;
    bool halted_ = false;
    bool held_ = false;
    // Show time advanced since the hold began, and its output frames: rounded from the sum, so
    // steps of a fraction of a frame add up without drift.
    double heldSeconds_ = 0.0;
    std::uint64_t heldFrames_ = 0;
    std::uint32_t lastHandle_ = 0;
    std::uint64_t samplesStarted_ = 0;
    std::map<std::uint32_t, std::unique_ptr<ModuleVoice>> musics_;
    std::map<std::uint32_t, std::unique_ptr<SampleBank>> samples_;
};

} // namespace ostrel
