/*
 * Gives a running script what it needs from the System: scene services, clock and drawing queries
 * pass straight through, while flip and sleep wrap the System's Flip and Sleep with bookkeeping.
 * flip tells the System what the frame shows, presents it, then reports it to the frame-pacing
 * record and the start-up timer, and the slot kept by showingSlot labels show frames in that
 * record.
 */
#include "runtime/system_script_host.h"

#include "runtime/frame_times.h"
#include "runtime/startup_times.h"
#include "runtime/system.h"

namespace ostrel {

SceneServices SystemScriptHost::sceneServices() {
    return {.textureCache = &system_.textureCache(),
            .sound = &system_.sound(),
            .canvas = system_.canvasLayout(),
            .framesPerSecond = system_.clock().framesPerSecond()};
}

DemoClock& SystemScriptHost::clock() {
    return system_.clock();
}

bool SystemScriptHost::drawing() {
    return system_.drawing();
}

bool SystemScriptHost::drawingLoadingScreen() {
    return system_.drawingLoadingScreen();
}

bool SystemScriptHost::warmsUpScenes() {
    return system_.warmsUpScenes();
}

void SystemScriptHost::clear() {
    system_.Clear();
}

void SystemScriptHost::flip(PresentedFrame shown) {
    // Both are read before Flip: presenting a seek's last frame clears the seek, so comparing with
    // seeking() afterwards marks the frame a seek landed on, and drawing() after Flip would judge
    // the next frame.
    const bool seeking = system_.seeking();
    // A show frame skipped on the way to a later time was never seen.
    const bool drawn = system_.drawing();
    system_.presenting(shown);
    system_.Flip(shown == PresentedFrame::LoadingScreen);
    if (drawn || shown == PresentedFrame::LoadingScreen)
        frameTimes().frame(system_.GetTime(), shown == PresentedFrame::Show ? slot_ : -1);
    if (shown == PresentedFrame::LoadingScreen)
        noteFramePresented(FirstFrame::LoadingScreen);
    else if (shown == PresentedFrame::Show && drawn)
        noteFramePresented(FirstFrame::Show);
    if (seeking && !system_.seeking())
        noteSeekReached();
}

void SystemScriptHost::showingSlot(int slot, std::string_view sceneFile) {
    slot_ = slot;
    system_.overlay().slot = slot;
    system_.overlay().sceneFile = sceneFile;
}

void SystemScriptHost::runningLine(int number, std::string_view text) {
    system_.overlay().lineNumber = number;
    system_.overlay().lineText = text;
}

void SystemScriptHost::sleep(std::uint32_t milliseconds) {
    // A capture's or a seek's wait presents frames of its own: they hold the picture on the canvas.
    system_.presenting(PresentedFrame::Unchanged);
    system_.Sleep(milliseconds);
}

} // namespace ostrel
