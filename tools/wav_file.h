// 16-bit stereo PCM WAV at the engine's output rate, as mix and capture write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel::tool {

constexpr int kWavRate = 44100;

// The 44-byte header of a file whose sample data is dataBytes long.
std::vector<std::uint8_t> wavHeader(std::uint32_t dataBytes);
// The mixer's float samples as 16-bit little-endian values, clipped as a device would clip them.
void appendPcm16(const float* samples, std::size_t count, std::vector<std::uint8_t>& out);

} // namespace ostrel::tool
