/*
 * Serialises point frames as big-endian 32-bit words: the frame count, the point count, each
 * frame's time, then every frame's x, y, z values.
 */
#include "scene/mdd_writer.h"

#include <bit>

namespace ostrel {

namespace {

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putF32(std::vector<std::uint8_t>& out, float value) {
    putU32(out, std::bit_cast<std::uint32_t>(value));
}

} // namespace

std::vector<std::uint8_t> writeMdd(const std::vector<std::vector<float>>& frames, float secondsPerFrame) {
    std::vector<std::uint8_t> out;
    // The point count comes from the first frame, and later frames are cut or zero-padded to it.
    // Two frames of one point make 8 + 8 + 24 = 40 bytes.
    const auto pointCount = static_cast<std::uint32_t>(frames.empty() ? 0 : frames[0].size() / 3);
    putU32(out, static_cast<std::uint32_t>(frames.size()));
    putU32(out, pointCount);
    for (std::size_t f = 0; f < frames.size(); ++f)
        putF32(out, static_cast<float>(f) * secondsPerFrame);
    for (const auto& frame : frames)
        for (std::size_t i = 0; i < std::size_t{pointCount} * 3; ++i)
            putF32(out, i < frame.size() ? frame[i] : 0.0f);
    return out;
}

} // namespace ostrel
