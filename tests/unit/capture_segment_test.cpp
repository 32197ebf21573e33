// Capture segments: how a span of frames is split, how K/N is read, what a manifest holds and
// refuses, and the fingerprint that tells one show from another.
#include "datafile/vfs.h"
#include "tests/unit/datafile_test_support.h"
#include "tools/capture/capture_segment.h"

#include <gtest/gtest.h>

namespace ostrel::tool {
namespace {

// Each case walks segments 1 to N of a span and checks three things: every segment starts where
// the one before ended, every size is length / N rounded down or up, and the last one ends on the
// span's end. Two cases stand out: {0, 3} in three gives one frame a segment, and {7, 8} in one is
// the whole span.
TEST(CaptureSegmentTest, SegmentsCoverTheSpanInOrderWithoutGapOrOverlap) {
    struct Case {
        FrameRange span;
        std::uint32_t count;
    };
    const Case cases[] = {
        {{0, 49}, 3},  {{15, 64}, 3},     {{0, 3}, 3},        {{7, 8}, 1},
        {{0, 100}, 7}, {{1000, 1010}, 4}, {{0, 5184000}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.span.first) + ".." + std::to_string(c.span.end) + " in " +
                     std::to_string(c.count));
        // The span's end is exclusive, so {0, 49} holds 49 frames and splits in three as 16 or 17
        // frames a segment.
        const std::uint64_t length = c.span.end - c.span.first;
        std::uint64_t next = c.span.first;
        // K counts from 1, as a K/N argument would be written.
        for (std::uint32_t k = 1; k <= c.count; ++k) {
            const FrameRange range = segmentRange(c.span, {k, c.count});
            EXPECT_EQ(range.first, next);
            const std::uint64_t size = range.end - range.first;
            // For {0, 100} in seven, 100 / 7 = 14, so every segment must hold 14 or 15 frames.
            EXPECT_TRUE(size == length / c.count || size == length / c.count + 1) << "segment " << k;
            next = range.end;
        }
        // Ending anywhere else would drop frames from the span or run past it.
        EXPECT_EQ(next, c.span.end);
    }
    // 49 frames in three: the longer run comes last, where the rounding down leaves it.
    EXPECT_EQ(segmentRange({0, 49}, {1, 3}).end, 16u);
    // Segment 1 is 0..16 and segment 2 is 16..32, 16 frames each, which leaves 32..49 (17 frames)
    // for segment 3.
    EXPECT_EQ(segmentRange({0, 49}, {2, 3}).end, 32u);
}

// Only the bare form "K/N" is accepted, with 1 <= K <= N and N at most 10000. A zero on either
// side, K above N, a missing side, a sign, surrounding spaces or a second slash are all refused.
TEST(CaptureSegmentTest, ReadsKOfNAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::uint32_t index; // 0: refused
        std::uint32_t count;
    };
    const Case cases[] = {
        {"1/1", 1, 1},  {"3/4", 3, 4},     {"10000/10000", 10000, 10000},
        {"0/3", 0, 0},  {"4/3", 0, 0},     {"3", 0, 0},
        {"/3", 0, 0},   {"3/", 0, 0},      {"1/0", 0, 0},
        {"a/b", 0, 0},  {"1/10001", 0, 0}, {" 1/2", 0, 0},
        {"1/2 ", 0, 0}, {"-1/2", 0, 0},    {"1/2/3", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<SegmentIndex> segment = parseSegmentIndex(c.text);
        // ASSERT rather than EXPECT, so that a result that is absent when one was expected is
        // never dereferenced below.
        ASSERT_EQ(segment.has_value(), c.index != 0);
        if (segment) {
            EXPECT_EQ(segment->index, c.index);
            EXPECT_EQ(segment->count, c.count);
        }
    }
}

// Fields in order: the 16-hex-digit datafile fingerprint, width, height, fps, segment 2/3, frames
// 40..81, samples, and video bytes. The sample bounds equal the frame bounds at 44100 a second and
// 60 fps: 40 × 44100 / 60 = 29400 and 81 × 44100 / 60 = 59535.
SegmentManifest sampleManifest() {
    return {"0123456789abcdef", 1920, 1080, 60, {2, 3}, {40, 81}, 29400, 59535, 123456};
}

TEST(CaptureSegmentTest, AManifestReadsBackAsWritten) {
    std::string why;
    // Round trip through text: why receives parseManifest's reason, which is printed if the read
    // fails.
    const std::optional<SegmentManifest> read = parseManifest(formatManifest(sampleManifest()), why);
    ASSERT_TRUE(read.has_value()) << why;
    const SegmentManifest expected = sampleManifest();
    EXPECT_EQ(read->datafile, expected.datafile);
    EXPECT_EQ(read->width, 1920);
    EXPECT_EQ(read->height, 1080);
    EXPECT_EQ(read->framesPerSecond, 60u);
    EXPECT_EQ(read->segment.index, 2u);
    EXPECT_EQ(read->segment.count, 3u);
    EXPECT_EQ(read->frames.first, 40u);
    EXPECT_EQ(read->frames.end, 81u);
    EXPECT_EQ(read->firstSample, 29400u);
    EXPECT_EQ(read->endSample, 59535u);
    EXPECT_EQ(read->videoBytes, 123456u);
}

TEST(CaptureSegmentTest, RefusesADamagedManifest) {
    const std::string good = formatManifest(sampleManifest());
    // Swaps the first occurrence of from in the good text. from must occur in it, since find would
    // otherwise give npos and replace would throw.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // The first cases break the layout (empty text, a foreign file, a missing final newline, a
    // line missing, twice or unknown). The rest break single values, such as hex digits, lengths,
    // ranges and the count of fields.
    const Case cases[] = {
        {"empty", ""},
        {"another file", "frame00000.png\n"},
        {"last line cut", good.substr(0, good.size() - 1)},
        {"a line missing", replaced("fps 60\n", "")},
        {"a line twice", good + "fps 60\n"},
        {"an unknown line", good + "colour red\n"},
        {"datafile not hex", replaced("0123456789abcdef", "0123456789abcdeg")},
        {"datafile short", replaced("0123456789abcdef", "0123")},
        {"size without x", replaced("1920x1080", "1920")},
        {"size zero", replaced("1920x1080", "0x1080")},
        {"no frames", replaced("frames 40 81", "frames 81 81")},
        {"frames backwards", replaced("frames 40 81", "frames 81 40")},
        {"samples backwards", replaced("samples 29400 59535", "samples 59535 29400")},
        {"segment past its count", replaced("segment 2/3", "segment 4/3")},
        {"a number too long", replaced("video-bytes 123456", "video-bytes 123456789012345678901234")},
        {"an extra field", replaced("fps 60", "fps 60 60")},
    };
    for (const Case& c : cases) {
        std::string why;
        // A refusal must always carry a reason, never a bare empty result.
        EXPECT_FALSE(parseManifest(c.text, why).has_value()) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(CaptureSegmentTest, TheFingerprintFollowsTheShowsNamesAndBytes) {
    using test::bytesOf;
    using test::member;
    // Packs the members into an image, mounts it and takes contentIdentity of the mounted VFS.
    const auto identity = [](const std::vector<tpf::MemberSource>& members) {
        VFS vfs;
        EXPECT_TRUE(vfs.MountImage(test::pack(members)));
        return contentIdentity(vfs);
    };
    const std::string base =
        identity({member("SCRIPT.TSS", bytesOf("PLAY 0 0 0 10 1\r\n")), member("a.lws", bytesOf("LWSC"))});
    // Sixteen characters, the same length as the datafile field in sampleManifest, which the
    // "datafile short" case shows a manifest requires.
    EXPECT_EQ(base.size(), 16u);
    EXPECT_EQ(
        identity({member("SCRIPT.TSS", bytesOf("PLAY 0 0 0 10 1\r\n")), member("a.lws", bytesOf("LWSC"))}),
        base);
    // A single digit changed in the script's bytes.
    EXPECT_NE(
        identity({member("SCRIPT.TSS", bytesOf("PLAY 0 0 0 11 1\r\n")), member("a.lws", bytesOf("LWSC"))}),
        base);
    // Same bytes, only a member's name changed.
    EXPECT_NE(
        identity({member("SCRIPT.TSS", bytesOf("PLAY 0 0 0 10 1\r\n")), member("b.lws", bytesOf("LWSC"))}),
        base);
    // Bytes moved from one member to the next are another show.
    EXPECT_NE(
        identity({member("SCRIPT.TSS", bytesOf("PLAY 0 0 0 10 1\r\nL")), member("a.lws", bytesOf("WSC"))}),
        base);
}

} // namespace
} // namespace ostrel::tool
