/*
 * Opens a WAV file through libsndfile after checking that the path is a regular file, keeps it
 * only when it holds 16-bit PCM, and then hands out whole interleaved frames on each read. open
 * builds a WavReader around the libsndfile handle, and the destructor closes that handle. A read
 * that fails returns 0 like the end of the file does, and leaves the reason in error_ for the
 * caller to look up.
 */
#include "platform/wav_reader.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace ostrel {

std::unique_ptr<WavReader> WavReader::open(const std::string& path, std::string& error) {
    // Looked at before libsndfile opens it: a fifo would hold the open until some writer came.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "not a regular file";
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    // Channel counts below 1 and negative frame counts are refused, so the division in read and
    // the unsigned frame count stay meaningful.
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV ||
        (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16 || info.channels < 1 || info.frames < 0) {
        sf_close(file);
        error = "not a 16-bit PCM WAV file";
        return nullptr;
    }
    return std::make_unique<WavReader>(file, info.channels, info.samplerate,
                                       static_cast<std::uint64_t>(info.frames));
}

WavReader::~WavReader() {
    sf_close(static_cast<SNDFILE*>(file_));
}

std::size_t WavReader::read(std::span<std::int16_t> samples) {
    // Rounds down to whole frames, so a trailing partial frame in the span is left untouched: 7
    // samples over 2 channels reads at most 3 frames.
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels_));
    const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file_), samples.data(), frames);
    // sf_readf_short returns 0 both at the end and on failure; only sf_error tells them apart.
    if (got <= 0) {
        if (sf_error(static_cast<SNDFILE*>(file_)) != SF_ERR_NO_ERROR)
            error_ = sf_strerror(static_cast<SNDFILE*>(file_));
        return 0;
    }
    return static_cast<std::size_t>(got);
}

} // namespace ostrel
