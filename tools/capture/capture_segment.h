// Capture segments: the K-th of N contiguous ranges of whole frames, computed from the frame
// numbers alone so that every machine agrees without talking to the others, and the small manifest
// each segment carries so that join can tell whether segments belong together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {
class VFS;
}

namespace ostrel::tool {

// Segment index (1 to count) of count.
struct SegmentIndex {
    std::uint32_t index = 0;
    std::uint32_t count = 0;
};

// Most segments a capture is split into: far beyond any farm, and every range stays non-empty for
// spans of at least that many frames.
constexpr std::uint32_t kMaxSegments = 10000;

// "K/N" with 1 <= K <= N <= kMaxSegments.
std::optional<SegmentIndex> parseSegmentIndex(std::string_view text);

struct FrameRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0; // one past the last
};

// Segment index of frames [first, end): the sizes differ by at most one frame, the ranges follow
// each other without gap or overlap and together cover the span exactly.
FrameRange segmentRange(FrameRange span, SegmentIndex segment);

// What a segment is: which show, how it was drawn, which part of it.
struct SegmentManifest {
    std::string datafile; // 16 hex digits: contentIdentity of the show
    int width = 0;
    int height = 0;
    unsigned framesPerSecond = 0;
    SegmentIndex segment;
    FrameRange frames;
    std::uint64_t firstSample = 0;
    std::uint64_t endSample = 0;
    // MP4 segments: the size of the video file, so that a truncated copy is told apart.
    std::uint64_t videoBytes = 0;
};

std::string formatManifest(const SegmentManifest& manifest);
// Empty after setting why when text is not a manifest this tool writes.
std::optional<SegmentManifest> parseManifest(std::string_view text, std::string& why);

// A fingerprint of the show as mounted: every member's name and bytes in mount order, so the same
// datafile gives the same value on every machine. 64-bit FNV-1a: it tells copies apart from other
// shows, it is not a defence against a forged datafile.
std::string contentIdentity(const VFS& vfs);

} // namespace ostrel::tool
