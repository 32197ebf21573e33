// The sound mix and capture render and write: 16-bit stereo at the player's default rate.
#pragma once

namespace ostrel::tool {

constexpr int kToolSampleRate = 44100;
constexpr int kToolChannels = 2;

} // namespace ostrel::tool
