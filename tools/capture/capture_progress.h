// The capture's progress line on stderr: frames written (of how many, when the end is known),
// frames per second and the time left. On a terminal it is rewritten in place a few times a second;
// into a file or pipe a line goes out per tenth of the work, or per 30 s of show with no known end.
#pragma once

#include <chrono>
#include <cstdint>

namespace ostrel::tool {

class CaptureProgress {
  public:
    // total 0: the end is not known.
    CaptureProgress(std::uint64_t total, unsigned framesPerSecond);

    void frameWritten(std::uint64_t written);
    // Ends an in-place line with its last state.
    void finish(std::uint64_t written);

  private:
    void print(std::uint64_t written, bool inPlace);

    std::uint64_t total_;
    unsigned framesPerSecond_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastPrint_;
    std::uint64_t nextStep_ = 0;
};

} // namespace ostrel::tool
