/*
 * Produces value noise that repeats. Each lattice point gets a hashed value, tiledNoise blends the
 * four points around a position using wrapped indices, and tiledFractal averages octaves of it.
 */
#include "gen/assets/noise.h"

#include <cmath>

namespace ostrel::gen {

namespace {

// A modulo that stays in [0, period) for negative values: wrap(-1, 8) is 7, where % alone gives
// -1.
std::int32_t wrap(std::int32_t value, std::int32_t period) {
    const std::int32_t r = value % period;
    return r < 0 ? r + period : r;
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

float latticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits scaled by 2^-24 fit a float exactly and stay below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float tiledNoise(float x, float y, std::int32_t periodX, std::int32_t periodY, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    // Wrapping makes cell period-1 blend into cell 0. With periodX = 8 and x = 7.5, x0 = 7 and x1
    // = 0, so x = 8 gives the same value as x = 0.
    const std::int32_t x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    const std::int32_t y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    const float a = latticeValue(x0, y0, seed), b = latticeValue(x1, y0, seed);
    const float c = latticeValue(x0, y1, seed), d = latticeValue(x1, y1, seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float tiledFractal(float x, float y, std::int32_t periodX, std::int32_t periodY, int octaves,
                   std::uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // The periods double with the coordinates, so every octave tiles over the same input
        // range. Dividing by the total weight keeps the result an average of values in [0, 1).
        sum += weight * tiledNoise(x, y, periodX, periodY, seed + static_cast<std::uint32_t>(octave) * 7919u);
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / total;
}

} // namespace ostrel::gen
