// The loading screen: LOADINGSTART plays the loading tune and fades the loading picture in,
// LOADINGEND loads the scenes' textures, draws each loaded scene once where nobody sees it (in the
// player), fades picture and tune out together and frees both. Each
// fade lasts 150 demo-clock units and ignores Escape and close requests.
#pragma once

#include "scene/canvas_layout.h"
#include "script/script_context.h"

#include <cstdint>

namespace ostrel {

class DemoClock;
class SoundSystem;
class TextureCache;

struct Viewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The letterboxed picture band when letterbox is on, otherwise the whole frame.
Viewport loadingViewport(const CanvasLayout& canvas);

// The engine as the fades see it. The commands bind it to the script's host; tests bind it to an
// offscreen context, a clock they drive and a record of the volumes set.
class LoadingHost {
  public:
    virtual ~LoadingHost() = default;
    virtual SoundSystem& sound() = 0;
    virtual TextureCache& textureCache() = 0;
    virtual DemoClock& clock() = 0;
    virtual Viewport viewport() = 0;
    // Volume 0 to 100 of a music handle.
    virtual void setVolume(std::uint32_t channel, int volume) = 0;
    // False for a frame nobody will look at (a capture's frames before its first written one).
    virtual bool drawing() { return true; }
    // True when the loaded scenes are to be drawn once, unseen, after their textures are loaded, so
    // that their first frames in the show are not slowed by the renderer getting ready for them.
    virtual bool warmsUpScenes() { return false; }
    virtual void clear() = 0;
    // Advances the clock by the real time since the last frame, then presents the frame.
    virtual void flip() = 0;
};

// The loading screen's fixed members of every datafile.
inline constexpr std::string_view kLoadingTune = "mus_ostrelload.it";
inline constexpr std::string_view kLoadingPicture = "tex_loading.jpg";

// False only when "mus_ostrelload.it" is not in the VFS. A missing or undecodable picture leaves the
// fade running over black frames while the tune plays.
bool loadingStart(ScriptContext& context, LoadingHost& host);
// False only when the texture cache's load pass fails.
bool loadingEnd(ScriptContext& context, LoadingHost& host);

} // namespace ostrel
