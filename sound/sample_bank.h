// One loaded sample: decoded once to float stereo at the output rate, plus the voices that are
// playing it. Only the mixer touches it once loaded, under its lock.
#pragma once

#include "sound/gain_ramp.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ostrel {

class SampleBank {
  public:
    // nullptr when libsndfile cannot decode the bytes, they hold no frames, or maxVoices < 1.
    static std::unique_ptr<SampleBank> load(std::span<const std::uint8_t> bytes, int maxVoices,
                                            int sampleRate);

    // Starts one voice at volume 0..100. With every voice busy the play is refused (false) and
    // the voices already sounding carry on untouched.
    bool play(int volume);
    void stopAll() { voices_.clear(); }
    void setVolume(int volume, int sampleRate);
    std::size_t activeVoices() const { return voices_.size(); }
    std::size_t frames() const { return frames_.size() / 2; }

    // Adds every voice into out (interleaved stereo) and drops the voices that reached the end.
    void mixInto(float* out, std::size_t frames);
    // Moves every voice on by frames as mixInto would, adding nothing: output nobody hears.
    void skip(std::size_t frames);

  private:
    struct Voice {
        std::size_t position = 0; // next frame of the sample
        GainRamp gain;
    };

    std::vector<float> frames_; // interleaved stereo at the output rate
    std::vector<Voice> voices_;
    std::size_t maxVoices_ = 1;
};

} // namespace ostrel
