// Whether capture segments make one whole: one show, one size and rate, one split, each segment
// once, and frame and sample ranges that follow each other without gap or overlap.
#pragma once

#include "tools/capture/capture_segment.h"

#include <string>
#include <vector>

namespace ostrel::tool {

struct SegmentOnDisk {
    std::string path;
    SegmentManifest manifest;
};

// Sorts segments by index. Empty when they belong together; otherwise one line naming the problem.
std::string checkSegmentsJoin(std::vector<SegmentOnDisk>& segments, unsigned sampleRate);

} // namespace ostrel::tool
