// Samples decoded by libsndfile (WAV and whatever else it reads), from memory: the only code that
// includes it. The sample bank (sound/sample_bank.h) resamples and plays what comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

// Longest sample accepted, in source frames: five minutes at 48 kHz. A forged header cannot make
// the decoder allocate without bound.
constexpr std::size_t kMaxSampleFrames = 5u * 60u * 48000u;

// Interleaved stereo of any channel count: mono is doubled, channels past the second dropped.
// False when the bytes cannot be decoded, hold no frames or more than kMaxSampleFrames.
bool decodeStereo(std::span<const std::uint8_t> bytes, std::vector<float>& stereo, int& sourceRate);

} // namespace ostrel
