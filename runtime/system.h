// The one engine object: window, sound, demo clock and texture pool, plus the two threads. The main
// thread creates the window, starts sound and then only pumps events; the demo thread owns the
// OpenGL context and runs the show. The script reaches it through a host (system_script_host.h), and
// the scenes through the services the script hands them.
#pragma once

#include "base/control_flags.h"
#include "base/demo_clock.h"
#include "platform/window.h"
#include "runtime/engine_config.h"
#include "runtime/preview_controller.h"
#include "runtime/text_font.h"
#include "scene/canvas_layout.h"
#include "script/script_host.h"
#include "sound/sound.h"
#include "textures/texture_cache.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace ostrel {

class FileUseRecord;
class FrameTarget;
class VFS;
struct SceneServices;

class System {
  public:
    using DemoRoutine = int (*)(ControlFlags& flags);
    using DoneRoutine = void (*)();

    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    ~System();

    // The System that Init made the engine's, or null before.
    static System* current();

    // Main thread. 0 on success; 1 when the window or the sound cannot be started.
    int Init(const char* title, const EngineConfig& config);
    void SetFrameRate(unsigned frames) { clock_.SetFrameRate(frames); }
    // Main thread, before Run: the show maker's preview. Space pauses and resumes picture and
    // music, "." steps one frame while paused (see holdWhilePaused), and the jump keys end the
    // script run in progress so that it is run again to another show time (see takeJump).
    void enablePreview() { window_.enablePreviewKeys(); }
    // Before Run, or from the main thread: the passage the show repeats (see LoopSpan). When the
    // show reaches its end, or the script ends after the start, the show jumps back to its start.
    void setLoop(LoopSpan loop) { preview_.setLoop(loop); }
    LoopSpan loop() const { return preview_.loop(); }
    // Demo thread: what the preview's overlay shows of the script and the slot.
    PreviewOverlay& overlay() { return preview_.overlay(); }
    // Main thread, before Run, with the preview on: a saved change to a file of the folder the show
    // is mounted from is seen without a restart (see ShowReload). False, with problem saying why,
    // when the folder cannot be watched.
    bool watchForReload(const std::string& folder, std::string& problem) {
        return preview_.reload().watch(folder, problem);
    }
    // What the VFS notes the show opening, while the reload watches; null otherwise.
    FileUseRecord* reloadUses() { return preview_.reload().watching() ? &preview_.reload().uses() : nullptr; }
    // Demo thread, between script runs with no scene loaded: the changed files the reload found are
    // tried and taken, or refused with the last good ones kept.
    void applyReload(VFS& vfs, const SceneServices& services);
    // Demo thread, after a script run has ended: false when no jump ended it. Else the next run
    // is set up to seek to the jump's target without showing the loading screen: the clock back
    // at 0, the flag cleared.
    bool takeJump();
    // The show time of the frame being made, in seconds as a capture counts them: loading-screen
    // frames and the frames of a seek count one fixed step each, the loads between them nothing;
    // show frames count the clock's advance.
    double showSeconds() const { return showSeconds_.load(); }
    // Demo thread: what the frame being presented shows, told by the script's host before each Flip,
    // for a frame target that records the show's course.
    void presenting(PresentedFrame shown) { presenting_ = shown; }
    PresentedFrame presenting() const { return presenting_; }
    // Main thread: starts the demo thread and pumps window events until it has ended.
    int Run(DemoRoutine demoMain, DoneRoutine done);
    void Done();

    // The stop-signal watcher's thread: ends the process for SIGINT, SIGTERM or SIGHUP within a
    // second, the display mode restored. The main thread does it at its next turn; when it is held
    // (a message box), this thread does it itself. Never returns.
    [[noreturn]] void stopForSignal(int signal);

    // Set-up of a capture in place of Init: frames go to target instead of a window, every Flip
    // advances the clock by exactly 1/framesPerSecond s and Sleep presents frames instead of
    // waiting, so no real time enters what the show does.
    void presentTo(FrameTarget& target, unsigned framesPerSecond);
    // True after presentTo: the frames go to a capture on a virtual clock.
    bool capturing() const { return frameTarget_ != nullptr; }
    // Demo thread, at LOADINGEND: true in a player's first run of the script (see
    // ScriptHost::warmsUpScenes).
    bool warmsUpScenes() const { return !capturing() && !rerun_; }

    // Demo thread. The player's seek: the next frames presented, up to frame (counted from the
    // next Flip), are made in fixed 1/framesPerSecond s steps, as a capture makes them, and not
    // drawn or shown, except loading-screen frames when showLoading is set (shown, and held to the
    // step's real length); frame itself is drawn and shown, and from it on the clock runs in real
    // time again. The sound is held meanwhile (see SoundSystem::holdForSeek). Frame 0 seeks nowhere.
    void seekTo(std::uint64_t frame, unsigned framesPerSecond, bool showLoading);
    // Before Run: the show starts at seconds of show time, as a capture at its default rate counts
    // them (a seek to the capture's frame there), after the loading screen; without showLoading the
    // loading screen's frames pass unseen and unheard at once, as a seek's other frames do, and only
    // its loads take their time: the show maker's restart.
    void startAt(double seconds, bool showLoading = true) {
        const std::uint64_t frame = preview_.stepFrameAt(seconds);
        seekTo(frame, PreviewController::kStepRate, showLoading);
        if (seeking())
            preview_.startingAt(frame);
    }
    bool seeking() const { return seekEnd_ != 0; }
    // False while the frame being made will not be looked at: a capture's frames before its first
    // written one, the frames of a seek.
    bool drawing() const;
    // The same for a loading-screen frame: a seek that shows the loading screen draws it.
    bool drawingLoadingScreen() const;
    void Clear();
    // Advances the demo clock by the real time since the last frame, then presents the frame.
    // The only place the clock moves.
    // loadingScreen: the frame is a loading-screen frame (see seekTo).
    void Flip(bool loadingScreen = false);
    // Sleeps the demo thread; the next Flip adds the time slept. In a capture and a seek, the
    // picture on the screen is presented again for as many whole frames as the wait lasts, the
    // clock reading as before the wait until the next Flip adds them all.
    void Sleep(std::uint32_t milliseconds);
    float GetTime() const { return clock_.GetTime(); }
    void SetTime(float value) { clock_.SetTime(value); }

    // For tools and tests that draw into an offscreen context: the configuration Init would take,
    // without a window or sound.
    void setConfig(const EngineConfig& config);
    const EngineConfig& config() const { return config_; }
    // The configured canvas and its letterbox, as cameras and the loading screen lay out their picture.
    CanvasLayout canvasLayout() const {
        return {config_.width, config_.height, config_.letterbox != 0, letterboxHeight_};
    }
    DemoClock& clock() { return clock_; }
    SoundSystem& sound() { return sound_; }
    TextFont& font() { return font_; }
    TextureCache& textureCache() { return textureCache_; }
    ControlFlags& controlFlags() { return flags_; }

  private:
    void demoThread();
    void handleEvent(WindowEvent event);
    // Main thread, between events: ends the process when a stop signal has arrived.
    void pollStopSignal();
    // Demo thread: the seek's frame is shown; the clock runs in real time again.
    void endSeek();
    // Demo thread, seeking, before the seek's frame is made: a paused frame drawn again is drawn at
    // the clock it had (see PreviewController::jumpClock).
    void landOnPausedClock();
    // Flip, for a frame that only stands for time a WAIT passes (waiting) or not: the clock counts
    // a waiting frame but shows its time only at the next frame that is not.
    void present(bool loadingScreen, bool waiting);

    DemoClock clock_;
    EngineConfig config_{};
    std::int32_t letterboxHeight_ = letterboxHeightFor(640);
    PlatformWindow window_;
    SoundSystem sound_;
    TextFont font_;
    TextureCache textureCache_;
    ControlFlags flags_{0};
    std::atomic<int> stopSignal_{0};
    std::atomic<bool> endingForSignal_{false};
    std::atomic<double> showSeconds_{0.0};
    bool rerun_ = false; // demo thread: the script runs again after a jump
    PresentedFrame presenting_ = PresentedFrame::Unchanged;
    PreviewController preview_{config_, window_, sound_, clock_, flags_, font_};

    FrameTarget* frameTarget_ = nullptr;
    std::uint64_t seekEnd_ = 0; // the frame a seek shows first; 0 when none runs
    std::uint64_t seekPresented_ = 0;
    unsigned seekFrameRate_ = 0;
    float seekClock_ = std::numeric_limits<float>::quiet_NaN(); // the seek's frame is drawn at; NaN: its step
    bool seekShowsLoading_ = false;
    std::chrono::steady_clock::time_point lastLoadingFrame_{};
    unsigned targetFrameRate_ = 0;
    DemoRoutine demoMain_ = nullptr;
    DoneRoutine done_ = nullptr;
};

} // namespace ostrel
