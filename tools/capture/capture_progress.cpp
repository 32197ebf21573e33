/*
 * Prints capture progress to stderr in one of two modes, fixed at construction by isatty. On a
 * terminal, one line is rewritten in place at most every 250 ms. Otherwise, a new line goes out
 * each time written reaches the step that nextStepAfter computes. finish only closes the in-place
 * line with its last state.
 */
#include "tools/capture/capture_progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace ostrel::tool {

namespace {

// Where the line after written frames goes out: the next tenth of total, or 30 s of show further.
std::uint64_t nextStepAfter(std::uint64_t written, std::uint64_t total, unsigned framesPerSecond) {
    // At 25 frames/s with 800 written: (800 / 750 + 1) * 750 = 1500.
    if (total == 0)
        return (written / (std::uint64_t{framesPerSecond} * 30) + 1) * framesPerSecond * 30;
    const std::uint64_t tenth = written * 10 / total + 1;
    // Rounded up: total 1000 with 105 written gives tenth 2 and step 200, and tenth 10 gives
    // exactly total, so the last frame always gets a line.
    return (tenth * total + 9) / 10;
}

} // namespace

CaptureProgress::CaptureProgress(std::uint64_t total, unsigned framesPerSecond)
    : total_(total), framesPerSecond_(framesPerSecond), terminal_(::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()), lastPrint_(start_),
      nextStep_(nextStepAfter(0, total, framesPerSecond)) {}

void CaptureProgress::frameWritten(std::uint64_t written) {
    if (terminal_) {
        const auto now = std::chrono::steady_clock::now();
        // written == total prints regardless of the interval, so the line ends on the last frame.
        if (now - lastPrint_ < std::chrono::milliseconds(250) && written != total_)
            return;
        lastPrint_ = now;
        print(written, true);
        return;
    }
    if (written < nextStep_)
        return;
    nextStep_ = nextStepAfter(written, total_, framesPerSecond_);
    print(written, false);
}

void CaptureProgress::finish(std::uint64_t written) {
    if (terminal_) {
        print(written, true);
        std::fputc('\n', stderr);
    }
}

void CaptureProgress::print(std::uint64_t written, bool inPlace) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // Zero elapsed time gives rate 0, and then time left 0, instead of a division by zero.
    const double rate = seconds > 0.0 ? static_cast<double>(written) / seconds : 0.0;
    char line[160];
    if (total_ != 0) {
        // min keeps the unsigned subtraction from wrapping if written passes total.
        const double left = rate > 0.0 ? static_cast<double>(total_ - std::min(written, total_)) / rate : 0.0;
        std::snprintf(line, sizeof line, "capture: %llu/%llu frames (%d%%), %.1f frames/s, %.0f s left",
                      static_cast<unsigned long long>(written), static_cast<unsigned long long>(total_),
                      static_cast<int>(written * 100 / total_), rate, left);
    } else {
        std::snprintf(line, sizeof line, "capture: %llu frames (%.1f s of show), %.1f frames/s",
                      static_cast<unsigned long long>(written),
                      static_cast<double>(written) / framesPerSecond_, rate);
    }
    // Padded so a shorter line covers the longer one before it.
    std::fprintf(stderr, inPlace ? "\r%-72s" : "%s\n", line);
    std::fflush(stderr);
}

} // namespace ostrel::tool
