// The engine as the script's commands see it: the demo clock, the frame they clear and present, and
// the services (texture pool, sound, canvas, frame rate) handed to the scenes they load. The runtime
// binds it to the System (runtime/system_script_host.h), and so does a capture.
#pragma once

#include "scene/scene_services.h"

#include <cstdint>
#include <string_view>

namespace ostrel {

class DemoClock;

// What a presented frame shows, for whoever times the first frames of each kind.
enum class PresentedFrame { Unchanged, LoadingScreen, Show };

class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    // Texture cache, sound, canvas and frame rate as the engine has them now; the script adds its
    // own music slots and random sequence before handing them to a scene.
    virtual SceneServices sceneServices() = 0;
    virtual DemoClock& clock() = 0;
    // False while the frames being made are skipped on the way to a later show time (a capture's
    // frames before its first written one, the player's start or jump): PLAY then advances its
    // scene without drawing it, and the frame is presented without being shown.
    virtual bool drawing() { return true; }
    // The same for a loading-screen frame, which a player's seek shows while a capture skips it.
    virtual bool drawingLoadingScreen() { return drawing(); }
    // Asked at LOADINGEND: true when the loaded scenes are to be drawn once, unseen, so that the
    // renderer builds its code for their states before their first frames. Only where a slow frame
    // is seen (the player, not a capture's virtual clock), and only in the first run of the script:
    // a later run (after a jump or a reload) draws states the renderer has drawn already.
    virtual bool warmsUpScenes() { return false; }
    virtual void clear() = 0;
    // Advances the clock by the real time since the last frame, then presents the frame.
    virtual void flip(PresentedFrame shown) = 0;
    // The scene slot (and the scene file in it) the frames PLAY presents from now on draw, for
    // whoever records frame pacing or shows it.
    virtual void showingSlot(int /*slot*/, std::string_view /*sceneFile*/) {}
    // The script line about to run (numbered from 1, as an editor counts them), for the preview.
    virtual void runningLine(int /*number*/, std::string_view /*text*/) {}
    // Sleeps the demo thread; the next flip adds the time slept.
    virtual void sleep(std::uint32_t milliseconds) = 0;
};

} // namespace ostrel
