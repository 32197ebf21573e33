// The capture's presentation target: every frame System::Flip presents is read back from the
// canvas, and the mixer renders exactly that frame's share of the sound right after it, so sound
// and picture stay in lockstep. Frames before the selected span still advance the sound; once the
// span is written, or on a stop request, the show is asked to stop the way Escape stops it.
#pragma once

#include "base/control_flags.h"
#include "runtime/frame_target.h"
#include "runtime/frame_timeline.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace ostrel {
class SoundSystem;
}

namespace ostrel::tool {

class CaptureWriter;

// The written part of the canvas: all of it, or the letterbox band alone.
struct CaptureRegion {
    int x = 0;
    int y = 0; // from the bottom, as OpenGL counts
    int width = 0;
    int height = 0;
};

// Where the demo thread's time went, over the written frames.
struct DrawingTimes {
    // From the end of one frame's hand-off to the canvas being finished: the script, the engine and
    // the renderer.
    std::chrono::duration<double> drawing{0};
    std::chrono::duration<double> readBack{0};
    std::chrono::duration<double> sound{0};
};

class CaptureTarget : public FrameTarget {
  public:
    enum class State { Running, Done, Interrupted, Failed };

    // Frames [first, end) of the show are written; a stop request is looked at once per frame.
    CaptureTarget(SoundSystem& sound, ControlFlags& flags, CaptureWriter& writer,
                  const FrameTimeline& timeline, std::uint64_t first, std::uint64_t end,
                  const CaptureRegion& region, std::function<void(std::uint64_t)> written);

    void present() override;
    // Frames before the first written one are never read back, nor are those the script still
    // presents on its way out once the capture has ended (a capture that ends during the loading
    // screen would otherwise draw every loading frame after it at full size).
    bool wantsPicture() const override { return state_ == State::Running && presented_ >= first_; }

    State state() const { return state_; }
    std::uint64_t framesWritten() const { return written_; }
    std::uint64_t framesPresented() const { return presented_; }
    const DrawingTimes& times() const { return times_; }

  private:
    void end(State state);

    SoundSystem& sound_;
    ControlFlags& flags_;
    CaptureWriter& writer_;
    FrameTimeline timeline_;
    std::uint64_t first_;
    std::uint64_t end_;
    CaptureRegion region_;
    std::function<void(std::uint64_t)> onWritten_;
    State state_ = State::Running;
    std::uint64_t presented_ = 0;
    std::uint64_t written_ = 0;
    std::vector<float> mix_;
    DrawingTimes times_;
    std::chrono::steady_clock::time_point lastHandOff_{};
};

} // namespace ostrel::tool
