#include "tools/capture_length.h"

#include "datafile/vfs.h"
#include "platform/offscreen_context.h"
#include "platform/sound.h"
#include "runtime/demo_main.h"
#include "runtime/frame_target.h"
#include "runtime/system.h"
#include "tools/capture_stop.h"
#include "tools/scene_loading.h"
#include "tools/tool_commands.h"
#include "tools/tool_sound.h"

namespace ostrel::tool {

namespace {

class CountingTarget : public FrameTarget {
  public:
    explicit CountingTarget(ControlFlags& flags) : flags_(flags) {}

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
    VFS vfs;
    if (!mountContent(content, vfs))
        return LengthResult::Failed;
    System system;
    EngineConfig config;
    // How many frames a show presents hangs on its script and the clock alone, never on the canvas:
    // the default canvas costs least while the show is still drawn on the way.
    config.fullscreen = 0;
    config.noSound = 1;
    system.setConfig(config);
    system.SetFrameRate(30);
    if (!system.sound().init(SoundSystem::kNoSoundDevice, kToolSampleRate)) {
        printError("cannot start the sound system");
        return LengthResult::Failed;
    }
    OffscreenContext context;
    if (!createContext(context, config.width, config.height))
        return LengthResult::Failed;
    system.font().create();
    ControlFlags flags{0};
    CountingTarget target(flags);
    system.presentTo(target, framesPerSecond);
    RunShow(system, vfs, flags);
    system.sound().stop();
    system.sound().free();
    system.textureCache().release();
    system.font().release();
    frames = target.presented();
    return stopRequested() ? LengthResult::Stopped : LengthResult::Counted;
}

} // namespace ostrel::tool
