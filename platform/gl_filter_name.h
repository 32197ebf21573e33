// The GL number of a texture filter. Desktop OpenGL and OpenGL ES 2 give the filters the same
// numbers, so both drawing back ends take them from here.
#pragma once

#include "draw/draw_device.h"

namespace ostrel {

int glFilterName(TextureFilter filter);

} // namespace ostrel
