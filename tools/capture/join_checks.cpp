/*
 * Checks each segment against the first one given (show, size, rate, split, samples), then sorts
 * by index and checks for duplicates, gaps and frame ranges that do not meet. The first problem
 * found is returned as one line.
 */
#include "tools/capture/join_checks.h"

#include "runtime/frame_timeline.h"

#include <algorithm>

namespace ostrel::tool {

namespace {

std::string sizeText(const SegmentManifest& m) {
    return std::to_string(m.width) + "x" + std::to_string(m.height);
}

std::string indexText(const SegmentManifest& m) {
    return std::to_string(m.segment.index) + "/" + std::to_string(m.segment.count);
}

} // namespace

std::string checkSegmentsJoin(std::vector<SegmentOnDisk>& segments, unsigned sampleRate) {
    if (segments.empty())
        return "no segments to join";
    // Taken before sorting: mismatches name the first path as given.
    const SegmentOnDisk& head = segments.front();
    for (const SegmentOnDisk& s : segments) {
        const SegmentManifest& m = s.manifest;
        if (m.datafile != head.manifest.datafile)
            return s.path + " is a segment of another show than " + head.path;
        if (m.width != head.manifest.width || m.height != head.manifest.height)
            return s.path + " is " + sizeText(m) + ", " + head.path + " is " + sizeText(head.manifest);
        if (m.framesPerSecond != head.manifest.framesPerSecond)
            return s.path + " has " + std::to_string(m.framesPerSecond) + " frames/s, " + head.path +
                   " has " + std::to_string(head.manifest.framesPerSecond);
        if (m.segment.count != head.manifest.segment.count)
            return s.path + " is segment " + indexText(m) + ", " + head.path + " is segment " +
                   indexText(head.manifest);
        // Samples must be exactly those the frames span at this rate, so frame ranges that meet
        // also give sample ranges that meet.
        const FrameTimeline timeline(m.framesPerSecond, sampleRate);
        if (m.firstSample != timeline.firstSample(m.frames.first) ||
            m.endSample != timeline.firstSample(m.frames.end))
            return s.path + " holds samples that are not those of its frames";
    }
    // Stable, so a duplicated index names its two paths in the order given.
    std::stable_sort(segments.begin(), segments.end(), [](const SegmentOnDisk& a, const SegmentOnDisk& b) {
        return a.manifest.segment.index < b.manifest.segment.index;
    });
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (segments[i].manifest.segment.index == segments[i - 1].manifest.segment.index)
            return "segment " + indexText(segments[i].manifest) + " is given twice: " + segments[i - 1].path +
                   " and " + segments[i].path;
    }
    const std::uint32_t count = head.manifest.segment.count;
    // Indices run from 1; with no duplicates, segment k must sit at position k-1. With count 3 and
    // indices {1, 3}, k=2 finds 3 at position 1 and reports 2/3 missing.
    for (std::uint32_t k = 1; k <= count; ++k) {
        if (k > segments.size() || segments[k - 1].manifest.segment.index != k)
            return "segment " + std::to_string(k) + "/" + std::to_string(count) + " is missing";
    }
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const SegmentManifest& before = segments[i - 1].manifest;
        const SegmentManifest& after = segments[i].manifest;
        // Frame ranges are half-open: a segment ending at 50 needs the next to start at 50.
        if (after.frames.first != before.frames.end)
            return segments[i - 1].path + " ends at frame " + std::to_string(before.frames.end) + " but " +
                   segments[i].path + " starts at frame " + std::to_string(after.frames.first);
    }
    // Empty means the segments join.
    return {};
}

} // namespace ostrel::tool
