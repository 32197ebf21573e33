// A gain that glides to a new value instead of jumping, so volume changes never click.
#pragma once

#include <algorithm>
#include <cstddef>

namespace ostrel {

class GainRamp {
  public:
    explicit GainRamp(float gain = 1.0f) : gain_(gain), target_(gain) {}

    // target: linear gain 0..1. framesToReach: how many output frames the glide takes (>= 1).
    void setTarget(float target, int framesToReach) {
        target_ = target;
        step_ = std::abs(target_ - gain_) / static_cast<float>(std::max(framesToReach, 1));
    }

    // The gain for the next frame; exactly the target once reached, so a steady gain of 1 passes
    // samples through unchanged.
    float next() {
        if (gain_ < target_)
            gain_ = std::min(gain_ + step_, target_);
        else if (gain_ > target_)
            gain_ = std::max(gain_ - step_, target_);
        return gain_;
    }

    // Moves the glide on by frames as that many calls of next() would, for output that is skipped.
    void advance(std::size_t frames) {
        for (; frames > 0 && !steady(); --frames)
            next();
    }

    bool steady() const { return gain_ == target_; }
    float gain() const { return gain_; }

  private:
    float gain_;
    float target_;
    float step_ = 0.0f;
};

// Volume changes glide over this long, in seconds: short enough to feel immediate, long enough
// that no step is audible.
constexpr float kVolumeRampSeconds = 0.005f;

// Adds frames of interleaved stereo from source into out at the ramp's gain. A steady gain (nearly
// always) takes a loop the compiler can vectorise; the sums are the same either way.
inline void mixWithGain(float* out, const float* source, std::size_t frames, GainRamp& gain) {
    if (gain.steady()) {
        const float value = gain.gain();
        for (std::size_t i = 0; i < 2 * frames; ++i)
            out[i] += source[i] * value;
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const float value = gain.next();
        out[2 * i] += source[2 * i] * value;
        out[2 * i + 1] += source[2 * i + 1] * value;
    }
}

inline float gainOfVolume(int volume) {
    return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

} // namespace ostrel
