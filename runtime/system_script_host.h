// The script's host in the player and in a capture: the System's clock, frames, sound, texture pool
// and canvas, and the start-up timer and the frame-pacing record told of each frame.
#pragma once

#include "script/script_host.h"

namespace ostrel {

class System;

class SystemScriptHost : public ScriptHost {
  public:
    explicit SystemScriptHost(System& system) : system_(system) {}

    SceneServices sceneServices() override;
    DemoClock& clock() override;
    bool drawing() override;
    bool drawingLoadingScreen() override;
    bool warmsUpScenes() override;
    void clear() override;
    void flip(PresentedFrame shown) override;
    void showingSlot(int slot, std::string_view sceneFile) override;
    void runningLine(int number, std::string_view text) override;
    void sleep(std::uint32_t milliseconds) override;

  private:
    System& system_;
    int slot_ = -1;
};

} // namespace ostrel
