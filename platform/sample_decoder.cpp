/*
 * Decodes a sound file held in memory into interleaved stereo floats, using libsndfile's virtual
 * I/O. The callbacks treat a MemoryFile as a read-only file: a span plus a cursor that seek moves
 * and read advances. decodeStereo opens it, reads fixed-size chunks and folds every frame to two
 * channels.
 */
#include "platform/sample_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace ostrel {

namespace {

struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = size;
    // SEEK_SET keeps base 0. A target outside 0..size fails and leaves the cursor where it was;
    // with size 100, SEEK_END and offset -10, the cursor moves to 90.
    const sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    file->position = target;
    return file->position;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    // A cursor at or past the end leaves nothing to copy, and a negative count copies nothing.
    const sf_count_t available = std::max<sf_count_t>(0, size - file->position);
    const sf_count_t length = std::clamp<sf_count_t>(count, 0, available);
    if (length > 0)
        std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(length));
    file->position += length;
    return length;
}

// Writes are refused by reporting no bytes written.
sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

bool decodeStereo(std::span<const std::uint8_t> bytes, std::vector<float>& stereo, int& sourceRate) {
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file || info.channels < 1 || info.samplerate < 1)
        return false;
    sourceRate = info.samplerate;
    const auto channels = static_cast<std::size_t>(info.channels);
    // A fixed number of values a read, however many channels the header claims: a chunk of frames
    // of a thousand channels would fill megabytes for a file of a few bytes.
    constexpr std::size_t kChunkValues = 8192;
    // Two channels give 4096 frames a chunk. More than 8192 channels would give 0, so at least one
    // frame is read.
    const std::size_t chunkFrames = std::max<std::size_t>(1, kChunkValues / channels);
    std::vector<float> chunk(chunkFrames * channels);
    stereo.clear();
    for (;;) {
        const sf_count_t read =
            sf_readf_float(file.get(), chunk.data(), static_cast<sf_count_t>(chunkFrames));
        if (read <= 0)
            break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(read); ++i) {
            const float left = chunk[i * channels];
            stereo.push_back(left);
            // A mono frame is copied to both sides, and channels after the second are dropped.
            stereo.push_back(channels > 1 ? chunk[i * channels + 1] : left);
        }
        // Checked after each chunk, so the vector can pass the limit by up to one chunk before
        // decoding is given up.
        if (stereo.size() / 2 > kMaxSampleFrames)
            return false;
    }
    return !stereo.empty();
}

} // namespace ostrel
