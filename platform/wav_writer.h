// 16-bit PCM WAV files written through libsndfile as the sound comes, to a file or to memory: the
// sizes in the header are patched when the writer closes, so no caller has to hold a whole sound to
// learn its length first. Plain WAV counts its bytes in 32 bits; a writer takes what fits and
// refuses the rest rather than write a header that lies.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// The most sample bytes one WAV file holds: the RIFF size, these plus the 36 header bytes after the
// size field, must fit in 32 bits.
constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 36;

// True when frames frames of 16-bit samples in channels channels (1 or more) fit in one WAV file.
constexpr bool wavHolds(std::uint64_t frames, int channels) {
    return frames <= kMaxWavDataBytes / (2 * static_cast<std::uint64_t>(channels));
}

// A mixer sample in -1..1 as a 16-bit one, clipped as an output device clips it.
std::int16_t toPcm16(float sample);

struct WavSink;

class WavWriter {
  public:
    // A new file at path, refused when path exists; its mode is the one the umask gives. Null with
    // the reason in error.
    static std::unique_ptr<WavWriter> create(const std::string& path, int channels, int rate,
                                             std::string& error);
    // Writes to fd, which must be writable and seekable; the writer closes it.
    static std::unique_ptr<WavWriter> onDescriptor(int fd, int channels, int rate, std::string& error);
    // Collects the file in memory; bytes() has it once closed.
    static std::unique_ptr<WavWriter> inMemory(int channels, int rate);

    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends interleaved samples, whole frames. False, with error() saying why, on a failed write
    // or when the file would pass what a WAV file holds; nothing more is written after that.
    bool write(std::span<const std::int16_t> samples);
    // Patches the header and closes the file. False, with error() saying why, when anything
    // written so far failed.
    bool close();

    const std::string& error() const { return error_; }
    std::uint64_t frames() const { return frames_; }
    const std::vector<std::uint8_t>& bytes() const;

  private:
    // Only the factories above make writers.
    struct Key {
        explicit Key() = default;
    };

  public:
    WavWriter(Key, std::unique_ptr<WavSink> sink, int channels);

  private:
    bool open(int rate);
    bool fail(std::string reason);

    std::unique_ptr<WavSink> sink_;
    void* file_ = nullptr; // SNDFILE, kept out of this header
    int channels_;
    std::uint64_t frames_ = 0;
    std::string error_;
};

// A whole sound as the bytes of a WAV file: what generators and fixtures store.
std::vector<std::uint8_t> wavBytes(std::span<const std::int16_t> samples, int channels, int rate);

} // namespace ostrel
