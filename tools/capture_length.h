// The show's length in frames at a capture's rate: the script runs from its first line to its end
// on the virtual clock, and the frames it presents are counted and thrown away, so a segmented
// capture without --to learns where the show ends without writing anything.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel::tool {

enum class LengthResult { Counted, Stopped, Failed };

// Frames the show in content presents at framesPerSecond. Stopped when a stop request came
// meanwhile; Failed after printing why.
LengthResult countShowFrames(const std::string& content, unsigned framesPerSecond, std::uint64_t& frames);

} // namespace ostrel::tool
