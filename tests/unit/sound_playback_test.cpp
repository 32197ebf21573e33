// Music and sample playback rendered offline through the mixer, checked against libopenmpt's own
// rendering of the same module.
#include "sound/sound.h"
#include "tests/unit/sound_fixtures.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>

namespace ostrel {
namespace {

// Both the mixer and libopenmpt's reference rendering run at this rate, so frame i of one buffer
// lines up with frame i of the other.
constexpr int kRate = 44100;
constexpr std::size_t kChunk = 1024; // frames per render call, as the device would pull them
// One step of 16-bit output is the tolerance throughout: the mixer may differ from the reference
// by at most one 16-bit quantum per sample.
constexpr float kLsb16 = 1.0f / 32768.0f;

using Frames = std::vector<float>; // interleaved stereo

// Packs a position as these tests pass it to musicPlay: order in the low 16 bits, row in the high
// 16 bits. For example, order 1, row 4 gives 0x00040001. Nothing is masked, so an order above
// 65535 would spill into the row bits.
std::uint32_t positionOf(int order, int row) {
    return static_cast<std::uint32_t>(order) | (static_cast<std::uint32_t>(row) << 16);
}

// Pulls frames stereo frames from the mixer in kChunk pieces, with a shorter last piece. For
// example, 22050 frames make 21 full chunks and one of 546, so the mixer sees the same call sizes
// as renderDirect.
Frames renderMixer(SoundSystem& sound, std::size_t frames) {
    Frames out(frames * 2);
    for (std::size_t done = 0; done < frames; done += kChunk)
        sound.mixer().render(out.data() + done * 2, std::min(kChunk, frames - done));
    return out;
}

// The module as libopenmpt plays it on its own, from order/row, chunk by chunk like the mixer.
Frames renderDirect(const std::vector<std::uint8_t>& bytes, std::size_t frames, int order = 0, int row = 0,
                    int repeat = 0) {
    // libopenmpt writes its load messages to this stream instead of std::clog; it is local, so
    // they are dropped with it.
    std::ostringstream log;
    openmpt::module module(bytes.data(), bytes.size(), log);
    // In libopenmpt, 0 plays the song once and -1 repeats it forever; the looped tests pass -1.
    module.set_repeat_count(repeat);
    // The seek must come before the first read so the rendering starts at order/row rather than at
    // the song's start.
    module.set_position_order_row(order, row);
    Frames out(frames * 2, 0.0f);
    for (std::size_t done = 0; done < frames; done += kChunk)
        module.read_interleaved_stereo(kRate, std::min(kChunk, frames - done), out.data() + done * 2);
    return out;
}

// Largest absolute value on either channel over frames [fromFrame, toFrame), cut off at the
// buffer's end. The default toFrame reaches the end, and an empty range gives 0.
float peak(const Frames& frames, std::size_t fromFrame = 0, std::size_t toFrame = SIZE_MAX) {
    float result = 0.0f;
    for (std::size_t i = fromFrame * 2; i < std::min(toFrame * 2, frames.size()); ++i)
        result = std::max(result, std::abs(frames[i]));
    return result;
}

// Largest difference between a and gain * b over frames [fromFrame, end).
float maxDifference(const Frames& a, const Frames& b, float gain = 1.0f, std::size_t fromFrame = 0) {
    // Runs over both channels, up to the shorter of the two buffers.
    float result = 0.0f;
    for (std::size_t i = fromFrame * 2; i < std::min(a.size(), b.size()); ++i)
        result = std::max(result, std::abs(a[i] - gain * b[i]));
    return result;
}

// Each test gets a fresh SoundSystem opened without a device at kRate, so nothing plays unless a
// test pulls it through mixer().render. song_ holds the fixture module's bytes, which both the
// mixer and renderDirect use.
class SoundPlaybackTest : public ::testing::Test {
  protected:
    // An ASSERT in SetUp ends the test before its body when init fails.
    void SetUp() override { ASSERT_TRUE(sound_.init(SoundSystem::kNoSoundDevice, kRate)); }

    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void. A failed load still returns 0, and the calls that follow are expected to fail on it.
    std::uint32_t loadSong() {
        const std::uint32_t music = sound_.musicLoad(song_);
        EXPECT_NE(music, 0u);
        return music;
    }

    SoundSystem sound_;
    const std::vector<std::uint8_t> song_ = test::writeMod(test::testSong());
};

// Half a second at the default volume must match libopenmpt within one 16-bit step.
TEST_F(SoundPlaybackTest, FullVolumeModuleRendersAsLibopenmptDoes) {
    const std::uint32_t music = loadSong();
    ASSERT_TRUE(sound_.musicPlay(music, 0, 0));
    const Frames mixed = renderMixer(sound_, kRate / 2);
    const Frames direct = renderDirect(song_, kRate / 2);
    EXPECT_GT(peak(direct), 0.05f) << "the fixture must be audible for the comparison to mean anything";
    EXPECT_LE(maxDifference(mixed, direct), kLsb16);
}

TEST_F(SoundPlaybackTest, VolumeScalesTheModuleLinearlyAfterTheRamp) {
    struct Case {
        int volume;
        float gain;
    };
    // The 250 and -5 cases expect out-of-range volumes to act as 100 and 0. Each case loads and
    // frees its own handle, so cases do not leak voices into each other.
    for (const Case c :
         {Case{100, 1.0f}, Case{50, 0.5f}, Case{25, 0.25f}, Case{0, 0.0f}, Case{250, 1.0f}, Case{-5, 0.0f}}) {
        SCOPED_TRACE(c.volume);
        const std::uint32_t music = loadSong();
        ASSERT_TRUE(sound_.musicPlay(music, 0, 0));
        sound_.channelSetVolume(music, c.volume);
        const Frames mixed = renderMixer(sound_, kRate / 4);
        const Frames direct = renderDirect(song_, kRate / 4);
        // The ramp lasts a few milliseconds; from 20 ms on the gain must be exact.
        EXPECT_LE(maxDifference(mixed, direct, c.gain, kRate / 50), kLsb16);
        sound_.musicFree(music);
    }
}

// A constant mono level of 16384 is 0.5 at volume 100. out[510] is the left channel of frame 255,
// the last frame of the first render, where the level has settled.
TEST_F(SoundPlaybackTest, VolumeChangesGlideWithoutAStep) {
    const std::uint32_t sample = sound_.sampleLoad(test::constantWav(kRate, 16384), 1);
    ASSERT_NE(sample, 0u);
    ASSERT_TRUE(sound_.samplePlay(sample, 100));
    Frames out = renderMixer(sound_, 256);
    ASSERT_NEAR(out[510], 0.5f, 1e-4f);
    sound_.channelSetVolume(sample, 0);
    out = renderMixer(sound_, kRate / 10);
    // The first step is measured from the old level 0.5, so a jump at the very first frame of the
    // new render also counts.
    float largestStep = 0.5f - out[0];
    // Only even indexes, the left channel, are compared, so each step is between neighbouring
    // frames of one channel.
    for (std::size_t i = 2; i < out.size(); i += 2)
        largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
    EXPECT_LT(largestStep, 0.01f) << "a jump this large clicks";
    EXPECT_GT(out[0], 0.4f) << "the glide starts near the old level";
    EXPECT_EQ(peak(out, kRate / 50), 0.0f) << "and reaches the new one within milliseconds";
}

// Four chunks play, four are rendered while stopped, then four more play. Joining the two playing
// stretches must equal eight uninterrupted chunks of the reference, which holds only if the
// stopped stretch did not move the music on.
TEST_F(SoundPlaybackTest, StopThenStartResumesWhereItStopped) {
    const std::uint32_t music = loadSong();
    ASSERT_TRUE(sound_.musicPlay(music, 0, 0));
    const Frames before = renderMixer(sound_, 4 * kChunk);
    sound_.stop();
    EXPECT_EQ(peak(renderMixer(sound_, 4 * kChunk)), 0.0f) << "stopped output is silent";
    ASSERT_TRUE(sound_.start());
    const Frames after = renderMixer(sound_, 4 * kChunk);

    Frames joined = before;
    joined.insert(joined.end(), after.begin(), after.end());
    const Frames direct = renderDirect(song_, 8 * kChunk);
    // The resumed half must be audible, or the comparison after the restart would pass on silence.
    EXPECT_GT(peak(direct, 4 * kChunk), 0.05f);
    EXPECT_LE(maxDifference(joined, direct), kLsb16);
}

// The two raw flag values are expected to act as 0 and kLoop respectively.
TEST_F(SoundPlaybackTest, LoopFlagRepeatsTheSongAndItsAbsenceEndsIt) {
    // The fixture song lasts 2 patterns x 16 rows at 50 rows a second: 0.64 s (libopenmpt lets the
    // last notes ring for a further tenth of a second).
    const std::size_t songEnd = kRate * 64 / 100;
    struct Case {
        std::uint32_t flags;
        bool soundsAfterEnd;
    };
    for (const Case c :
         {Case{0, false}, Case{SoundSystem::kLoop, true}, Case{0x12, false}, Case{0x16, true}}) {
        SCOPED_TRACE(c.flags);
        const std::uint32_t music = loadSong();
        ASSERT_TRUE(sound_.musicPlay(music, 0, c.flags));
        const Frames out = renderMixer(sound_, 2 * kRate);
        // Up to 50 ms before the end (frame 26019 of the 28224) the song must still be sounding in
        // every case.
        EXPECT_GT(peak(out, 0, songEnd - kRate / 20), 0.05f);
        // From 0.25 s past the end (frame 39249), well beyond the tenth of a second of ringing
        // (4410 frames), an unlooped song must be silent.
        const float late = peak(out, songEnd + kRate / 4);
        if (c.soundsAfterEnd) {
            EXPECT_GT(late, 0.05f);
        } else {
            EXPECT_EQ(late, 0.0f);
        }
        sound_.musicFree(music);
    }
}

// Two seconds cover about three passes of the 0.64 s song, so each wrap is compared sample by
// sample with libopenmpt repeating forever (-1).
TEST_F(SoundPlaybackTest, LoopedSongRestartsFromItsBeginning) {
    const std::uint32_t music = loadSong();
    ASSERT_TRUE(sound_.musicPlay(music, 0, SoundSystem::kLoop));
    const Frames mixed = renderMixer(sound_, 2 * kRate);
    EXPECT_LE(maxDifference(mixed, renderDirect(song_, 2 * kRate, 0, 0, -1)), kLsb16);
}

TEST_F(SoundPlaybackTest, PositionSelectsOrderInTheLowHalfAndRowInTheHigh) {
    struct Case {
        int order;
        int row;
    };
    // (0, 0) is the reference. Every other position must differ from it by more than 0.01, so a
    // musicPlay that ignored the position would fail.
    const Frames fromStart = renderDirect(song_, kRate / 10);
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 5}, Case{1, 4}, Case{0, 12}}) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " row " << c.row);
        const std::uint32_t music = loadSong();
        ASSERT_TRUE(sound_.musicPlay(music, positionOf(c.order, c.row), 0));
        const Frames mixed = renderMixer(sound_, kRate / 10);
        const Frames direct = renderDirect(song_, kRate / 10, c.order, c.row);
        EXPECT_LE(maxDifference(mixed, direct), kLsb16);
        if (c.order != 0 || c.row != 0) {
            EXPECT_GT(maxDifference(direct, fromStart), 0.01f) << "the position must make a difference";
        }
        sound_.musicFree(music);
    }
}

// Two handles load the same bytes, and the second starts at order 1. The expected output is the
// sum of the two reference renderings. The tolerance is two 16-bit steps because each stream may
// be off by one.
TEST_F(SoundPlaybackTest, SeveralModulesPlayAtOnceAndSum) {
    const std::uint32_t first = loadSong();
    const std::uint32_t second = loadSong();
    ASSERT_NE(first, second);
    ASSERT_TRUE(sound_.musicPlay(first, 0, 0));
    ASSERT_TRUE(sound_.musicPlay(second, positionOf(1, 0), 0));
    const Frames mixed = renderMixer(sound_, kRate / 10);
    Frames expected = renderDirect(song_, kRate / 10);
    const Frames other = renderDirect(song_, kRate / 10, 1, 0);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] += other[i];
    EXPECT_LE(maxDifference(mixed, expected), 2 * kLsb16);

    sound_.musicFree(first);
    // Freeing one handle must leave the other one loaded.
    EXPECT_EQ(sound_.mixer().musicCount(), 1u);
}

TEST_F(SoundPlaybackTest, FreedMusicFallsSilent) {
    const std::uint32_t music = loadSong();
    // Looped, so the music is still sounding when it is freed; the next chunk must already be
    // silent.
    ASSERT_TRUE(sound_.musicPlay(music, 0, SoundSystem::kLoop));
    EXPECT_GT(peak(renderMixer(sound_, kChunk)), 0.0f);
    sound_.musicFree(music);
    EXPECT_EQ(peak(renderMixer(sound_, kChunk)), 0.0f);
    EXPECT_FALSE(sound_.musicPlay(music, 0, 0)) << "a freed handle is gone";
}

// Every voice of the fixture adds 1000 / 32768 at volume 100.
constexpr std::int16_t kVoiceLevel = 1000;
// About 0.0305 per voice; sixteen voices sum to about 0.488, below full scale.
constexpr float kVoiceGain = kVoiceLevel / 32768.0f;

// The 16 passed at load caps how many voices of this sample sound at once. out[0] is the left
// channel of the first frame and out[2 * kChunk - 1] the right channel of the last, so the sum
// must hold across the whole chunk.
TEST_F(SoundPlaybackTest, SixteenVoicesSumAndTheSeventeenthIsRefused) {
    const std::uint32_t sample = sound_.sampleLoad(test::constantWav(kRate, kVoiceLevel), 16);
    ASSERT_NE(sample, 0u);
    for (int voice = 0; voice < 16; ++voice)
        ASSERT_TRUE(sound_.samplePlay(sample, 100)) << voice;
    EXPECT_FALSE(sound_.samplePlay(sample, 100)) << "every voice is busy";
    EXPECT_EQ(sound_.mixer().activeVoices(sample), 16u);
    const Frames out = renderMixer(sound_, kChunk);
    EXPECT_NEAR(out[0], 16 * kVoiceGain, 1e-5f);
    EXPECT_NEAR(out[2 * kChunk - 1], 16 * kVoiceGain, 1e-5f);

    // Stopping by the sample handle is expected to end all sixteen of its voices at once.
    sound_.channelStop(sample);
    EXPECT_EQ(sound_.mixer().activeVoices(sample), 0u);
    EXPECT_EQ(peak(renderMixer(sound_, kChunk)), 0.0f);
    EXPECT_TRUE(sound_.samplePlay(sample, 100)) << "stopped voices are free again";
}

// A 2000-frame sample is rendered for 4000 frames. out[2 * 1999 + 1] is the right channel of the
// sample's last frame, and from frame 2000 on the output must be silent. Each case loads and frees
// its own handle.
TEST_F(SoundPlaybackTest, SampleVoicePlaysOnceAtItsVolume) {
    struct Case {
        int volume;
        float level;
    };
    for (const Case c : {Case{100, kVoiceGain}, Case{50, kVoiceGain / 2}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.volume);
        const std::uint32_t sample = sound_.sampleLoad(test::constantWav(2000, kVoiceLevel), 4);
        ASSERT_TRUE(sound_.samplePlay(sample, c.volume));
        const Frames out = renderMixer(sound_, 4000);
        EXPECT_NEAR(out[0], c.level, 1e-6f);
        EXPECT_NEAR(out[2 * 1999 + 1], c.level, 1e-6f);
        EXPECT_EQ(peak(out, 2000), 0.0f) << "no loop: the voice ends with the sample";
        EXPECT_EQ(sound_.mixer().activeVoices(sample), 0u);
        sound_.sampleFree(sample);
    }
}

TEST_F(SoundPlaybackTest, SampleAtAnotherRateIsResampledToTheOutput) {
    // 1000 frames at 22050 Hz must play as 2000 frames at 44100 Hz. Frame 1990 is still at the
    // level, and from frame 2001 there is silence, allowing one frame at the resampled edge.
    const std::uint32_t sample = sound_.sampleLoad(test::constantWav(1000, kVoiceLevel, kRate / 2), 1);
    ASSERT_TRUE(sound_.samplePlay(sample, 100));
    const Frames out = renderMixer(sound_, 3000);
    EXPECT_NEAR(out[2 * 1990], kVoiceGain, 1e-6f) << "1000 frames at half the rate last 2000";
    EXPECT_EQ(peak(out, 2001), 0.0f);
}

TEST_F(SoundPlaybackTest, StopHaltsSamplesWithoutLosingTheirPlace) {
    // A 2048-frame sample is half played, stopped for 4096 frames, then started. The 1024 frames
    // left must follow, ending at frame 1023 of the new render (left channel at out[2 * kChunk -
    // 2]).
    const std::uint32_t sample = sound_.sampleLoad(test::constantWav(2 * kChunk, kVoiceLevel), 1);
    ASSERT_TRUE(sound_.samplePlay(sample, 100));
    renderMixer(sound_, kChunk);
    sound_.stop();
    EXPECT_EQ(peak(renderMixer(sound_, 4 * kChunk)), 0.0f);
    sound_.start();
    const Frames out = renderMixer(sound_, 2 * kChunk);
    EXPECT_NEAR(out[2 * kChunk - 2], kVoiceGain, 1e-6f) << "the second half of the sample is left";
    EXPECT_EQ(peak(out, kChunk), 0.0f);
}

TEST_F(SoundPlaybackTest, HandleZeroAndUnknownHandlesDoNothing) {
    const std::uint32_t music = loadSong();
    ASSERT_TRUE(sound_.musicPlay(music, 0, 0));
    // Handle 0 and an arbitrary unknown value must each be refused or ignored by every call. The
    // reference comparison afterwards shows the playing music was left as it was.
    for (const std::uint32_t handle : {0u, 0xDEADBEEFu}) {
        SCOPED_TRACE(handle);
        EXPECT_FALSE(sound_.musicPlay(handle, 0, 0));
        EXPECT_FALSE(sound_.samplePlay(handle, 100));
        sound_.channelSetVolume(handle, 0);
        sound_.channelStop(handle);
        sound_.musicFree(handle);
        sound_.sampleFree(handle);
    }
    EXPECT_EQ(sound_.mixer().musicCount(), 1u);
    EXPECT_LE(maxDifference(renderMixer(sound_, kRate / 10), renderDirect(song_, kRate / 10)), kLsb16)
        << "the playing music was not touched";
}

TEST_F(SoundPlaybackTest, RejectedModulesGiveHandleZero) {
    // The fixture's header is 1084 bytes: 20 for the title, 31 x 30 for the sample headers, 2, 128
    // orders and a 4-byte tag. Cutting at 600 bytes ends inside the sample headers.
    std::vector<std::uint8_t> truncatedHeader(song_.begin(), song_.begin() + 600);
    const std::vector<std::vector<std::uint8_t>> cases = {
        {}, test::bytesOfText("this is not a module"), truncatedHeader, test::constantWav(100, 5)};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(sound_.musicLoad(bytes), 0u);
    }
    EXPECT_EQ(sound_.mixer().musicCount(), 0u);
}

TEST_F(SoundPlaybackTest, RejectedSamplesGiveHandleZero) {
    const std::vector<std::uint8_t> wav = test::constantWav(100, 5);
    struct Case {
        std::vector<std::uint8_t> bytes;
        int maxVoices;
    };
    // The cases are: empty, text, 20 bytes of a WAV, a WAV of no frames, a good WAV with 0 or
    // negative voices, and a WAV whose resampled length would exceed five minutes (13.23 million
    // frames at 44100 Hz).
    const std::vector<Case> cases = {
        {{}, 16},
        {test::bytesOfText("this is not a sample"), 16},
        {std::vector<std::uint8_t>(wav.begin(), wav.begin() + 20), 16},
        {test::constantWav(0, 0), 16},
        {wav, 0},
        {wav, -3},
        // Found by fuzzing: at 1 Hz, resampled to the output's rate, these 1000 frames would need
        // 44 million, beyond the five minutes a sample may last.
        {test::constantWav(1000, 5, 1), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, " << c.maxVoices << " voices");
        EXPECT_EQ(sound_.sampleLoad(c.bytes, c.maxVoices), 0u);
    }
    EXPECT_EQ(sound_.mixer().sampleCount(), 0u);
    // The good WAV loads with one voice, so the rejections above came from each case, not from the
    // file.
    EXPECT_NE(sound_.sampleLoad(wav, 1), 0u) << "the same file with a voice loads";
}

// An empty buffer also counts as finite.
bool allFinite(const Frames& frames) {
    return std::all_of(frames.begin(), frames.end(), [](float value) { return std::isfinite(value); });
}

// Damaged files either load and play something finite or are rejected; neither may crash.
TEST_F(SoundPlaybackTest, DamagedFilesAreRejectedOrPlaySafely) {
    // A fixed linear congruential seed makes every run damage the same bytes. Each round XORs 8
    // bytes of copies of the module and the WAV, then cuts up to 699 bytes off the module and up
    // to 59 off the WAV.
    const std::vector<std::uint8_t> wav = test::constantWav(500, kVoiceLevel);
    std::uint32_t state = 2024;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> song = song_;
        std::vector<std::uint8_t> sample = wav;
        for (int flip = 0; flip < 8; ++flip) {
            state = state * 1103515245u + 12345u;
            // ORing in 1 keeps the XOR mask nonzero, so each flip really changes its byte.
            song[(state >> 8) % song.size()] ^= static_cast<std::uint8_t>(state >> 24 | 1);
            sample[(state >> 4) % sample.size()] ^= static_cast<std::uint8_t>(state >> 16 | 1);
        }
        // The module is 3260 bytes (1084 header, 2048 pattern bytes, 128 sample bytes), so cutting
        // at most 699 never empties it.
        song.resize(song.size() - (state % 700));
        sample.resize(sample.size() - (state % 60));
        // Either load may fail and give 0; the play and free calls that follow then get handle 0,
        // which earlier tests show does nothing.
        const std::uint32_t music = sound_.musicLoad(song);
        const std::uint32_t voice = sound_.sampleLoad(sample, 2);
        // Orders 0 to 2 and rows 0 to 69 are drawn, so out-of-range orders and rows also reach
        // musicPlay.
        sound_.musicPlay(music, positionOf(static_cast<int>(state % 3), static_cast<int>(state % 70)),
                         SoundSystem::kLoop);
        sound_.samplePlay(voice, 100);
        EXPECT_TRUE(allFinite(renderMixer(sound_, kRate / 20)));
        sound_.musicFree(music);
        sound_.sampleFree(voice);
    }
    // Every round freed what it loaded, so nothing may stay behind.
    EXPECT_EQ(sound_.mixer().musicCount() + sound_.mixer().sampleCount(), 0u);
}

TEST_F(SoundPlaybackTest, FreeReleasesEverything) {
    const std::uint32_t music = loadSong();
    const std::uint32_t sample = sound_.sampleLoad(test::constantWav(kRate, kVoiceLevel), 2);
    ASSERT_TRUE(sound_.musicPlay(music, 0, SoundSystem::kLoop));
    ASSERT_TRUE(sound_.samplePlay(sample, 100));
    // free() is expected to release every music and sample, to make their handles unknown, and to
    // leave the mixer rendering silence.
    sound_.free();
    EXPECT_EQ(sound_.mixer().musicCount(), 0u);
    EXPECT_EQ(sound_.mixer().sampleCount(), 0u);
    EXPECT_FALSE(sound_.musicPlay(music, 0, 0));
    EXPECT_EQ(peak(renderMixer(sound_, kChunk)), 0.0f);
}

// A seek in the player: nothing is heard while the output is held, and on release each music stands
// where the show time that passed would have taken it, looped over its end or ended, at the volume
// sent meanwhile with no glide from the old one. The fixture's patterns last 0.32 s (16 rows at 50
// rows a second).
TEST_F(SoundPlaybackTest, HeldOutputIsSilentAndReleasedMusicStandsWhereTheTimePassedTakesIt) {
    struct Case {
        const char* what;
        double seconds;
        std::uint32_t flags;
        bool haltedMeanwhile;
        int volume; // sent after the hold's first step
        int order;  // where the music should stand after the release; -1: ended
    };
    // 0.96 s is three patterns: the unlooped song (0.64 s) has ended, and the looped one has
    // wrapped and reached order 1. Halting before the hold is expected to stop held time from
    // moving the music, so it stays at order 0.
    const Case cases[] = {
        {"one pattern on", 0.32, 0, false, 100, 1},
        {"one pattern on, the volume lowered", 0.32, 0, false, 40, 1},
        {"past the end, looped", 0.96, SoundSystem::kLoop, false, 70, 1},
        {"past the end, not looped", 0.96, 0, false, 100, -1},
        {"halted output does not move", 0.32, 0, true, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t music = loadSong();
        ASSERT_TRUE(sound_.musicPlay(music, 0, c.flags));
        sound_.holdForSeek();
        if (c.haltedMeanwhile)
            sound_.stop();
        // In frame-sized steps, as the seek presents them.
        for (double done = 0.0; done + 1e-9 < c.seconds; done += 1.0 / 30.0) {
            // Steps of 1/30 s, the last one shorter. For example, 0.32 s gives 9 full steps and
            // one of 0.02 s. The 1e-9 keeps rounding from adding a near-zero extra step. The
            // volume is sent after the first step has advanced.
            sound_.advanceHeld(std::min(1.0 / 30.0, c.seconds - done));
            if (done == 0.0 && c.volume != 100)
                sound_.channelSetVolume(music, c.volume);
        }
        // Rendering while still held must give silence.
        EXPECT_EQ(peak(renderMixer(sound_, 4 * kChunk)), 0.0f) << "nothing is heard while held";
        sound_.releaseSeekHold();
        if (c.haltedMeanwhile)
            sound_.start();
        const Frames heard = renderMixer(sound_, kRate / 10);
        if (c.order < 0) {
            EXPECT_EQ(peak(heard), 0.0f);
        } else {
            const Frames expected = renderDirect(song_, kRate / 10, c.order, 0);
            // The reference starts at the order's first row and is scaled by the volume. Matching
            // from the first frame means the level sent while held applies at once, with no glide.
            EXPECT_LE(maxDifference(heard, expected, static_cast<float>(c.volume) / 100.0f), kLsb16);
        }
        sound_.musicFree(music);
    }
}

// What a script does to the samples frame by frame, for a show that is seeked and one that is not.
struct SampleCue {
    // Key plays the sample at volume, Stop and Volume act on all its voices by the sample handle,
    // and Halt and Start stop and start the whole output.
    enum What { Key, Stop, Volume, Halt, Start };
    // Index of the show frame, at 30 frames a second, in which the cue runs.
    int frame;
    What what;
    // Read only by Key and Volume.
    int volume = 100;
};

// Frames [seekTo, seekTo + 10) of a show at 30 frames a second whose frames do cues: each frame's
// cues, then its 1/30 s of sound, as a capture mixes them. With held set the frames before seekTo
// are the player's seek: held, moved on unheard, released at seekTo after its cues.
Frames soundOfShow(const std::vector<SampleCue>& cues, int seekTo, bool held) {
    // Each call uses its own SoundSystem, so the played-through and seeked runs share no state.
    SoundSystem sound;
    EXPECT_TRUE(sound.init(SoundSystem::kNoSoundDevice, kRate));
    // A rising level, so every offset into it sounds different: 0.6 s long.
    std::vector<std::int16_t> rising(26460);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<std::int16_t>(i + 1);
    // Two voices at most, so a third Key while both sound is refused.
    const std::uint32_t sample = sound.sampleLoad(test::writeWav(rising, 1, kRate), 2);
    EXPECT_NE(sample, 0u);
    // 1470 frames of sound per show frame.
    constexpr std::size_t kFrameSamples = kRate / 30;
    Frames out;
    if (held)
        sound.holdForSeek();
    for (int frame = 0; frame < seekTo + 10; ++frame) {
        for (const SampleCue& cue : cues) {
            if (cue.frame != frame)
                continue;
            switch (cue.what) {
            case SampleCue::Key:
                sound.samplePlay(sample, cue.volume);
                break;
            case SampleCue::Stop:
                sound.channelStop(sample);
                break;
            case SampleCue::Volume:
                sound.channelSetVolume(sample, cue.volume);
                break;
            case SampleCue::Halt:
                sound.stop();
                break;
            case SampleCue::Start:
                sound.start();
                break;
            }
        }
        // While held, frames before seekTo move the sound on unheard and render nothing.
        if (held && frame < seekTo) {
            sound.advanceHeld(1.0 / 30.0);
            continue;
        }
        // The release comes after the seek frame's cues, so a Key at frame 40 is done while still
        // held.
        if (frame == seekTo)
            sound.releaseSeekHold();
        Frames part(kFrameSamples * 2);
        // Without a hold, frames before seekTo are still rendered so the voices advance, but only
        // frames from seekTo on are kept.
        sound.mixer().render(part.data(), kFrameSamples);
        if (frame >= seekTo)
            out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// After a seek to frame 40 the samples sound as they do at frame 40 of the show played through:
// one keyed before it plays on from the offset it has reached, at the volume sent to it since.
TEST(HeldSamplesTest, AfterTheSeekTheSamplesSoundAsInTheShowPlayedThrough) {
    using Cue = SampleCue;
    // A sample keyed at frame 5 lasts 0.6 s, or 18 frames, so it is over by frame 23. In the
    // halted case the voice keyed at 25 is expected to sound after Start at 38.
    const struct {
        const char* what;
        std::vector<Cue> cues;
        bool sounds; // at frame 40 of the show played through
    } cases[] = {
        {"keyed shortly before", {{35, Cue::Key}}, true},
        {"keyed at the seek's frame", {{40, Cue::Key, 60}}, true},
        {"two voices keyed apart", {{20, Cue::Key, 50}, {38, Cue::Key}}, true},
        {"a third key while both voices sound is refused",
         {{30, Cue::Key}, {32, Cue::Key}, {34, Cue::Key}},
         true},
        {"keyed, then its volume lowered", {{30, Cue::Key}, {39, Cue::Volume, 30}}, true},
        {"over before the seek's frame", {{5, Cue::Key}}, false},
        {"keyed, then stopped", {{30, Cue::Key}, {36, Cue::Stop}}, false},
        {"keyed while the output is halted", {{20, Cue::Halt}, {25, Cue::Key}, {38, Cue::Start}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Frames playedThrough = soundOfShow(c.cues, 40, false);
        const Frames seeked = soundOfShow(c.cues, 40, true);
        // Checks that the case's sounds flag agrees with the played-through run, so an all-silent
        // pair cannot pass unnoticed.
        EXPECT_EQ(peak(playedThrough) > 0.0f, c.sounds);
        ASSERT_EQ(seeked.size(), playedThrough.size());
        // Exact equality: after the seek, samples must sound identical to the played-through show,
        // not merely close.
        EXPECT_EQ(maxDifference(seeked, playedThrough), 0.0f);
    }
}

} // namespace
} // namespace ostrel
