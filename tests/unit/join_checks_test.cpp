// join's checks: segments made for one show, size, rate and split join in any order; every way a
// set of segments can fail to make one whole is named in one line.
#include "runtime/frame_timeline.h"
#include "tools/capture/join_checks.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel::tool {
namespace {

// The audio sample rate shared by the timeline that fills each manifest and by checkSegmentsJoin;
// the sample bounds match their frames only when both use the same rate.
constexpr unsigned kRate = 44100;

// Segment k of 3 of frames 15 to 64 at 30 frames/s, 640x360, as capture writes it.
SegmentOnDisk segment(std::uint32_t k) {
    const FrameTimeline timeline(30, kRate);
    // The three segments split frames 15 to 64 among them; the gap case below shows segment 2
    // ending where segment 3 starts, at frame 47.
    const FrameRange frames = segmentRange({15, 64}, {k, 3});
    // Each sample bound comes from a frame bound through the timeline, so segment k's endSample
    // equals segment k+1's firstSample; the last case below breaks exactly this.
    return {"s" + std::to_string(k),
            {"00000000deadbeef",
             640,
             360,
             30,
             {k, 3},
             frames,
             timeline.firstSample(frames.first),
             timeline.firstSample(frames.end),
             0}};
}

TEST(JoinChecksTest, SegmentsOfOneSplitJoinInAnyOrder) {
    std::vector<SegmentOnDisk> segments = {segment(3), segment(1), segment(2)};
    EXPECT_EQ(checkSegmentsJoin(segments, kRate), "");
    ASSERT_EQ(segments.size(), 3u);
    // A passing check leaves the vector sorted by segment index, 1 to 3, whatever order it came
    // in.
    for (std::uint32_t k = 1; k <= 3; ++k)
        EXPECT_EQ(segments[k - 1].manifest.segment.index, k);
}

TEST(JoinChecksTest, NamesWhatKeepsSegmentsApart) {
    struct Case {
        const char* name;
        std::function<void(std::vector<SegmentOnDisk>&)> change;
        const char* message;
    };
    // Each case changes an in-order set of three and expects exactly this message; an empty string
    // means the segments join.
    const Case cases[] = {
        {"none", [](auto& s) { s.clear(); }, "no segments to join"},
        {"a missing K", [](auto& s) { s.erase(s.begin() + 1); }, "segment 2/3 is missing"},
        {"the last K missing", [](auto& s) { s.pop_back(); }, "segment 3/3 is missing"},
        {"the same K twice", [](auto& s) { s[2] = segment(2); }, "segment 2/3 is given twice: s2 and s2"},
        {"another show", [](auto& s) { s[1].manifest.datafile = "00000000deadbeee"; },
         "s2 is a segment of another show than s1"},
        {"another size", [](auto& s) { s[2].manifest.height = 480; }, "s3 is 640x480, s1 is 640x360"},
        {"another rate", [](auto& s) { s[1].manifest.framesPerSecond = 60; },
         "s2 has 60 frames/s, s1 has 30"},
        {"another split", [](auto& s) { s[1].manifest.segment.count = 4; },
         "s2 is segment 2/4, s1 is segment 1/3"},
        {"a gap",
         [](auto& s) {
             s[1].manifest.frames.end -= 1;
             // The end sample follows the shortened end frame, so only the gap is reported and not
             // the sample mismatch of the last case.
             s[1].manifest.endSample = FrameTimeline(30, kRate).firstSample(s[1].manifest.frames.end);
         },
         "s2 ends at frame 46 but s3 starts at frame 47"},
        {"samples not of its frames", [](auto& s) { s[0].manifest.endSample += 1; },
         "s1 holds samples that are not those of its frames"},
    };
    for (const Case& c : cases) {
        // A fresh in-order set for each case, so no change carries over to the next one.
        std::vector<SegmentOnDisk> segments = {segment(1), segment(2), segment(3)};
        c.change(segments);
        EXPECT_EQ(checkSegmentsJoin(segments, kRate), c.message) << c.name;
    }
}

} // namespace
} // namespace ostrel::tool
