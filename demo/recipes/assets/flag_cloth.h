// The flag's cloth: one grid shared by the flag object and its point cache, which must list the same
// points in the same order.
#pragma once

#include "anim/vector3.h"

namespace ostrel::gen {

constexpr int kFlagCellsX = 24;
constexpr int kFlagCellsY = 16;
constexpr float kFlagWidth = 3.0f;  // from the pole at x = 0
constexpr float kFlagBottom = 3.0f; // the cloth spans y 3 to 5
constexpr float kFlagHeight = 2.0f;
constexpr int kFlagCacheFrames = 960; // the breakdown and the coda, played one after the other
constexpr float kFlagCacheSecondsPerFrame = 1.0f / 30.0f;

// Point (a, b) of the grid at rest, in world units (a along x, b along y).
Vector3 flagRestPoint(int a, int b);

// Where a rest point is `seconds` into the cache. The motion repeats every 16 s, so the cache loops
// without a jump; the edge on the pole never moves.
Vector3 flagWavingPoint(const Vector3& rest, float seconds);

} // namespace ostrel::gen
