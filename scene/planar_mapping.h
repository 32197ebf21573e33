// Planar texture projection of one surface layer onto the faces of one run.
#pragma once

#include <cstdint>

namespace ostrel {

struct Object;
struct SurfaceRun;
struct TextureLayer;

// Writes texture coordinate set `set` (0: the first layer's, 1: the second's) of every corner of the
// run's faces from the corners' stored positions, projected along the layer's axis with its current
// centre, size and pitch. An axis other than 0, 1, 2 leaves the coordinates as they are; a run
// reaching past sortedFaces is cut to it.
void applyPlanarMapping(Object& object, const SurfaceRun& run, const TextureLayer& layer, std::uint32_t set);

} // namespace ostrel
