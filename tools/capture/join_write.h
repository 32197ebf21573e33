// Writing the whole that join makes of checked segments, under a temporary name beside the output
// that takes the output's name only once it is complete: a folder of frames and sound.wav, or an
// MP4 whose picture is the segments' H.264 streams put one after the other unchanged and whose
// sound is encoded once from the joined samples, so that no seam holds a gap or encoder priming.
#pragma once

#include "tools/capture/join_checks.h"

#include <string>
#include <vector>

namespace ostrel::tool {

// The segments are checked and in order. False after printing why; nothing is left behind then
// but a finished output that could not take its name, which stays where the message says.
bool joinFolders(const std::vector<SegmentOnDisk>& segments, const std::string& output);
bool joinMp4s(const std::vector<SegmentOnDisk>& segments, const std::string& output);

} // namespace ostrel::tool
