// One object's opaque runs as a single display list, for drawing the object many times over: the
// triangles of each run, with only the changes from one run's surface to the next between them.
#pragma once

#include "scene/surface_state.h"

namespace ostrel {

struct CopyList {
    unsigned name = 0; // the display list; 0 until reserved
    bool drawsAny = false;
    SurfaceGlState entry; // the first run's surface state, which the caller sets before the list
    SurfaceGlState exit;  // the last run's, which the list leaves
};

} // namespace ostrel
