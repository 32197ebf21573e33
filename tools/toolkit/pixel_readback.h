// The one way the tools read the canvas back: OpenGL delivers rows from the bottom, pictures and
// videos store them from the top.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel::tool {

// The width x height pixels at (x, y) of the canvas (y from the bottom, as OpenGL counts), with
// channels 3 (RGB) or 4 (RGBA) a pixel, bottom row first as OpenGL delivers them: for callers that
// store that order themselves and need no flipped copy.
void readPixelsBottomUp(int x, int y, int width, int height, int channels, std::vector<std::uint8_t>& pixels);

// The same pixels top row first. scratch holds the rows as OpenGL delivers them, kept by callers
// that read every frame.
void readPixelsTopDown(int x, int y, int width, int height, int channels, std::vector<std::uint8_t>& pixels,
                       std::vector<std::uint8_t>& scratch);

} // namespace ostrel::tool
