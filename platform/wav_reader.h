// 16-bit PCM WAV files read back through libsndfile a block at a time: what join needs to put the
// exact samples of capture segments one after the other. Anything but 16-bit PCM in a WAV is
// refused, as its samples could not be carried over unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ostrel {

class WavReader {
  public:
    // Null with the reason in error.
    static std::unique_ptr<WavReader> open(const std::string& path, std::string& error);
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    std::uint64_t frames() const { return frames_; }

    // Fills samples (whole frames, interleaved) with the next frames; the number read, 0 at the end
    // or on a read error (error() then says why).
    std::size_t read(std::span<std::int16_t> samples);
    const std::string& error() const { return error_; }

    WavReader(void* file, int channels, int rate, std::uint64_t frames)
        : file_(file), channels_(channels), rate_(rate), frames_(frames) {}

  private:
    void* file_; // SNDFILE, kept out of this header
    int channels_;
    int rate_;
    std::uint64_t frames_;
    std::string error_;
};

} // namespace ostrel
