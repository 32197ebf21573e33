#include "runtime/preview_controller.h"

#include "base/demo_clock.h"
#include "runtime/frame_timeline.h"
#include "runtime/preview_jump.h"
#include "runtime/startup_times.h"
#include "runtime/text_font.h"
#include "sound/sound.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <thread>

namespace ostrel {

std::uint64_t PreviewController::stepFrameAt(double seconds) const {
    return FrameTimeline(kStepRate, static_cast<std::uint32_t>(config_.sampleRate)).frameAt(seconds);
}

void PreviewController::handleKey(WindowEvent event, double showSeconds) {
    switch (event) {
    case WindowEvent::Pause:
        paused_.store(!paused_.load());
        break;
    case WindowEvent::Step:
        if (paused_.load())
            stepsWanted_.fetch_add(1);
        break;
    case WindowEvent::JumpBack:
        requestJump(jumpTarget(now(showSeconds), PreviewJump::BackSecond));
        break;
    case WindowEvent::JumpForward:
        requestJump(jumpTarget(now(showSeconds), PreviewJump::ForwardSecond));
        break;
    case WindowEvent::JumpBackFar:
        requestJump(jumpTarget(now(showSeconds), PreviewJump::BackTen));
        break;
    case WindowEvent::JumpForwardFar:
        requestJump(jumpTarget(now(showSeconds), PreviewJump::ForwardTen));
        break;
    case WindowEvent::JumpToStart:
        requestJump(jumpTarget(now(showSeconds), PreviewJump::Start));
        break;
    case WindowEvent::LoopStart:
        setLoop(loop().withStart(now(showSeconds)));
        break;
    case WindowEvent::LoopEnd:
        setLoop(loop().withEnd(now(showSeconds)));
        break;
    case WindowEvent::LoopClear:
        setLoop({});
        break;
    case WindowEvent::Overlay:
        overlayShown_.store(!overlayShown_.load());
        break;
    default:
        break;
    }
}

void PreviewController::requestJump(double target) {
    jumpTo(target, std::numeric_limits<float>::quiet_NaN());
}

void PreviewController::jumpTo(double target, float clock) {
    // Once the script has ended there is no run left to repeat.
    if ((flags_.load() & kDemoEnded) != 0)
        return;
    jumpFrame_.store(stepFrameAt(target));
    jumpClock_.store(clock);
    jumping_.store(true);
    noteJumpAsked();
    flags_.fetch_or(kJumpRequested);
}

double PreviewController::now(double showSeconds) const {
    // Keys pressed again before a jump has landed count from where it lands.
    if (jumping_.load())
        return static_cast<double>(jumpFrame_.load()) / kStepRate;
    return showSeconds;
}

void PreviewController::setLoop(LoopSpan loop) {
    std::lock_guard lock(loopMutex_);
    loop_ = loop;
}

LoopSpan PreviewController::loop() const {
    std::lock_guard lock(loopMutex_);
    return loop_;
}

bool PreviewController::takeJump(double showSeconds) {
    if ((flags_.load() & kJumpRequested) == 0) {
        // A script that ends inside a loop goes back to its start; one that never got past the
        // start (a failing command) would only fail again.
        const LoopSpan passage = loop();
        if (!passage.active() || showSeconds <= passage.start ||
            (flags_.load() & (kEscapePressed | kCloseRequested)) != 0)
            return false;
        requestJump(passage.start);
    }
    // Escape or a close request that came with the jump still ends the show.
    if ((flags_.load() & (kEscapePressed | kCloseRequested)) != 0)
        return false;
    flags_.fetch_and(~kJumpRequested);
    return true;
}

void PreviewController::checkLoop(double showSeconds) {
    if (const LoopSpan passage = loop(); passage.wraps(showSeconds) && !jumping_.load())
        requestJump(passage.start);
}

void PreviewController::pollReload(double showSeconds) {
    if (!reload_.watching() || !reload_.poll())
        return;
    std::optional<PausedFrame> paused;
    {
        std::lock_guard lock(pausedMutex_);
        paused = pausedFrame_;
    }
    // A jump on its way keeps its frame and the clock it is drawn at.
    if (jumping_.load()) {
        jumpTo(now(showSeconds), jumpClock_.load());
        return;
    }
    if (!paused) {
        requestJump(showSeconds);
        return;
    }
    // Paused, the frame on the screen is the one drawn again, at its own show time and clock rather
    // than at the next step: a change that is refused then leaves exactly the picture it found.
    jumpTo(paused->seconds, paused->units);
}

bool PreviewController::applyReload(VFS& vfs, const SceneServices& services) {
    const bool texturesStale = reload_.apply(vfs, services);
    overlay_.reloadProblem = reload_.problem();
    return texturesStale;
}

void PreviewController::holdWhilePaused(float shownAt) {
    {
        std::lock_guard lock(pausedMutex_);
        pausedFrame_ = PausedFrame{drawnSeconds_, shownAt};
    }
    window_.holdPicture();
    drawOverlay();
    window_.swap();
    sound_.holdForSeek();
    const auto redraw = std::chrono::microseconds(1000000 / kStepRate);
    while (paused_.load() && flags_.load() == 0) {
        unsigned steps = stepsWanted_.load();
        if (steps > 0 && stepsWanted_.compare_exchange_strong(steps, steps - 1)) {
            // The next frame is drawn exactly one step on; the hold stays, and the music moves with it.
            const double units = 1000.0 / kStepRate / clock_.msPerFrame();
            clock_.SetTime(static_cast<float>(static_cast<double>(shownAt) + units));
            sound_.advanceHeld(1.0 / kStepRate);
            forgetPausedFrame();
            return;
        }
        std::this_thread::sleep_for(redraw);
        window_.drawHeld();
        drawOverlay();
        window_.swap();
    }
    stepsWanted_.store(0);
    forgetPausedFrame();
    sound_.releaseSeekHold();
    // The time spent paused is not show time.
    clock_.advanceByFrames(0);
}

void PreviewController::forgetPausedFrame() {
    std::lock_guard lock(pausedMutex_);
    pausedFrame_.reset();
}

void PreviewController::notePace() {
    const auto now = std::chrono::steady_clock::now();
    if (lastShown_ != std::chrono::steady_clock::time_point{})
        frameMilliseconds_ = std::chrono::duration<double, std::milli>(now - lastShown_).count();
    lastShown_ = now;
    ++framesThisSecond_;
    if (now - paceSecond_ >= std::chrono::seconds(1)) {
        framesPerSecond_ = framesThisSecond_ / std::chrono::duration<double>(now - paceSecond_).count();
        framesThisSecond_ = 0;
        paceSecond_ = now;
    }
}

void PreviewController::drawOverlay() {
    overlay_.folderGone = reload_.folderGone() ? reload_.folderNote() : std::string();
    if (!overlayShown_.load()) {
        if (!overlay_.reloadProblem.empty() || !overlay_.folderGone.empty()) {
            drawDevice().pushAttributes(AttributeGroup::Viewport);
            drawDevice().viewport(0, 0, config_.width, config_.height);
            overlay_.drawReloadProblem(font_, config_.width, config_.height);
            drawDevice().popAttributes();
        }
        return;
    }
    PreviewOverlay::Pace pace;
    pace.showSeconds = drawnSeconds_;
    pace.clockUnits = drawnUnits_;
    pace.music = sound_.musicPosition(pace.order, pace.row);
    pace.framesPerSecond = framesPerSecond_;
    pace.frameMilliseconds = frameMilliseconds_;
    // Over the whole canvas, letterbox bars included, wherever the frame left the viewport.
    drawDevice().pushAttributes(AttributeGroup::Viewport);
    drawDevice().viewport(0, 0, config_.width, config_.height);
    overlay_.draw(font_, pace);
    overlay_.drawReloadProblem(font_, config_.width, config_.height);
    drawDevice().popAttributes();
}

void PreviewController::sleepUnlessJumping(std::chrono::microseconds duration) const {
    const auto end = std::chrono::steady_clock::now() + duration;
    constexpr auto slice = std::chrono::milliseconds(10);
    while ((flags_.load() & kJumpRequested) == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, slice));
    }
}

} // namespace ostrel
