// The music generator: the module writer's byte layout read back at the format's offsets, the
// show tune's shape against the show's time line, and the written files played by libopenmpt and
// by the engine's mixer.
#include "demo/recipes/generators.h"
#include "demo/recipes/music/tunes.h"
#include "demo/recipes/show_timing.h"
#include "gen/music/compose.h"
#include "gen/music/it_writer.h"
#include "sound/sound.h"
#include "tests/unit/temp_dir.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ostrel {
namespace {

using gen::music::ItCell;
using gen::music::ItModule;
using gen::music::ItPattern;
using gen::music::ItSample;
using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian 16-bit value; `bytes.at` throws rather than reading past the end, so a bad
// offset fails the test instead of reading stray memory.
std::uint32_t u16At(const Bytes& bytes, std::size_t at) {
    return bytes.at(at) | (bytes.at(at + 1) << 8);
}
// Joins two 16-bit halves, low half first: bytes 10 00 02 00 give 0x00020010.
std::uint32_t u32At(const Bytes& bytes, std::size_t at) {
    return u16At(bytes, at) | (u16At(bytes, at + 2) << 16);
}

// Offsets of the tables that follow the 192-byte header and the order list.
std::size_t sampleTableAt(const Bytes& bytes) {
    // Skips the 192-byte header, one byte per order (count at 0x20), and a 4-byte offset per entry
    // counted at 0x22. For `tinyModule` that is 192 + 4 + 4·0 = 196.
    return 192 + u16At(bytes, 0x20) + 4 * u16At(bytes, 0x22);
}
std::size_t patternTableAt(const Bytes& bytes) {
    // The pattern offsets follow one 4-byte sample offset per sample (count at 0x24): for
    // `tinyModule`, 196 + 4 = 200.
    return sampleTableAt(bytes) + 4 * u16At(bytes, 0x24);
}

// Unpacks one pattern as the format defines it (with mask bytes on every entry, as the writer does).
ItPattern unpack(const Bytes& bytes, std::size_t at, int channels) {
    // A packed pattern starts with its data length and row count; the packed data begins 8 bytes
    // in.
    const std::size_t length = u16At(bytes, at);
    ItPattern pattern(static_cast<int>(u16At(bytes, at + 2)), channels);
    std::size_t pos = at + 8;
    const std::size_t end = pos + length;
    int row = 0;
    // A zero channel byte closes a row. Reading stops at the end of the packed data or after the
    // last row, whichever comes first.
    while (pos < end && row < pattern.rows) {
        const int channelByte = bytes.at(pos++);
        if (channelByte == 0) {
            ++row;
            continue;
        }
        // The high bit says a new mask follows. Without it the mask is 0 and the entry sets
        // nothing, because this reader keeps no remembered mask.
        const int mask = (channelByte & 0x80) ? bytes.at(pos++) : 0;
        // Channels are stored plus one in the low six bits. Byte 0x81 gives (0x80) & 63 = channel
        // 0, and 0x82 gives channel 1.
        ItCell& cell = pattern.at(row, (channelByte - 1) & 63);
        if (mask & 1)
            cell.note = bytes.at(pos++);
        if (mask & 2)
            cell.sample = bytes.at(pos++);
        if (mask & 4)
            cell.volume = bytes.at(pos++);
        if (mask & 8) {
            cell.effect = bytes.at(pos++);
            cell.param = bytes.at(pos++);
        }
    }
    return pattern;
}

// Equal cell counts with equal row counts imply equal widths. Cells are then compared field by
// field in row-major order.
bool sameCells(const ItPattern& a, const ItPattern& b) {
    if (a.rows != b.rows || a.cells.size() != b.cells.size())
        return false;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const ItCell& x = a.cells[i];
        const ItCell& y = b.cells[i];
        if (x.note != y.note || x.sample != y.sample || x.volume != y.volume || x.effect != y.effect ||
            x.param != y.param)
            return false;
    }
    return true;
}

// Small enough to read back by hand, yet it covers a looped 16-bit sample, a volume, an effect, a
// note cut, an empty pattern and an order list that repeats a pattern.
ItModule tinyModule() {
    ItModule module;
    module.name = "tiny";
    module.speed = 5;
    module.tempo = 140;
    module.channelPan = {16, 48};
    ItSample sample;
    sample.name = "ramp";
    for (int i = 0; i < 100; ++i)
        sample.pcm.push_back(static_cast<std::int16_t>(i * 300 - 15000));
    sample.c5Speed = 11025;
    sample.loop = true;
    sample.loopBegin = 20;
    sample.loopEnd = 100;
    module.samples = {sample};
    ItPattern pattern(32, 2);
    // Fields go in the order note, sample, volume, effect, param, matching the mask bits 1, 2, 4
    // and 8 in `unpack`.
    pattern.at(0, 0) = {60, 1, 64, 0, 0};
    pattern.at(5, 1) = {72, 1, gen::music::kNoVolume, gen::music::effectOf('D'), 0xF2};
    pattern.at(31, 0) = {gen::music::kNoteCut, 0, gen::music::kNoVolume, 0, 0};
    module.patterns = {pattern, ItPattern(16, 2)};
    module.orders = {1, 0, 1};
    return module;
}

TEST(ItWriter, HeaderSampleAndPatternsReadBackAtTheirOffsets) {
    const ItModule module = tinyModule();
    const Bytes bytes = gen::music::writeIt(module);
    ASSERT_GT(bytes.size(), 192u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "IMPM");
    // The order list also counts the 255 end marker, so three orders are stored as 4.
    EXPECT_EQ(u16At(bytes, 0x20), 4u) << "three orders and the end marker";
    EXPECT_EQ(u16At(bytes, 0x22), 0u);
    EXPECT_EQ(u16At(bytes, 0x24), 1u);
    EXPECT_EQ(u16At(bytes, 0x26), 2u);
    EXPECT_EQ(u16At(bytes, 0x2C) & 0x04, 0u) << "sample mode";
    EXPECT_EQ(bytes[0x32], 5);
    EXPECT_EQ(bytes[0x33], 140);
    EXPECT_EQ(bytes[0x40], 16);
    EXPECT_EQ(bytes[0x41], 48);
    EXPECT_GE(bytes[0x42], 128) << "unused channels are disabled";
    // The order bytes sit right after the header: 1, 0, 1, then the 255 end marker.
    EXPECT_EQ(Bytes(bytes.begin() + 192, bytes.begin() + 196), (Bytes{1, 0, 1, 255}));

    // The first 4-byte entry of the sample table is the absolute offset of the sample header.
    const std::size_t sampleAt = u32At(bytes, sampleTableAt(bytes));
    EXPECT_EQ(std::string(bytes.begin() + sampleAt, bytes.begin() + sampleAt + 4), "IMPS");
    EXPECT_EQ(bytes.at(sampleAt + 0x12), 0x01 | 0x02 | 0x10) << "data present, 16-bit, looped";
    EXPECT_EQ(bytes.at(sampleAt + 0x2E) & 1, 1) << "signed";
    EXPECT_EQ(u32At(bytes, sampleAt + 0x30), 100u);
    EXPECT_EQ(u32At(bytes, sampleAt + 0x34), 20u);
    EXPECT_EQ(u32At(bytes, sampleAt + 0x38), 100u);
    EXPECT_EQ(u32At(bytes, sampleAt + 0x3C), 11025u);
    const std::size_t dataAt = u32At(bytes, sampleAt + 0x48);
    // 100 signed 16-bit values make 200 bytes, so the data must end exactly at the file's end.
    ASSERT_EQ(dataAt + 200, bytes.size()) << "the sample data closes the file";
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<std::int16_t>(u16At(bytes, dataAt + 2 * i)), module.samples[0].pcm[i]) << i;

    // Each pattern is found through its table entry and unpacked with the module's two channels.
    for (std::size_t p = 0; p < module.patterns.size(); ++p) {
        const ItPattern back = unpack(bytes, u32At(bytes, patternTableAt(bytes) + 4 * p), 2);
        EXPECT_TRUE(sameCells(back, module.patterns[p])) << "pattern " << p;
    }
}

TEST(ItWriter, RefusesModulesTheFormatCannotHold) {
    struct Case {
        const char* what;
        void (*spoil)(ItModule&);
    };
    const Case cases[] = {
        {"note above B-9", [](ItModule& m) { m.patterns[0].at(1, 0).note = 120; }},
        {"missing sample", [](ItModule& m) { m.patterns[0].at(1, 0).sample = 2; }},
        {"volume above 64", [](ItModule& m) { m.patterns[0].at(1, 0).volume = 65; }},
        {"loop past the data", [](ItModule& m) { m.samples[0].loopEnd = 101; }},
        {"order of a missing pattern", [](ItModule& m) { m.orders.push_back(2); }},
        {"pattern narrower than the module", [](ItModule& m) { m.patterns[1] = ItPattern(16, 1); }},
    };
    // The unspoiled module must pass first, so each case shows that its one change alone causes
    // the refusal.
    ASSERT_EQ(gen::music::checkModule(tinyModule()), "");
    // A refused module gives a non-empty reason from `checkModule` and an empty byte vector from
    // `writeIt`.
    for (const Case& c : cases) {
        ItModule module = tinyModule();
        c.spoil(module);
        EXPECT_NE(gen::music::checkModule(module), "") << c.what;
        EXPECT_TRUE(gen::music::writeIt(module).empty()) << c.what;
    }
}

TEST(MusicCompose, NoteNamesCountFromMiddleC) {
    using gen::music::noteNamed;
    // Octaves are 12 apart with C4 at 60. So C0 is 12, G#0 is 12 + 8 = 20, and Bb3 is 48 + 10 =
    // 58.
    EXPECT_EQ(noteNamed("C4"), 60);
    EXPECT_EQ(noteNamed("A4"), 69);
    EXPECT_EQ(noteNamed("C#5"), 73);
    EXPECT_EQ(noteNamed("Bb3"), 58);
    EXPECT_EQ(noteNamed("G#0"), 20);
    // The rejected names are: no name, no octave, no octave after a sharp, an unknown letter,
    // lower case, a two-digit octave, and a negative octave.
    for (const char* bad : {"", "C", "C#", "H4", "c4", "C44", "A-1"})
        EXPECT_EQ(noteNamed(bad), gen::music::kNoNote) << bad;
}

// If the file cannot be opened this gives no bytes, and the fixture's size checks then fail.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double durationSeconds(const Bytes& bytes) {
    std::ostringstream log;
    // libopenmpt's load messages go to a local stream that is thrown away.
    openmpt::module module(bytes.data(), bytes.size(), log);
    return module.get_duration_seconds();
}

class WrittenMusic : public ::testing::Test {
  protected:
    // Each test gets all three tunes written afresh into its own temporary folder.
    void SetUp() override {
        ASSERT_TRUE(gen::writeMusic(dir_.path()));
        show_ = readFile(dir_.path() / "mus_ostrel.it");
        loading_ = readFile(dir_.path() / "mus_ostrelload.it");
        musicBox_ = readFile(dir_.path() / "mus_musicbox.it");
        // Every file must be longer than the 192-byte header, so that the header offsets read
        // later lie inside it.
        ASSERT_GT(show_.size(), 192u);
        ASSERT_GT(loading_.size(), 192u);
        ASSERT_GT(musicBox_.size(), 192u);
    }

    test::TempDir dir_;
    Bytes show_;
    Bytes loading_;
    Bytes musicBox_;
};

TEST_F(WrittenMusic, ShowTuneFollowsTheShowsTimeLine) {
    EXPECT_EQ(show_[0x32], gen::kTuneSpeed);
    EXPECT_EQ(show_[0x33], gen::kTuneTempo);
    ASSERT_EQ(u16At(show_, 0x20), static_cast<std::uint32_t>(gen::kTuneOrders + 1));
    EXPECT_EQ(show_.at(192 + gen::kTuneOrders), 255) << "the song ends after its last section";
    for (int order = 0; order < gen::kTuneOrders; ++order) {
        // Each order byte names a pattern, which must be below the pattern count at 0x26.
        const int pattern = show_.at(192 + static_cast<std::size_t>(order));
        ASSERT_LT(pattern, static_cast<int>(u16At(show_, 0x26)));
        const std::size_t at = u32At(show_, patternTableAt(show_) + 4 * static_cast<std::size_t>(pattern));
        EXPECT_EQ(u16At(show_, at + 2), static_cast<std::uint32_t>(gen::kRowsPerPattern))
            << "order " << order;
    }
    const double showSeconds = durationSeconds(show_);
    // With every order one full pattern, the tune lasts orders × pattern length, within 10 ms.
    EXPECT_NEAR(showSeconds, gen::kTuneOrders * gen::kPatternMilliseconds / 1000.0, 0.01);
    // The show lasts as long as its tune, and must hold an audience between two and a half and three
    // and a half minutes with the loading screen.
    EXPECT_GE(showSeconds, 150.0);
    EXPECT_LE(showSeconds, 195.0);
    const double loadingSeconds = durationSeconds(loading_);
    EXPECT_GE(loadingSeconds, 20.0);
    EXPECT_LE(loadingSeconds, 40.0);
}

TEST_F(WrittenMusic, WritingAgainGivesTheSameBytes) {
    test::TempDir again;
    ASSERT_TRUE(gen::writeMusic(again.path()));
    EXPECT_EQ(readFile(again.path() / "mus_ostrel.it"), show_);
    EXPECT_EQ(readFile(again.path() / "mus_ostrelload.it"), loading_);
    EXPECT_EQ(readFile(again.path() / "mus_musicbox.it"), musicBox_);
}

// The breakdown as its scene plays it: the show tune from the breakdown's order turned down to 60 and the
// music box at 88 (the scene's keyed volumes), started together. The box lasts exactly the breakdown's two
// patterns, is heard under the tune, and the two together stay below -1 dBFS.
TEST_F(WrittenMusic, MusicBoxOverTheBreakdownIsAudibleAndBelowMinusOneDecibel) {
    // The box must end just as the breakdown's two patterns do.
    EXPECT_NEAR(durationSeconds(musicBox_), 2 * gen::kPatternMilliseconds / 1000.0, 0.01);
    constexpr int kRate = 44100;
    // Each render uses a fresh sound system with no device and pulls the mix in blocks of 1024
    // frames.
    const auto render = [&](bool withTune) {
        SoundSystem sound;
        EXPECT_TRUE(sound.init(SoundSystem::kNoSoundDevice, kRate));
        if (withTune) {
            const std::uint32_t tune = sound.musicLoad(show_);
            EXPECT_TRUE(sound.musicPlay(tune, gen::kBreakdownOrder, 0));
            sound.channelSetVolume(tune, 60);
        }
        const std::uint32_t box = sound.musicLoad(musicBox_);
        EXPECT_TRUE(sound.musicPlay(box, 0, 0));
        sound.channelSetVolume(box, 88);
        // Size in floats: two patterns in milliseconds × 44100 / 1000 frames, times 2 for
        // interleaved stereo.
        std::vector<float> out(static_cast<std::size_t>(2 * gen::kPatternMilliseconds * kRate / 1000 * 2));
        // `done` counts frames, so the write position is `done` · 2 floats and the last block is
        // cut to what remains.
        for (std::size_t done = 0; done < out.size() / 2; done += 1024)
            sound.mixer().render(out.data() + done * 2, std::min<std::size_t>(1024, out.size() / 2 - done));
        return out;
    };
    const std::vector<float> box = render(false);
    double energy = 0.0;
    for (float value : box)
        energy += static_cast<double>(value) * value;
    // The RMS of the box alone must exceed 0.02, so the box is not merely below the clipping limit
    // but can actually be heard.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(box.size())), 0.02) << "the music box alone";
    float peak = 0.0f;
    for (float value : render(true))
        peak = std::max(peak, std::abs(value));
    // 0.891 is just under 10^(-1/20) ≈ 0.8913, the amplitude of -1 dBFS.
    EXPECT_LT(peak, 0.891f) << "the breakdown with the music box";
}

TEST_F(WrittenMusic, TunesPlayThroughTheMixerAudiblyAndBelowFullScale) {
    constexpr int kRate = 44100;
    struct Case {
        const char* what;
        const Bytes* tune;
        std::uint32_t order;
    };
    // The quiet start of both tunes, and the show tune's climax, its loudest section.
    const Case cases[] = {
        {"show intro", &show_, 0}, {"show climax", &show_, gen::kClimaxOrder}, {"loading", &loading_, 0}};
    // Each case starts a new sound system, so nothing carries over from the last tune.
    for (const Case& c : cases) {
        SoundSystem sound;
        ASSERT_TRUE(sound.init(SoundSystem::kNoSoundDevice, kRate));
        const std::uint32_t music = sound.musicLoad(*c.tune);
        ASSERT_NE(music, 0u) << c.what;
        ASSERT_TRUE(sound.musicPlay(music, c.order, 0)) << c.what;
        // Four seconds of interleaved stereo at 44100 frames per second.
        std::vector<float> out(4 * kRate * 2);
        for (std::size_t done = 0; done < out.size() / 2; done += 1024)
            sound.mixer().render(out.data() + done * 2, std::min<std::size_t>(1024, out.size() / 2 - done));
        float peak = 0.0f;
        double energy = 0.0;
        for (float value : out) {
            peak = std::max(peak, std::abs(value));
            energy += static_cast<double>(value) * value;
        }
        // An RMS above 0.01 shows the section sounds, and a peak below 1.0 shows it never reaches
        // full scale.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(out.size())), 0.01) << c.what;
        EXPECT_LT(peak, 1.0f) << c.what;
    }
}

TEST(WriteMusic, FailsIntoAMissingFolder) {
    test::TempDir dir;
    // The folder is two levels below a missing one, so writing fails and no parent folder is made
    // for it.
    EXPECT_FALSE(gen::writeMusic(dir.path() / "no" / "such" / "folder"));
}

} // namespace
} // namespace ostrel
