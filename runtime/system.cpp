#include "runtime/system.h"

#include "base/debug_log.h"
#include "platform/message_box.h"
#include "runtime/crash_guard.h"
#include "runtime/display.h"
#include "runtime/frame_target.h"
#include "runtime/frame_timeline.h"
#include "runtime/stop_signals.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace ostrel {

namespace {
// Atomic: the stop-signal watcher reads it from its own thread.
std::atomic<System*> currentSystem = nullptr;
} // namespace

System* System::current() {
    return currentSystem;
}

System::~System() {
    System* self = this;
    currentSystem.compare_exchange_strong(self, nullptr);
}

void System::setConfig(const EngineConfig& config) {
    config_ = config;
    letterboxHeight_ = letterboxHeightFor(config_.width);
}

int System::Init(const char* title, const EngineConfig& config) {
    config_ = config;
    currentSystem = this;
    std::string problem;
    if (!window_.create(title, config_.width, config_.height, config_.fullscreen != 0, problem)) {
        // No box can say it without a window.
        std::fprintf(stderr, "ostrel: the show's window cannot be opened: %s\n", problem.c_str());
        return 1;
    }
    // Diagnostics go to standard error when the build switches the log on.
    DebugLog::instance().Open(DebugLog::kConsoleChannel, "ZUDU3.LOG");
    OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Init) - ZUDU3 Debugging System started...");
    letterboxHeight_ = letterboxHeightFor(config_.width);

    const int device = config_.noSound != 0 ? SoundSystem::kNoSoundDevice : SoundSystem::kDefaultDevice;
    if (!sound_.init(device, config_.sampleRate)) {
        showMessageBox("Error", "Trouble with Sound. Bad that this Demo needs Sound.", MessageIcon::Error,
                       MessageOwner::Window);
        window_.destroy();
        return 1;
    }
    if (device == SoundSystem::kNoSoundDevice)
        OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Init) - Initialized BASS using NoSound technology(tm)!");
    else
        OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Init) - Initialized BASS!");
    sound_.set3DFactors(1.0f, 0.35f, 0.0f);
    demoMain_ = nullptr;
    done_ = nullptr;
    return 0;
}

int System::Run(DemoRoutine demoMain, DoneRoutine done) {
    if (demoMain == nullptr)
        return 1;
    flags_.store(0);
    demoMain_ = demoMain;
    done_ = done;
    std::thread demo([this] { demoThread(); });
    for (;;) {
        // Waiting up to a millisecond for an event is the loop's pause between turns.
        handleEvent(window_.nextEvent(1));
        preview_.pollReload(showSeconds());
        window_.runPendingTasks();
        pollStopSignal();
        if ((flags_.load() & kDemoEnded) != 0)
            break;
    }
    demo.join();
    return 0;
}

void System::handleEvent(WindowEvent event) {
    switch (event) {
    case WindowEvent::Escape:
        flags_.fetch_or(kEscapePressed);
        break;
    case WindowEvent::CloseRequest:
        flags_.fetch_or(kCloseRequested);
        // The close is held until the demo thread has finished the script and released the
        // display; meanwhile it may still need the main thread for window work.
        while ((flags_.load() & kDemoEnded) == 0) {
            window_.runPendingTasks();
            pollStopSignal();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        break;
    default:
        preview_.handleKey(event, showSeconds());
        break;
    }
}

bool System::takeJump() {
    if (!preview_.takeJump(showSeconds()))
        return false;
    rerun_ = true;
    seekEnd_ = 0;
    sound_.releaseSeekHold();
    sound_.removeAll();
    // The textures are kept for the next run; what a picture-in-picture drew into one is not.
    textureCache_.restoreDrawnTextures();
    clock_.SetTime(0.0f);
    // A capture's clock stays virtual; the player's runs in real time until the seek takes it.
    clock_.advanceByFrames(capturing() ? targetFrameRate_ : 0);
    showSeconds_.store(0.0);
    seekTo(preview_.jumpFrame(), PreviewController::kStepRate, false);
    seekClock_ = preview_.jumpClock();
    if (!seeking())
        preview_.jumpLanded(); // the start of the show: nothing to seek
    return true;
}

void System::applyReload(VFS& vfs, const SceneServices& services) {
    // Textures are kept by file name from one run to the next; a replaced image must be decoded again.
    if (preview_.applyReload(vfs, services))
        textureCache_.release();
}

void System::pollStopSignal() {
    const int signal = stopSignal_.load();
    if (signal == 0 || endingForSignal_.exchange(true))
        return;
    window_.leaveFullscreen();
    exitForSignal(signal);
}

void System::stopForSignal(int signal) {
    stopSignal_.store(signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!endingForSignal_.exchange(true)) {
        // The main thread is held, and a held main thread is inside a message box, which talks to
        // the display over a connection of its own: the window can be given back from here.
        window_.leaveFullscreen();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the main thread is at it
    }
    exitForSignal(signal);
}

void System::demoThread() {
    if (!setUpDisplay(window_, config_, font_)) {
        flags_.store(kDemoThreadDone);
        return;
    }
    const auto release = [this] {
        releaseDisplay(window_, config_, font_);
        if (done_ != nullptr)
            done_();
    };
    CrashGuard guard;
    const bool finished = guard.run([&] {
        demoMain_(flags_);
        release();
    });
    if (!finished) {
        // What the script held (scenes, music, the datafile) is left to the process's end; its
        // context went with the jump.
        reportCrash(guard.report());
        release();
    }
    flags_.store(kDemoThreadDone);
}

void System::Done() {
    OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Done) - Shutting down BASS...");
    sound_.stop();
    sound_.free();
    OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Done) - Shutting down texture cache...");
    textureCache_.release();
    OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Done) - System is done. Now go sleeping!");
    DebugLog::instance().Close();
    window_.destroy();
}

void System::Clear() {
    drawDevice().clearColourAndDepth();
}

void System::presentTo(FrameTarget& target, unsigned framesPerSecond) {
    frameTarget_ = &target;
    targetFrameRate_ = framesPerSecond;
    clock_.advanceByFrames(framesPerSecond);
}

void System::seekTo(std::uint64_t frame, unsigned framesPerSecond, bool showLoading) {
    if (frame == 0 || framesPerSecond == 0 || frameTarget_ != nullptr)
        return;
    seekEnd_ = frame;
    seekPresented_ = 0;
    seekClock_ = std::numeric_limits<float>::quiet_NaN();
    seekFrameRate_ = framesPerSecond;
    seekShowsLoading_ = showLoading;
    lastLoadingFrame_ = std::chrono::steady_clock::now();
    clock_.advanceByFrames(framesPerSecond);
}

void System::landOnPausedClock() {
    const float paused = seekClock_;
    seekClock_ = std::numeric_limits<float>::quiet_NaN();
    // Not inside a WAIT, whose frames the clock has yet to add.
    if (std::isnan(paused) || clock_.waitingUnits() != 0.0)
        return;
    // The paused frame lies within the step before the seek's frame, where the run paused agrees
    // with this one; a changed script may have put its clock elsewhere, and then the step stands.
    const double step = 1000.0 / seekFrameRate_ / clock_.msPerFrame();
    if (std::abs(static_cast<double>(clock_.GetTime()) - paused) < step)
        clock_.SetTime(paused);
}

void System::endSeek() {
    seekEnd_ = 0;
    preview_.jumpLanded();
    clock_.advanceByFrames(0);
    sound_.releaseSeekHold();
}

bool System::drawing() const {
    if (frameTarget_ != nullptr)
        return frameTarget_->wantsPicture();
    return !seeking() || seekPresented_ >= seekEnd_;
}

bool System::drawingLoadingScreen() const {
    if (frameTarget_ != nullptr)
        return frameTarget_->wantsPicture();
    return seekShowsLoading_ || drawing();
}

void System::Flip(bool loadingScreen) {
    present(loadingScreen, false);
}

void System::present(bool loadingScreen, bool waiting) {
    const float shownAt = clock_.GetTime();
    // A wait a seek ended inside: its frames up to there are counted in the show time already.
    const double waited = clock_.waitingUnits();
    preview_.noteFrame(shownAt, showSeconds());
    if (waiting)
        clock_.TickWaiting();
    else
        clock_.Tick();
    if (frameTarget_ != nullptr) {
        frameTarget_->present();
        return;
    }
    if (!seeking()) {
        // A capture steps every loading-screen frame by 1/30 s and the loads between them take
        // nothing: a real-time loading-screen frame counts what passed, but never more than a step.
        double step =
            (static_cast<double>(clock_.GetTime() - shownAt) - waited) * clock_.msPerFrame() / 1000.0;
        if (loadingScreen)
            step = std::min(step, 1.0 / PreviewController::kStepRate);
        showSeconds_.store(showSeconds_.load() + step);
        preview_.checkLoop(showSeconds());
        preview_.notePace();
        // A loading screen is not the show: it is not held.
        if (preview_.paused() && !loadingScreen) {
            preview_.holdWhilePaused(shownAt);
        } else {
            preview_.drawOverlay();
            window_.swap();
        }
        return;
    }
    const std::uint64_t frame = seekPresented_++;
    showSeconds_.store(static_cast<double>(seekPresented_) / seekFrameRate_);
    if (seekPresented_ == seekEnd_ && !loadingScreen)
        landOnPausedClock();
    if (frame >= seekEnd_) {
        if (preview_.paused() && !loadingScreen) {
            // A jump while paused lands paused.
            endSeek();
            preview_.holdWhilePaused(shownAt);
            return;
        }
        preview_.notePace();
        preview_.drawOverlay();
        window_.swap();
        endSeek();
        return;
    }
    if (loadingScreen && seekShowsLoading_) {
        // Shown at the pace the fixed steps stand for, so the loading screen looks as it always does.
        const auto step = std::chrono::microseconds(1000000 / seekFrameRate_);
        std::this_thread::sleep_until(lastLoadingFrame_ + step);
        lastLoadingFrame_ = std::chrono::steady_clock::now();
        window_.swap();
        return;
    }
    // The first frame not shown holds the sound; every one after it moves the held music on.
    sound_.holdForSeek();
    sound_.advanceHeld(1.0 / seekFrameRate_);
}

void System::Sleep(std::uint32_t milliseconds) {
    const unsigned rate = frameTarget_ != nullptr ? targetFrameRate_ : seekFrameRate_;
    if (frameTarget_ == nullptr && !seeking()) {
        preview_.sleepUnlessJumping(std::chrono::milliseconds(milliseconds));
        return;
    }
    const std::uint64_t frames = (std::uint64_t{milliseconds} * rate + 999) / 1000;
    for (std::uint64_t i = 0; i < frames; ++i) {
        // A seek that ends inside the wait leaves the rest of it to real time.
        if (frameTarget_ == nullptr && !seeking()) {
            preview_.sleepUnlessJumping(std::chrono::milliseconds((frames - i) * 1000 / rate));
            return;
        }
        present(false, true);
    }
}

} // namespace ostrel
