// Value noise that tiles: generated textures repeat across their objects, so the noise wraps at the
// picture's edges instead of leaving a visible seam.
#pragma once

#include <cstdint>

namespace ostrel::gen {

// A hash of a lattice point to [0, 1).
float latticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smoothly interpolated lattice noise in [0, 1); the lattice repeats every periodX by periodY cells.
float tiledNoise(float x, float y, std::int32_t periodX, std::int32_t periodY, std::uint32_t seed);

// Octaves of tiledNoise, each twice as fine and half as strong; the result stays in [0, 1).
float tiledFractal(float x, float y, std::int32_t periodX, std::int32_t periodY, int octaves,
                   std::uint32_t seed);

} // namespace ostrel::gen
