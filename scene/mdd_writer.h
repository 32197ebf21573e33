// Writes MDD point-cache files: for tests and for the show's generated content.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

// frames[f] holds x, y, z of every point of frame f; every frame must hold the same number of
// points. Frame f is stamped at f * secondsPerFrame.
std::vector<std::uint8_t> writeMdd(const std::vector<std::vector<float>>& frames, float secondsPerFrame);

} // namespace ostrel
