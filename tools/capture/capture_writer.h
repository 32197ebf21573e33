// The capture's writer thread: frames go from the demo thread to the output through a few reused
// buffers, so that converting, encoding and storing one frame overlap with drawing the next. The
// output sees every frame once and in order. The first write that fails ends the writing (the output
// has printed why), and the demo thread learns of it at its next hand-off instead of waiting.
#pragma once

#include "tools/capture/capture_output.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel::tool {

// One frame on its way to the output. Its buffers keep their size from frame to frame.
struct CaptureFrame {
    std::vector<std::uint8_t> rgb; // as CaptureOutput::writeFrame takes it: rows bottom first
    std::vector<std::int16_t> pcm;
};

class CaptureWriter {
  public:
    // depth: how many frames may be filled or waiting at once (at least 1).
    CaptureWriter(CaptureOutput& output, std::size_t depth);
    // Frames not yet written are dropped; the one being written is completed first.
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // A frame to fill, once one is free; null once a write has failed. Between two calls the frame
    // given must be handed over with submit.
    CaptureFrame* acquire();
    void submit();
    // Waits until every submitted frame is written. False when a write failed.
    bool drain();

    // Time the demo thread waited in acquire for a free frame, and the writer spent in the output.
    std::chrono::duration<double> waited() const { return waited_; }
    std::chrono::duration<double> writing() const;

  private:
    void run();

    CaptureOutput& output_;
    std::vector<CaptureFrame> frames_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t oldest_ = 0; // the next frame to write
    std::size_t queued_ = 0; // submitted and not yet written
    bool failed_ = false;
    bool closing_ = false;
    std::chrono::duration<double> waited_{0};
    std::chrono::duration<double> writing_{0};
    std::thread thread_;
};

} // namespace ostrel::tool
