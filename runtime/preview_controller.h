// The show maker's preview (--dev, --from, --loop): pause and step, the jumps, the loop and the F1
// overlay. The System owns one and asks it at each event and each presented frame; the keys arrive on
// the main thread, the frames on the demo thread, so what both read is atomic or locked.
#pragma once

#include "base/control_flags.h"
#include "platform/window.h"
#include "runtime/engine_config.h"
#include "runtime/preview_loop.h"
#include "runtime/preview_overlay.h"
#include "runtime/show_reload.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace ostrel {

class DemoClock;
class SoundSystem;
class TextFont;

class PreviewController {
  public:
    // The player's fixed steps, a seek's and a paused step's, are a capture's at its default rate.
    static constexpr unsigned kStepRate = 30;

    // The parts are the System's and outlive the controller.
    PreviewController(const EngineConfig& config, PlatformWindow& window, SoundSystem& sound,
                      DemoClock& clock, ControlFlags& flags, TextFont& font)
        : config_(config), window_(window), sound_(sound), clock_(clock), flags_(flags), font_(font) {}

    // The first frame at the step rate that starts at or after seconds of show time.
    std::uint64_t stepFrameAt(double seconds) const;

    // Main thread: acts on a preview key; showSeconds is the show time of the frame being made.
    // Keys that are not the preview's change nothing.
    void handleKey(WindowEvent event, double showSeconds);
    // Main thread: ends the running script run for a run to target seconds of show time.
    void requestJump(double target);
    // Main thread: the show time the jump keys count from.
    double now(double showSeconds) const;

    void setLoop(LoopSpan loop);
    LoopSpan loop() const;

    // Demo thread, after a script run has ended: true when a jump ended it (or the loop asks for its
    // start again), the frame to seek to then being jumpFrame. False when the show really ends.
    bool takeJump(double showSeconds);
    std::uint64_t jumpFrame() const { return jumpFrame_.load(); }
    // The clock the jump's frame is drawn at when it is the paused frame drawn again (a reload while
    // paused): the paused frame's own, which lies within the step before jumpFrame. NaN for a jump
    // that lands on its step.
    float jumpClock() const { return jumpClock_.load(); }
    // Before the show runs: it starts with a seek to frame (--from), which the keys count from, as
    // from a jump, until it has landed.
    void startingAt(std::uint64_t frame) {
        jumpFrame_.store(frame);
        jumping_.store(true);
    }
    // Demo thread: the jump's frame is on the screen, or there was nothing to seek.
    void jumpLanded() { jumping_.store(false); }

    // Demo thread, at a frame shown in real time: the loop's end sends the show back to its start.
    void checkLoop(double showSeconds);
    bool paused() const { return paused_.load(); }
    // Demo thread: the frame drawn at shownAt stays on the screen with the clock stopped and the
    // sound held while paused; a step lets exactly one frame of 1/kStepRate s through.
    void holdWhilePaused(float shownAt);
    // Demo thread, at each frame shown in real time: its length and the frames of the last second.
    void notePace();
    // Demo thread: the clock and the show time of the frame being presented, for the overlay.
    void noteFrame(float units, double seconds) {
        drawnUnits_ = units;
        drawnSeconds_ = seconds;
    }
    // Demo thread, before a frame is swapped in: the overlay over it, when F1 has turned it on.
    void drawOverlay();
    // Demo thread: what the overlay shows of the script and the slot.
    PreviewOverlay& overlay() { return overlay_; }
    // The reload of a folder datafile's changed files; watching nothing until told to.
    ShowReload& reload() { return reload_; }
    // Main thread, between events: a change the reload wants seen runs the show again to now.
    void pollReload(double showSeconds);
    // Demo thread, with no scene loaded: the changed files are tried and taken or refused (see
    // ShowReload::apply); true when the textures decoded so far must go.
    bool applyReload(VFS& vfs, const SceneServices& services);
    // Sleeps in real time, cut short when a jump is asked for.
    void sleepUnlessJumping(std::chrono::microseconds duration) const;

  private:
    // Main thread: requestJump, the frame at target drawn at clock (NaN: at its step).
    void jumpTo(double target, float clock);
    // Demo thread: the paused frame is no longer on the screen, or soon will not be.
    void forgetPausedFrame();

    const EngineConfig& config_;
    PlatformWindow& window_;
    SoundSystem& sound_;
    DemoClock& clock_;
    ControlFlags& flags_;
    TextFont& font_;

    std::atomic<bool> paused_{false};
    std::atomic<unsigned> stepsWanted_{0};
    std::atomic<std::uint64_t> jumpFrame_{0};
    std::atomic<float> jumpClock_{std::numeric_limits<float>::quiet_NaN()};
    // The frame on the screen while paused: its show time and clock; none while not paused.
    struct PausedFrame {
        double seconds = 0.0;
        float units = 0.0f;
    };
    mutable std::mutex pausedMutex_;
    std::optional<PausedFrame> pausedFrame_;
    std::atomic<bool> jumping_{false}; // from a jump's request until its frame is shown
    mutable std::mutex loopMutex_;
    LoopSpan loop_;

    ShowReload reload_;
    PreviewOverlay overlay_;
    std::atomic<bool> overlayShown_{false};
    float drawnUnits_ = 0.0f;
    double drawnSeconds_ = 0.0;
    std::chrono::steady_clock::time_point lastShown_{};
    std::chrono::steady_clock::time_point paceSecond_{};
    int framesThisSecond_ = 0;
    double framesPerSecond_ = 0.0;
    double frameMilliseconds_ = 0.0;
};

} // namespace ostrel
