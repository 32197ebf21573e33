// The time line of a capture at a whole number of frames per second: frame f shows the show time
// f / framesPerSecond s and owns the sound samples [firstSample(f), firstSample(f + 1)). Every value
// is computed from the frame number alone, never summed up frame by frame, so the fractional
// samples of each frame carry over and an hour of frames drifts by no sample.
#pragma once

#include <cstdint>

namespace ostrel {

class FrameTimeline {
  public:
    // framesPerSecond and sampleRate must not be 0.
    FrameTimeline(std::uint32_t framesPerSecond, std::uint32_t sampleRate)
        : framesPerSecond_(framesPerSecond), sampleRate_(sampleRate) {}

    std::uint64_t firstSample(std::uint64_t frame) const { return frame * sampleRate_ / framesPerSecond_; }
    std::uint32_t samplesOf(std::uint64_t frame) const {
        return static_cast<std::uint32_t>(firstSample(frame + 1) - firstSample(frame));
    }
    double secondsAt(std::uint64_t frame) const {
        return static_cast<double>(frame) / static_cast<double>(framesPerSecond_);
    }
    // The first frame that starts at or after seconds of show time (0 for times before the start).
    std::uint64_t frameAt(double seconds) const;

    std::uint32_t framesPerSecond() const { return framesPerSecond_; }
    std::uint32_t sampleRate() const { return sampleRate_; }

  private:
    std::uint32_t framesPerSecond_;
    std::uint32_t sampleRate_;
};

} // namespace ostrel
