// The WAV writer: the plain 44-byte header with the sizes of what was written, the same bytes to a
// file as to memory however the sound is cut, file modes from the umask, write failures reported,
// and the 4 GiB a WAV file can count.
#include "platform/wav_writer.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace ostrel {
namespace {

// Reads four bytes starting at at as a little-endian unsigned value, the byte order of every WAV
// size field; bytes 16, 0, 0, 0 give 16. The caller keeps at + 3 inside bytes, since nothing here
// checks it.
std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// Returns 32 bits so it compares directly with unsigned literals; casting the result to
// std::int16_t turns the two bytes back into a signed sample, so 0x8000 reads as -32768.
std::uint32_t u16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

// Copies length bytes as characters, for comparing the chunk tags.
std::string textAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t length) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + length)};
}

// Distinct values, negative ones too, so a swapped or shifted sample shows.
std::vector<std::int16_t> ramp(std::size_t count) {
    // Steps of 397 modulo 65536, shifted down by 32768: sample 0 is -32768, 1 is -32371, 2 is
    // -31974. As 397 is odd, no value repeats within 65536 samples.
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<int>(i * 397 % 65536) - 32768);
    return samples;
}

TEST(WavWriterTest, WritesThePlainHeaderAndTheSamplesInOrder) {
    struct Case {
        int channels;
        int rate;
        std::size_t frames;
    };
    // 4410 stereo frames, an odd count of mono frames, and no frames at all, which must still give
    // the 44-byte header with a data size of 0 and a RIFF size of 36.
    for (const Case& c : std::vector<Case>{{2, 44100, 1470 * 3}, {1, 22050, 1001}, {2, 48000, 0}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate << " Hz, " << c.frames);
        const std::vector<std::int16_t> samples = ramp(c.frames * static_cast<std::size_t>(c.channels));
        const std::vector<std::uint8_t> bytes = wavBytes(samples, c.channels, c.rate);
        const std::size_t dataBytes = samples.size() * 2;
        ASSERT_EQ(bytes.size(), 44 + dataBytes);
        EXPECT_EQ(textAt(bytes, 0, 4), "RIFF");
        // The RIFF size counts everything after its own 8 bytes: the other 36 header bytes plus
        // the data.
        EXPECT_EQ(u32At(bytes, 4), 36 + dataBytes);
        EXPECT_EQ(textAt(bytes, 8, 8), "WAVEfmt ");
        EXPECT_EQ(u32At(bytes, 16), 16u);
        EXPECT_EQ(u16At(bytes, 20), 1u) << "integer PCM";
        EXPECT_EQ(u16At(bytes, 22), static_cast<std::uint32_t>(c.channels));
        EXPECT_EQ(u32At(bytes, 24), static_cast<std::uint32_t>(c.rate));
        // Bytes per second: at 44100 Hz stereo, 44100 * 2 * 2 = 176400.
        EXPECT_EQ(u32At(bytes, 28), static_cast<std::uint32_t>(c.rate * c.channels * 2));
        // Block align is the bytes in one frame, 4 for stereo and 2 for mono.
        EXPECT_EQ(u16At(bytes, 32), static_cast<std::uint32_t>(c.channels * 2));
        EXPECT_EQ(u16At(bytes, 34), 16u);
        EXPECT_EQ(textAt(bytes, 36, 4), "data");
        EXPECT_EQ(u32At(bytes, 40), dataBytes);
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(static_cast<std::int16_t>(u16At(bytes, 44 + 2 * i)), samples[i]) << "sample " << i;
    }
}

TEST(WavWriterTest, AFileWrittenPieceByPieceHoldsWhatMemoryHolds) {
    // Fixing the umask makes the mode checked below the same whatever the caller's umask; the old
    // value is put back at the end.
    const mode_t previous = ::umask(022);
    test::TempDir folder;
    const std::string path = folder.file("sound.wav");
    const std::vector<std::int16_t> samples = ramp(2 * 5000);
    std::string error;
    std::unique_ptr<WavWriter> writer = WavWriter::create(path, 2, 44100, error);
    ASSERT_TRUE(writer) << error;
    // Pieces of uneven length, as frames of a capture at a rate that does not divide 44100.
    for (std::size_t at = 0, piece = 1; at < samples.size(); at += piece * 2, piece = piece * 7 % 1500 + 1)
        ASSERT_TRUE(writer->write(std::span(samples).subspan(at, std::min(piece * 2, samples.size() - at))));
    // 10000 samples over 2 channels are 5000 frames.
    EXPECT_EQ(writer->frames(), 5000u);
    ASSERT_TRUE(writer->close()) << writer->error();

    const std::string written = test::readText(path);
    const std::vector<std::uint8_t> expected = wavBytes(samples, 2, 44100);
    // The whole file, sizes in the header included, must equal the bytes from memory, so close
    // must have written the final sizes.
    EXPECT_TRUE(std::vector<std::uint8_t>(written.begin(), written.end()) == expected);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "the mode the umask gives";

    EXPECT_FALSE(WavWriter::create(path, 2, 44100, error)) << "an existing file is never overwritten";
    EXPECT_EQ(test::readText(path), written);
    ::umask(previous);
}

TEST(WavWriterTest, AFullDiskIsReported) {
    // Every write to /dev/full fails with ENOSPC.
    const int fd = ::open("/dev/full", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string error;
    std::unique_ptr<WavWriter> writer = WavWriter::onDescriptor(fd, 2, 44100, error);
    const std::vector<std::int16_t> samples = ramp(2 * 1470);
    // The failure can show at write or only at close, so the test asks just that one of them
    // fails; when create itself failed, the reason is taken from error.
    const bool wrote = writer && writer->write(samples);
    const bool closed = writer && writer->close();
    EXPECT_FALSE(wrote && closed);
    const std::string reason = writer ? writer->error() : error;
    EXPECT_NE(reason.find("No space left"), std::string::npos) << reason;
}

TEST(WavWriterTest, HoldsWhatA32BitSizeCanCount) {
    // 36 + data bytes is the RIFF size: it must fit in 32 bits, in whole frames.
    const std::uint64_t stereoFrames = (0xFFFFFFFFull - 36) / 4;
    EXPECT_TRUE(wavHolds(stereoFrames, 2));
    EXPECT_FALSE(wavHolds(stereoFrames + 1, 2));
    EXPECT_LE(36 + stereoFrames * 4, 0xFFFFFFFFull);
    // A mono frame is 2 bytes. Two frames more, 4 bytes, pass the limit, but a single extra frame
    // would still fit at 4294967294, so the test adds 2.
    EXPECT_TRUE(wavHolds(stereoFrames * 2, 1));
    EXPECT_FALSE(wavHolds(stereoFrames * 2 + 2, 1));
    // Six hours and three quarters at 44100 Hz stereo, and no second more.
    EXPECT_TRUE(wavHolds(44100ull * (6 * 3600 + 45 * 60), 2));
    EXPECT_FALSE(wavHolds(44100ull * (6 * 3600 + 46 * 60), 2));
}

TEST(WavWriterTest, SamplesAreRoundedAndClippedAsADeviceWould) {
    struct Case {
        float sample;
        std::int16_t expected;
    };
    // Scaling by 32767: 0.5 gives 16383.5, rounded to 16384. -1.0 gives -32767, not -32768, and
    // 1.5 and -7.0 clip to ±32767.
    for (const Case& c : std::vector<Case>{{0.0f, 0},
                                           {0.5f, 16384},
                                           {-0.5f, -16384},
                                           {1.0f, 32767},
                                           {-1.0f, -32767},
                                           {1.5f, 32767},
                                           {-7.0f, -32767}}) {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(toPcm16(c.sample), c.expected);
    }
}

} // namespace
} // namespace ostrel
