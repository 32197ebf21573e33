// Sums everything that sounds into one float stereo stream at the output rate. The audio device
// pulls from it; tests and capture tools pull from it directly, with no device at all.
#pragma once

#include <cstddef>
#include <mutex>

namespace ostrel {

class Mixer {
  public:
    explicit Mixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}

    int sampleRate() const { return sampleRate_; }
    void setSampleRate(int sampleRate);

    // While halted the output is silence and nothing advances, so every position survives a
    // stop until the next start.
    void halt();
    void resume();
    bool halted() const;

    // Writes frames stereo frames (interleaved left, right) into out.
    void render(float* out, std::size_t frames);

  private:
    mutable std::mutex mutex_;
    int sampleRate_;
    bool halted_ = false;
};

} // namespace ostrel
