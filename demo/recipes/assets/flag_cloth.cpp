#include "demo/recipes/assets/flag_cloth.h"

#include <cmath>
#include <numbers>

namespace ostrel::gen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The period of the whole motion; every wave below makes a whole number of cycles in it.
constexpr double kLoopSeconds = kFlagCacheFrames * 1.0 / 30.0;

} // namespace

Vector3 flagRestPoint(int a, int b) {
    return {kFlagWidth * static_cast<float>(a) / kFlagCellsX,
            kFlagBottom + kFlagHeight * static_cast<float>(b) / kFlagCellsY, 0.0f};
}

Vector3 flagWavingPoint(const Vector3& rest, float seconds) {
    // s: 0 on the pole, 1 at the free end; h: 0 at the bottom, 1 at the top.
    const double s = rest.x / kFlagWidth;
    const double h = (rest.y - kFlagBottom) / kFlagHeight;
    const double phase = kTwoPi * seconds / kLoopSeconds;
    // A wave running away from the pole (16 cycles per loop), a slower one running up the cloth
    // (6 cycles) and a gust that swells and fades twice a loop.
    const double gust = 0.8 + 0.2 * std::sin(2.0 * phase);
    const double along = std::sin(kTwoPi * 1.3 * s - 16.0 * phase);
    const double across = std::sin(kTwoPi * 0.6 * h + kTwoPi * 0.4 * s - 6.0 * phase);
    const double reach = std::pow(s, 1.2);
    const double z = 0.35 * gust * reach * (0.8 * along + 0.3 * across);
    // The free end sags a little, more when the gust is weak, and the cloth pulls in where it bends.
    const double drop = 0.18 * s * s * (1.2 - gust) * (0.6 + 0.4 * (1.0 - h));
    const double pull = 0.04 * reach * (1.0 - std::cos(kTwoPi * 1.3 * s - 16.0 * phase));
    return {static_cast<float>(rest.x - pull), static_cast<float>(rest.y - drop), static_cast<float>(z)};
}

} // namespace ostrel::gen
