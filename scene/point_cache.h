// Per-frame point positions of an object, read from an MDD point-cache file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

struct PointCache {
    static constexpr std::size_t kMaxFileName = 95;

    std::uint8_t enabled = 1;
    std::int32_t startFrame = 0;  // scene frame at which the cache starts
    std::string fileName;         // without directories, at most kMaxFileName characters
    std::int32_t frameLength = 0; // scene frames per cache frame
    std::int32_t duration = 0;    // (frameCount - 1) * frameLength
    std::uint32_t frameCount = 0;
    std::uint32_t pointCount = 0;
    std::vector<float> positions; // frameCount * pointCount * (x, y, z), frame after frame
};

} // namespace ostrel
