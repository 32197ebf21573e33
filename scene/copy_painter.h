// Drawing the opaque pass of objects that are drawn many times over in one go: the copies of a
// particle swarm's sub-scene. Each object's opaque runs are one display list that holds only the
// changes from one run's surface to the next, and what the copy before left set (lighting, a
// surface's material) is not sent again: 300 copies of a two-surface leaf change two colours each,
// where drawOpaque would send the whole material of both surfaces for every copy. The pictures are
// the same as drawOpaque's.
#pragma once

#include "scene/surface_state.h"

namespace ostrel {

struct Object;

// A new painter knows nothing of OpenGL's state and sets all of it with its first draw; nothing
// else may change that state between two draws of one painter.
class CopyPainter {
  public:
    // As drawOpaque: the model-view becomes the object's world matrix (identity for a point-cached
    // object); hidden objects draw nothing.
    void drawOpaque(Object& object);

  private:
    void useSurface(const SurfaceGlState& state);

    bool started_ = false; // the matrix mode and lighting are set
    bool lit_ = false;
    bool surfaceKnown_ = false;
    SurfaceGlState surface_;
};

} // namespace ostrel
