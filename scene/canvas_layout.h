// The canvas every frame is drawn into, in pixels, and where the picture lies in it: the centred band
// of letterboxHeight rows (the 16:9 picture) when letterbox is on, otherwise the whole canvas. The
// defaults are the compiled-in configuration's.
#pragma once

#include <cstdint>

namespace ostrel {

struct CanvasLayout {
    std::int32_t width = 640;
    std::int32_t height = 480;
    bool letterbox = true;
    std::int32_t letterboxHeight = 360;
};

} // namespace ostrel
