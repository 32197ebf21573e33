// Runs the built ostrel-tool's mix command and checks the WAV it writes against libopenmpt's own
// rendering of the same module.
#include "tests/unit/datafile_test_support.h"
#include "tests/unit/sound_fixtures.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace ostrel {
namespace {

// The sample rate both the WAV header and the libopenmpt reference are held to.
constexpr int kRate = 44100;

class ToolMixTest : public ::testing::Test {
  protected:
    // The datafile holds the module beside a member that is not music, for the misuse cases;
    // song.mod is the same module outside any datafile, given where a datafile is expected.
    void SetUp() override {
        datafile_ = work_.file("DEMO.DAT");
        work_.write("DEMO.DAT", test::pack({test::member("SONG.MOD", song_),
                                            test::member("README.TXT", test::bytesOf("not music"))}));
        work_.write("song.mod", song_);
    }

    test::RunResult run(const std::vector<std::string>& args) {
        // scratch_ keeps the captured streams apart from work_, so the files the tests inspect are
        // never mixed with them.
        return test::runTool(OSTREL_TOOL_PATH, args, scratch_);
    }

    // The 16-bit samples of a WAV the tool wrote, after checking its header says 16-bit stereo.
    static std::vector<std::int16_t> wavSamples(const std::string& path) {
        // A missing file reads as empty and fails the size check, so the function returns no
        // samples rather than reading past the end.
        const std::string bytes = test::readText(path);
        EXPECT_GE(bytes.size(), 44u);
        if (bytes.size() < 44)
            return {};
        // Little-endian reads at fixed offsets of the 44-byte header: format at 20, channels at
        // 22, rate at 24, bits per sample at 34 and data size at 40.
        auto u16 = [&bytes](std::size_t at) {
            return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                              static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        };
        auto u32 = [&](std::size_t at) { return std::uint32_t{u16(at)} | std::uint32_t{u16(at + 2)} << 16; };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1u) << "integer PCM";
        EXPECT_EQ(u16(22), 2u) << "stereo";
        EXPECT_EQ(u32(24), static_cast<std::uint32_t>(kRate));
        EXPECT_EQ(u16(34), 16u);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        // The data chunk must run exactly to the end of the file, so nothing may follow the
        // samples.
        EXPECT_EQ(u32(40), bytes.size() - 44);
        // Two bytes per sample with left and right kept interleaved: 1.5 seconds at 44100 Hz gives
        // 132300 values.
        std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
        return samples;
    }

    // What libopenmpt alone renders, at gain, as 16-bit values.
    std::vector<std::int16_t> expected(std::size_t frames, int order, int row, bool loop, float gain) const {
        std::ostringstream log;
        // The log stream takes libopenmpt's messages, keeping them out of the test output.
        openmpt::module module(song_.data(), song_.size(), log);
        // A count of -1 repeats for ever and 0 plays once; if the song ends early, the zero-filled
        // buffer below keeps silence in the remaining frames.
        module.set_repeat_count(loop ? -1 : 0);
        module.set_position_order_row(order, row);
        std::vector<float> stereo(frames * 2, 0.0f);
        // Reads in blocks of at most 1024 frames: for 66150 frames that is 64 full blocks and a
        // last one of 614.
        for (std::size_t done = 0; done < frames; done += 1024)
            module.read_interleaved_stereo(kRate, std::min<std::size_t>(1024, frames - done),
                                           stereo.data() + done * 2);
        std::vector<std::int16_t> result(stereo.size());
        for (std::size_t i = 0; i < stereo.size(); ++i)
            result[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(stereo[i] * gain, -1.0f, 1.0f) * 32767.0f));
        return result;
    }

    // Every case renders its reference from these same bytes, which SetUp also packs into the
    // datafile and writes as song.mod.
    const std::vector<std::uint8_t> song_ = test::writeMod(test::testSong());
    test::TempDir scratch_;
    test::TempDir work_;
    std::string datafile_;
};

TEST_F(ToolMixTest, WritesWhatThePlayerWouldPlay) {
    struct Case {
        std::vector<std::string> options;
        int order;
        int row;
        bool loop;
        float gain;
    };
    // Each option set goes with the playback it should mean: --volume 50 halves the gain, --loop
    // repeats, and --order and --row choose the starting position.
    const std::vector<Case> cases = {
        {{}, 0, 0, false, 1.0f},
        {{"--order", "1", "--row", "4"}, 1, 4, false, 1.0f},
        {{"--volume", "50", "--loop"}, 0, 0, true, 0.5f},
        {{"--row", "3", "--loop", "--volume", "100"}, 0, 3, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        // One output path serves every case; --force lets each case replace the file the previous
        // case wrote.
        const std::string out = work_.file("out.wav");
        std::vector<std::string> args = {"mix", datafile_, "SONG.MOD", "--seconds",
                                         "1.5", "-o",      out,        "--force"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const test::RunResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::int16_t> samples = wavSamples(out);
        // kRate * 3 / 2 is the 1.5 seconds asked for: 66150 frames.
        const std::vector<std::int16_t> reference = expected(kRate * 3 / 2, c.order, c.row, c.loop, c.gain);
        ASSERT_EQ(samples.size(), reference.size());
        int largest = 0;
        int loudest = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            largest = std::max(largest, std::abs(samples[i] - reference[i]));
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
        }
        // A difference of one step is allowed for rounding between the tool's conversion and this
        // one.
        EXPECT_LE(largest, 1);
        // A silent capture would also match a silent reference, so the output must contain at
        // least one loud sample.
        EXPECT_GT(loudest, 1000) << "the capture is not silence";
    }
}

// A show folder is read as check, render and capture read it: the same module gives the same bytes
// (the length written in frames of show time, 30 a second).
TEST_F(ToolMixTest, MixesFromAShowFolderAsFromItsDatafile) {
    std::filesystem::create_directories(work_.path() / "show");
    work_.write("show/SONG.MOD", song_);
    const std::string fromFile = work_.file("file.wav");
    const std::string fromFolder = work_.file("folder.wav");
    // Half a plain second and 15f, fifteen frames of show time at 30 a second, are the same
    // length, so both runs must write the same samples.
    const test::RunResult file = run({"mix", datafile_, "SONG.MOD", "--seconds", "0.5", "-o", fromFile});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const test::RunResult folder =
        run({"mix", work_.file("show"), "SONG.MOD", "--seconds", "15f", "-o", fromFolder});
    ASSERT_EQ(folder.exitCode, 0) << folder.err;
    EXPECT_EQ(wavSamples(fromFolder), wavSamples(fromFile));
    // Half a second of stereo at 44100 Hz is 22050 frames of two values each, which is kRate
    // values.
    EXPECT_EQ(wavSamples(fromFolder).size(), kRate);
}

TEST_F(ToolMixTest, RefusesToOverwriteWithoutForce) {
    const std::string out = work_.file("taken.wav");
    work_.write("taken.wav", test::bytesOf("keep me"));
    // The existing output must make the tool stop with exit code 1 before opening it: the old
    // contents survive, and the message points to --force.
    const test::RunResult refused = run({"mix", datafile_, "SONG.MOD", "--seconds", "0.1", "-o", out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.rfind("ostrel-tool: ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(test::readText(out), "keep me");
}

TEST_F(ToolMixTest, FaultsAndMisuseAreOneLineAndTheirExitCode) {
    const std::string out = work_.file("never.wav");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string mentions;
    };
    // Exit code 1 marks a problem with the files read, 2 a misuse of the command line; each case
    // names a word its message must contain.
    const std::vector<Case> cases = {
        {{datafile_, "NOPE.MOD", "--seconds", "1", "-o", out}, 1, "NOPE.MOD"},
        {{datafile_, "README.TXT", "--seconds", "1", "-o", out}, 1, "not a playable module"},
        {{work_.file("missing.dat"), "SONG.MOD", "--seconds", "1", "-o", out}, 1, "cannot read"},
        {{work_.file("song.mod"), "SONG.MOD", "--seconds", "1", "-o", out}, 1, "not a TPF datafile"},
        {{datafile_, "SONG.MOD", "-o", out}, 2, "--seconds"},
        {{datafile_, "SONG.MOD", "--seconds", "1"}, 2, "-o"},
        {{datafile_, "SONG.MOD", "--seconds", "0", "-o", out}, 2, "--seconds"},
        {{datafile_, "SONG.MOD", "--seconds", "1x", "-o", out}, 2, "--seconds"},
        {{datafile_, "SONG.MOD", "--seconds", "1", "--volume", "101", "-o", out}, 2, "--volume"},
        {{datafile_, "SONG.MOD", "--seconds", "1", "--order", "-1", "-o", out}, 2, "--order"},
        {{datafile_, "SONG.MOD", "--seconds", "1", "--pan", "3", "-o", out}, 2, "--pan"},
        {{datafile_, "--seconds", "1", "-o", out}, 2, "missing argument"},
        {{datafile_, "SONG.MOD", "--seconds"}, 2, "needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = {"mix"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::RunResult result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err.rfind("ostrel-tool: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;
        if (c.exitCode == 1) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        // No case may leave an output behind, whether the refusal came from the input or from the
        // arguments.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
} // namespace ostrel
