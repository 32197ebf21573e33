#include "tools/capture/capture_length.h"

#include "runtime/frame_target.h"
#include "runtime/run_show.h"
#include "tools/capture/capture_stop.h"
#include "tools/toolkit/tool_session.h"

namespace ostrel::tool {

namespace {

// Counts the frames the show presents and wants none of them drawn: the whole show runs as a seek,
// so finding its length costs the loading and the motion, no drawing.
class CountingTarget : public FrameTarget {
  public:
    CountingTarget(ControlFlags& flags, std::uint64_t most) : flags_(flags), most_(most) {}

    bool wantsPicture() const override { return false; }
    void present() override {
        if (++presented_ > most_ || stopRequested())
            flags_.fetch_or(kEscapePressed);
    }

    std::uint64_t presented() const { return presented_; }

  private:
    ControlFlags& flags_;
    std::uint64_t most_;
    std::uint64_t presented_ = 0;
};

} // namespace

LengthResult countShowFrames(const std::string& content, unsigned framesPerSecond, std::uint64_t most,
                             std::uint64_t& frames) {
    ShowSession session;
    // How many frames a show presents hangs on its script and the clock alone, never on the canvas.
    if (!session.mount(content) || !session.start(640, 480))
        return LengthResult::Failed;
    ControlFlags flags{0};
    CountingTarget target(flags, most);
    session.system.presentTo(target, framesPerSecond);
    RunShow(session.system, session.vfs, flags);
    session.stop();
    frames = target.presented();
    if (stopRequested())
        return LengthResult::Stopped;
    return frames > most ? LengthResult::TooLong : LengthResult::Counted;
}

} // namespace ostrel::tool
