// The one way images reach the drawing device: a 2D texture with a full mip-map chain, filtered
// trilinearly.
#pragma once

#include "draw/draw_device.h"

#include <cstdint>

namespace ostrel {

// Binds glName and builds every level from pixels (rows padded to 4 bytes, first row = texture row 0);
// sides that are not powers of two are rescaled. The caller's unpack state is left as it was.
bool uploadMipmaps(std::uint32_t glName, int components, std::uint32_t width, std::uint32_t height,
                   PixelLayout layout, const void* pixels);

} // namespace ostrel
