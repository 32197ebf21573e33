#include "tools/capture_length.h"

#include "player/demo_main.h"
#include "runtime/frame_target.h"
#include "tools/capture_stop.h"
#include "tools/tool_session.h"

namespace ostrel::tool {

namespace {

// Counts the frames the show presents and wants none of them drawn: the whole show runs as a seek,
// so finding its length costs the loading and the motion, no drawing.
class CountingTarget : public FrameTarget {
  public:
    explicit CountingTarget(ControlFlags& flags) : flags_(flags) {}

    bool wantsPicture() const override { return false; }
    void present() override {
        ++presented_;
        if (stopRequested())
            flags_.fetch_or(kEscapePressed);
    }

    std::uint64_t presented() const { return presented_; }

  private:
    ControlFlags& flags_;
    std::uint64_t presented_ = 0;
};

} // namespace

LengthResult countShowFrames(const std::string& content, unsigned framesPerSecond, std::uint64_t& frames) {
    ShowSession session;
    // How many frames a show presents hangs on its script and the clock alone, never on the canvas.
    if (!session.mount(content) || !session.start(640, 480))
        return LengthResult::Failed;
    ControlFlags flags{0};
    CountingTarget target(flags);
    session.system.presentTo(target, framesPerSecond);
    RunShow(session.system, session.vfs, flags);
    session.stop();
    frames = target.presented();
    return stopRequested() ? LengthResult::Stopped : LengthResult::Counted;
}

} // namespace ostrel::tool
