// The show's length in frames at a capture's rate: the script runs from its first line to its end
// on the virtual clock, and the frames it presents are counted and thrown away, so a segmented
// capture without --to learns where the show ends without writing anything. A script can run on for
// ever (a PLAY of 2^32 units), so the count stops where --to must stop too.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel::tool {

// A day of show: the latest --from and --to, far beyond any demo, and every frame count stays small.
constexpr double kMaxCaptureSeconds = 86400.0;

enum class LengthResult { Counted, Stopped, TooLong, Failed };

// Frames the show in content presents at framesPerSecond, when they are at most most. Stopped when a
// stop request came meanwhile; TooLong once the show presents more; Failed after printing why.
LengthResult countShowFrames(const std::string& content, unsigned framesPerSecond, std::uint64_t most,
                             std::uint64_t& frames);

} // namespace ostrel::tool
