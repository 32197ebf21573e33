// A texture's mip-map chain made on the CPU, as GLU builds it for the desktop back end: sides that are
// not powers of two scaled to the nearest power of two by a box filter, then each level the 2 x 2
// average of the one above, down to 1 x 1. For back ends without GLU (OpenGL ES 2, WebGL 1, which
// also need powers of two for mip-maps).
#pragma once

#include "draw/draw_device.h"

#include <cstdint>
#include <vector>

namespace ostrel {

struct MipmapLevel {
    int width = 0;
    int height = 0;
    // Tight rows of components bytes a pixel, first row = texture row 0.
    std::vector<std::uint8_t> pixels;
};

// GLU's choice of power of two for a side: the power of two nearest to it, rounding the middle up.
int nearestPowerOfTwo(int side);

// From pixels in layout (rows padded to 4 bytes) to levels of components (3: RGB, 4: RGBA) bytes a
// pixel. False, with levels empty, for sizes below 1, above 1 << 15, or a layout that does not fit.
bool buildMipmapChain(int components, int width, int height, PixelLayout layout, const std::uint8_t* pixels,
                      std::vector<MipmapLevel>& levels);

} // namespace ostrel
