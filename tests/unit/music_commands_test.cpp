/*
 * Tests how scripts drive music: two pure helpers that build a play position and play flags from
 * script numbers, the Music holder's effect on the sound system's mixer output, and the LOADMUSIC,
 * PLAYMUSIC, STOPMUSIC and KILLMUSIC commands acting on the slots of a ScriptContext. The fixture
 * mounts a small TPF image in a VFS so that commands find files by name. Those files hold no valid
 * module, so loads succeed with a zero handle. Halting is read from the one mixer of the sound
 * system, so stopping or freeing any holder is seen as the whole output halting. A final test
 * renders a real module to check that script positions match positions given directly.
 */
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "datafile/vfs_file.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "scene/music.h"
#include "script/script_runner.h"
#include "sound/sound.h"
#include "tests/unit/sound_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Copies the characters of text into a byte vector, the form TPF image entries take.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(MusicArithmetic, PositionJoinsTwoSixteenBitHalves) {
    struct Case {
        std::int32_t low, high;
        std::uint32_t position;
    };
    // For the third case the low word keeps 0x12345 & 0xFFFF = 0x2345 and the high word keeps
    // 0x10002 & 0xFFFF = 0x0002, joined as 0x00022345.
    const Case cases[] = {
        {0, 0, 0u},
        {5, 2, 0x00020005u},
        {0x12345, 0x10002, 0x00022345u}, // bits above 16 of either half are dropped
        {-1, 0, 0x0000FFFFu},            // a negative low word must not spill into the high word
        {0, -1, 0xFFFF0000u},
        {-1, -1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musicPosition(c.low, c.high), c.position) << "low " << c.low << " high " << c.high;
}

TEST(MusicArithmetic, OnlyTheLowEightBitsOfTheLoopSwitchCount) {
    struct Case {
        std::int32_t loopSwitch;
        std::uint32_t flags;
    };
    // The loop flag is set exactly when the low byte is nonzero: 256 and -256 have a zero low
    // byte, while 0x101 gives 1 and -1 gives 0xFF.
    const Case cases[] = {
        {0, 0u},
        {1, SoundSystem::kLoop},
        {0x80, SoundSystem::kLoop},
        {256, 0u},
        {0x101, SoundSystem::kLoop},
        {-256, 0u},
        {-1, SoundSystem::kLoop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(musicPlayFlags(c.loopSwitch), c.flags) << "loop switch " << c.loopSwitch;
}

// Four loaded bytes that the test expects no module reader to accept, with size matching data so
// Load sees the whole file.
VfsFile junkModule() {
    VfsFile file;
    file.name = "junk.it";
    file.data = {1, 2, 3, 4};
    file.size = 4;
    file.loaded = true;
    return file;
}

TEST(MusicHolder, RejectedModuleStillLoadsAndPlayStopFreeSteerTheOutput) {
    SoundSystem sound;
    ASSERT_TRUE(sound.init(SoundSystem::kNoSoundDevice, 44100));
    Music music(sound);
    EXPECT_TRUE(music.Load(junkModule())) << "a rejected module is not an error";
    EXPECT_EQ(music.handle(), 0u);
    // Halting the output before Play lets the next check show that Play itself restarts it.
    sound.stop();
    music.Play(0, 0, 1);
    EXPECT_FALSE(sound.mixer().halted()) << "Play starts the output first";
    music.Stop();
    EXPECT_TRUE(sound.mixer().halted());
    // Playing again means the halt checked after Free comes from Free and not from the earlier
    // Stop.
    music.Play(0, 0, 0);
    music.Free();
    EXPECT_TRUE(sound.mixer().halted()) << "Free stops the whole output";
    EXPECT_EQ(music.handle(), 0u);
}

TEST(MusicHolder, FileClaimingMoreBytesThanItHoldsIsReadOnlyAsFarAsItGoes) {
    SoundSystem sound;
    ASSERT_TRUE(sound.init(SoundSystem::kNoSoundDevice, 44100));
    VfsFile file = junkModule();
    // The file claims a mebibyte but holds no bytes and is not loaded, so Load has only the empty
    // data to read.
    file.size = 1 << 20;
    file.data.clear();
    file.loaded = false;
    Music music(sound);
    EXPECT_TRUE(music.Load(file));
    EXPECT_EQ(music.handle(), 0u);
}

// Each test gets its own System, VFS and script context, and SetUp mounts an image with a script
// and two non-module files.
class MusicCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With no sound device the mixer can still be halted, resumed and rendered, so tests need
        // no audio hardware.
        ASSERT_TRUE(system.sound().init(SoundSystem::kNoSoundDevice, 44100));
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage({{"SCRIPT.TSS", bytesOf("; none")},
                                     {"mus_a.it", bytesOf("not a module")},
                                     {"mus_b.it", bytesOf("neither")}},
                                    image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
    }

    // Runs one script line against the fixture's context with the full command table.
    bool run(std::string_view line) { return runScriptLine(context, line, scriptCommands()); }
    bool halted() { return system.sound().mixer().halted(); }
    // Counts the occupied music slots, so tests can show that nothing was loaded into an
    // unexpected slot.
    std::size_t filledSlots() const {
        std::size_t filled = 0;
        for (const auto& slot : context.musicSlots.music)
            filled += slot ? 1 : 0;
        return filled;
    }

    System system;
    SystemScriptHost host{system};
    VFS vfs;
    ControlFlags flags{0};
    // Declared after host, vfs and flags because it stores their addresses, and members are
    // initialized in declaration order.
    ScriptContext context{&host, &vfs, &flags};
};

TEST_F(MusicCommandsTest, LoadMusicFillsTheNamedSlotAndFindsByPrefix) {
    EXPECT_TRUE(run("LOADMUSIC 0 mus_a.it"));
    // Slot 127 is the last valid slot, since 128 is ignored further down, and MUS_B is expected to
    // find mus_b.it by prefix without regard to case.
    EXPECT_TRUE(run("LOADMUSIC 127 MUS_B"));
    ASSERT_TRUE(context.musicSlots.music[0]);
    ASSERT_TRUE(context.musicSlots.music[127]);
    EXPECT_EQ(filledSlots(), 2u);
    EXPECT_EQ(context.musicSlots.music[0]->handle(), 0u) << "these bytes are no module";
}

TEST_F(MusicCommandsTest, LoadMusicOfAMissingFileStopsTheScript) {
    std::vector<std::uint8_t> image;
    // A three-line script with CRLF endings whose middle line names a file the image does not
    // hold.
    ASSERT_TRUE(tpf::writeImage({{"SCRIPT.TSS", bytesOf("LOADMUSIC 1 mus_a.it\r\nLOADMUSIC 2 nothere.it\r\n"
                                                        "LOADMUSIC 3 mus_a.it\r\n")},
                                 {"mus_a.it", bytesOf("x")}},
                                image));
    ASSERT_TRUE(vfs.MountImage(std::move(image)));
    // RunScript reports the failing line by returning false and runs none of the lines after it.
    EXPECT_FALSE(RunScript(context, "SCRIPT.TSS"));
    EXPECT_TRUE(context.musicSlots.music[1]);
    EXPECT_FALSE(context.musicSlots.music[2]);
    EXPECT_FALSE(context.musicSlots.music[3]) << "no line after the failing one runs";
}

TEST_F(MusicCommandsTest, LoadMusicWithoutAFileNameFailsInsteadOfTakingTheFirstFile) {
    // A load with no file name must fail rather than prefix-match an empty name against the first
    // file.
    EXPECT_FALSE(run("LOADMUSIC 4"));
    EXPECT_EQ(filledSlots(), 0u);
}

TEST_F(MusicCommandsTest, SecondLoadIntoATakenSlotReplacesTheHolderWithoutStoppingTheOutput) {
    ASSERT_TRUE(run("LOADMUSIC 5 mus_a.it"));
    // The pointer is kept only to compare identity, because the replaced holder is destroyed by
    // the second load.
    const Music* first = context.musicSlots.music[5].get();
    ASSERT_TRUE(run("PLAYMUSIC 5 0 0 1"));
    ASSERT_FALSE(halted());
    EXPECT_TRUE(run("LOADMUSIC 5 mus_b.it"));
    ASSERT_TRUE(context.musicSlots.music[5]);
    EXPECT_NE(context.musicSlots.music[5].get(), first);
    EXPECT_FALSE(halted()) << "the replaced music is dropped without Free, which would stop the output";
}

TEST_F(MusicCommandsTest, StopMusicHaltsEverythingWhateverTheSlotAndPlayMusicResumes) {
    ASSERT_TRUE(run("LOADMUSIC 0 mus_a.it"));
    // An empty slot, an out-of-range slot and a missing slot number all halt the output just as
    // slot 0 does.
    for (const char* line : {"STOPMUSIC 0", "STOPMUSIC 99", "STOPMUSIC 1000", "STOPMUSIC"}) {
        ASSERT_TRUE(run("PLAYMUSIC 0 0 0 1"));
        ASSERT_FALSE(halted());
        EXPECT_TRUE(run(line));
        EXPECT_TRUE(halted()) << line;
    }
    // A last number of 0 turns looping off, and the output still starts.
    EXPECT_TRUE(run("PLAYMUSIC 0 2 5 0"));
    EXPECT_FALSE(halted()) << "PLAYMUSIC starts the output again after STOPMUSIC";
}

TEST_F(MusicCommandsTest, KillMusicFreesItsSlotAndHaltsMusicOfOtherSlots) {
    ASSERT_TRUE(run("LOADMUSIC 0 mus_a.it"));
    ASSERT_TRUE(run("LOADMUSIC 1 mus_b.it"));
    ASSERT_TRUE(run("PLAYMUSIC 0 0 0 1"));
    EXPECT_TRUE(run("KILLMUSIC 1"));
    EXPECT_FALSE(context.musicSlots.music[1]);
    EXPECT_TRUE(context.musicSlots.music[0]);
    EXPECT_TRUE(halted()) << "freeing slot 1 stops the output slot 0 plays through";
    EXPECT_TRUE(run("PLAYMUSIC 0 0 0 1"));
    EXPECT_FALSE(halted());
}

TEST_F(MusicCommandsTest, KillMusicOfAnEmptySlotDoesNothing) {
    ASSERT_TRUE(run("LOADMUSIC 0 mus_a.it"));
    ASSERT_TRUE(run("PLAYMUSIC 0 0 0 1"));
    // Slot 7 was never loaded.
    EXPECT_TRUE(run("KILLMUSIC 7"));
    EXPECT_FALSE(halted()) << "an empty slot has no music to free, so nothing stops";
    EXPECT_EQ(filledSlots(), 1u);
}

TEST_F(MusicCommandsTest, PlayMusicOfAnEmptySlotDoesNotStartTheOutput) {
    // Halting first means that any start of the output by PLAYMUSIC would show.
    ASSERT_TRUE(run("STOPMUSIC 0"));
    EXPECT_TRUE(run("PLAYMUSIC 3 0 0 1"));
    EXPECT_TRUE(halted());
}

TEST_F(MusicCommandsTest, SlotNumbersOutsideTheSlotsDoNothingAndSucceed) {
    ASSERT_TRUE(run("LOADMUSIC 0 mus_a.it"));
    ASSERT_TRUE(run("STOPMUSIC 0"));
    // Out-of-range, negative, huge hex, non-numeric and missing slot numbers, each expected to
    // succeed without touching any slot.
    const char* lines[] = {"LOADMUSIC 128 mus_a.it", "LOADMUSIC -1 mus_a.it", "LOADMUSIC 0x7fffffff mus_a.it",
                           "PLAYMUSIC 128 0 0 1",    "PLAYMUSIC -1 0 0 1",    "PLAYMUSIC x 0 0 1",
                           "KILLMUSIC 128",          "KILLMUSIC -128",        "KILLMUSIC"};
    for (const char* line : lines) {
        EXPECT_TRUE(run(line)) << line;
        // Slot 0 holds music, so a line that reached it through PLAYMUSIC would leave the output
        // running.
        EXPECT_TRUE(halted()) << line << " must not reach slot 0 or start the output";
    }
    EXPECT_EQ(filledSlots(), 1u);
    EXPECT_TRUE(context.musicSlots.music[0]);
}

TEST_F(MusicCommandsTest, OutOfRangeLoadStillFailsForAMissingFile) {
    // Slot 500 would be ignored, yet the missing file still makes the line fail.
    EXPECT_FALSE(run("LOADMUSIC 500 nothere.it"));
}

} // namespace
} // namespace ostrel

namespace ostrel {
namespace {

// PLAYMUSIC slot a b c: b is the order (low word), a the row (high word). Checked against the
// sound system told the same position directly, with a real module.
TEST(MusicCommandsPlayback, PlayMusicTakesTheOrderFromItsSecondNumberAndTheRowFromItsFirst) {
    // A real module from the sound fixtures, so that musicLoad returns a nonzero handle.
    const std::vector<std::uint8_t> song = test::writeMod(test::testSong());
    constexpr std::size_t kFrames = 2048;
    // Builds a whole new system for each call, so every render starts from the same state.
    const auto renderScript = [&](std::string_view playLine) {
        System system;
        EXPECT_TRUE(system.sound().init(SoundSystem::kNoSoundDevice, 44100));
        VFS vfs;
        std::vector<std::uint8_t> image;
        EXPECT_TRUE(tpf::writeImage({{"song.mod", song}}, image));
        EXPECT_TRUE(vfs.MountImage(std::move(image)));
        ControlFlags flags{0};
        SystemScriptHost host(system);
        ScriptContext context{&host, &vfs, &flags};
        EXPECT_TRUE(runScriptLine(context, "LOADMUSIC 0 song.mod", scriptCommands()));
        EXPECT_NE(context.musicSlots.music[0]->handle(), 0u);
        EXPECT_TRUE(runScriptLine(context, playLine, scriptCommands()));
        // Two floats per frame, 4096 in all for 2048 frames.
        std::vector<float> out(2 * kFrames);
        system.sound().mixer().render(out.data(), kFrames);
        return out;
    };
    const auto renderDirect = [&](std::uint32_t position) {
        SoundSystem sound;
        EXPECT_TRUE(sound.init(SoundSystem::kNoSoundDevice, 44100));
        const std::uint32_t music = sound.musicLoad(song);
        // Flags 0 means no loop, matching the script lines whose last number is 0.
        EXPECT_TRUE(sound.musicPlay(music, position, 0));
        std::vector<float> out(2 * kFrames);
        sound.mixer().render(out.data(), kFrames);
        return out;
    };
    EXPECT_EQ(renderScript("PLAYMUSIC 0 0 1 0"), renderDirect(1));        // order 1, row 0
    // 5u << 16 is 0x00050000, which puts row 5 in the high word with order 0 in the low word.
    EXPECT_EQ(renderScript("PLAYMUSIC 0 5 0 0"), renderDirect(5u << 16)); // order 0, row 5
    // Swapping the two numbers changes the sound, so the check cannot pass with the order and row
    // mixed up.
    EXPECT_NE(renderScript("PLAYMUSIC 0 5 0 0"), renderScript("PLAYMUSIC 0 0 5 0"));
}

} // namespace
} // namespace ostrel
