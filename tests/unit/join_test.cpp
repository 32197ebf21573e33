// join run as a user runs it, on segments made here without a capture: a manifest, frames whose
// bytes join only copies, the exact samples, and for MP4 segments a stand-in video file of the size
// the manifest names. What is checked is how join fails: one line, the exit code, no output under
// its name and no temporary beside it.
#include "platform/wav_writer.h"
#include "runtime/frame_timeline.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "tools/capture/capture_segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kFramesPerSecond = 30;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kVideoBytes = 100;

// Segment k of count over frames [first, end) in folder; an MP4 one when the name ends in .mp4.
std::string writeSegment(const test::TempDir& folder, const std::string& name, std::uint32_t k,
                         std::uint32_t count, std::uint64_t first, std::uint64_t end) {
    const bool mp4 = name.ends_with(".mp4");
    const FrameTimeline timeline(kFramesPerSecond, kSampleRate);
    const tool::SegmentManifest manifest{"0123456789abcdef",
                                         160,
                                         120,
                                         kFramesPerSecond,
                                         {k, count},
                                         {first, end},
                                         timeline.firstSample(first),
                                         timeline.firstSample(end),
                                         mp4 ? kVideoBytes : 0};
    const std::vector<std::int16_t> samples((manifest.endSample - manifest.firstSample) *
                                            static_cast<std::size_t>(kChannels));
    const std::vector<std::uint8_t> sound = wavBytes(samples, kChannels, kSampleRate);
    const std::string text = tool::formatManifest(manifest);
    if (mp4) {
        folder.write(name, std::string(kVideoBytes, 'v'));
        folder.write(name + ".wav", sound);
        folder.write(name + ".segment.txt", text);
    } else {
        fs::create_directory(folder.path() / name);
        for (std::uint64_t i = 0; i < end - first; ++i) {
            char frame[32];
            std::snprintf(frame, sizeof frame, "/frame%05llu.png", static_cast<unsigned long long>(i));
            folder.write(name + frame, "frame " + std::to_string(first + i));
        }
        folder.write(name + "/sound.wav", sound);
        folder.write(name + "/segment.txt", text);
    }
    return folder.file(name);
}

class JoinTest : public ::testing::Test {
  protected:
    // join with a bound on how long it may take, so that a join that hangs fails the test; the
    // environment's assignments go before it.
    test::RunResult join(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}) {
        std::vector<std::string> command = {"30", "env"};
        command.insert(command.end(), environment.begin(), environment.end());
        command.push_back(OSTREL_TOOL_PATH);
        command.push_back("join");
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::runTool("timeout", command, scratch_);
    }

    // One line, the exit code, nothing under the output's name and no temporary beside it.
    static void expectRefused(const test::RunResult& result, int exitCode, const std::string& mentions,
                              const test::TempDir& folder, const std::string& output) {
        EXPECT_EQ(result.exitCode, exitCode) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(mentions), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(output))) << output;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }

    test::TempDir scratch_;
};

TEST_F(JoinTest, RefusesSideFilesThatAreFifos) {
    struct Case {
        std::string first;
        std::string second;
        std::string fifo; // after the second segment's name
    };
    for (const Case& c : std::vector<Case>{{"a", "b", "/segment.txt"},
                                           {"a", "b", "/sound.wav"},
                                           {"a.mp4", "b.mp4", ".segment.txt"},
                                           {"a.mp4", "b.mp4", ".wav"}}) {
        SCOPED_TRACE(c.second + c.fifo);
        const test::TempDir folder;
        const std::string first = writeSegment(folder, c.first, 1, 2, 0, 3);
        const std::string second = writeSegment(folder, c.second, 2, 2, 3, 5);
        const std::string fifo = second + c.fifo;
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string output = folder.file(c.first.ends_with(".mp4") ? "out.mp4" : "out");
        expectRefused(join({first, second, "-o", output}), 1, fifo, folder, output);
    }
}

TEST_F(JoinTest, RefusesMp4SegmentsWhosePathHoldsALineBreak) {
    for (const std::string& folderName : {std::string("line\nbreak"), std::string("carriage\rreturn")}) {
        const test::TempDir folder;
        fs::create_directory(folder.path() / folderName);
        const std::string first = writeSegment(folder, folderName + "/a.mp4", 1, 2, 0, 3);
        const std::string second = writeSegment(folder, folderName + "/b.mp4", 2, 2, 3, 5);
        const std::string output = folder.file("out.mp4");
        expectRefused(join({first, second, "-o", output}), 1, "line break", folder, output);
    }
}

TEST_F(JoinTest, AStopWhileFfmpegRunsEndsItAndRemovesTheTemporaries) {
    // With slow-wait the stop lands after join's last look at it and before its wait for ffmpeg.
    for (const std::string& inject : {std::string(), std::string("slow-wait")}) {
        SCOPED_TRACE(inject.empty() ? "stop while waiting" : "stop just before the wait");
        const test::TempDir folder;
        const std::string first = writeSegment(folder, "a.mp4", 1, 2, 0, 3);
        const std::string second = writeSegment(folder, "b.mp4", 2, 2, 3, 5);
        // The stand-in stops join as a kill of the tool alone would, then runs until it is ended.
        const test::TempDir bin;
        const std::string ended = bin.file("ffmpeg-ended");
        bin.write("ffmpeg", "#!/bin/sh\nsleep 10 &\ntrap 'kill $!; touch " + test::shellQuoted(ended) +
                                "; exit 255' TERM\nkill -TERM $PPID\nwait\n");
        fs::permissions(bin.file("ffmpeg"), fs::perms::owner_all);
        const std::string output = folder.file("out.mp4");
        const test::RunResult result = join(
            {first, second, "-o", output}, {"LD_PRELOAD=" OSTREL_INJECT_FAULT_PATH, "OSTREL_INJECT=" + inject,
                                            "PATH=" + bin.path().string() + ":" + std::getenv("PATH")});
        expectRefused(result, 128 + SIGTERM, "stopped", folder, output);
        EXPECT_TRUE(fs::exists(ended)) << "ffmpeg was not stopped";
    }
}

TEST_F(JoinTest, AFinishedJoinThatCannotTakeItsNameIsKeptWhereTheMessageSays) {
    for (const std::string& kind : std::vector<std::string>{"", ".mp4"}) {
        SCOPED_TRACE(kind.empty() ? "folder" : "MP4");
        const test::TempDir folder;
        const std::string first = writeSegment(folder, "a" + kind, 1, 2, 0, 3);
        const std::string second = writeSegment(folder, "b" + kind, 2, 2, 3, 5);
        // For the MP4, a stand-in that writes the output ffmpeg is given.
        const test::TempDir bin;
        bin.write("ffmpeg", std::string("#!/bin/sh\nfor last; do :; done\necho joined >\"${last#file:}\"\n"));
        fs::permissions(bin.file("ffmpeg"), fs::perms::owner_all);
        const std::string output = folder.file("out" + kind);
        const test::RunResult result = join({first, second, "-o", output},
                                            {"LD_PRELOAD=" OSTREL_INJECT_FAULT_PATH, "OSTREL_INJECT=rename",
                                             "PATH=" + bin.path().string() + ":" + std::getenv("PATH")});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const std::string::size_type at = result.err.find("kept as ");
        ASSERT_NE(at, std::string::npos) << result.err;
        const std::string kept = result.err.substr(at + 8, result.err.find('\n', at) - at - 8);
        EXPECT_TRUE(fs::exists(kind.empty() ? kept + "/frame00004.png" : kept)) << kept;
        EXPECT_FALSE(fs::exists(fs::symlink_status(output)));
    }
}

} // namespace
} // namespace ostrel
