// RIFF WAVE files of 16-bit PCM, the form the show's sound effects are stored in.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel::gen {

// Samples in -1..1 (clamped), one channel, at `rate` samples per second.
std::vector<std::uint8_t> writeWav16Mono(const std::vector<float>& samples, std::uint32_t rate);

} // namespace ostrel::gen
