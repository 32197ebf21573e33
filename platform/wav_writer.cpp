/*
 * Writes 16-bit PCM WAV through libsndfile's virtual I/O, whose callbacks send every byte to a
 * WavSink: either a file descriptor or a growing byte vector with its own position. The factories
 * build a WavWriter around a sink and open it, write appends whole frames after checking the
 * 32-bit WAV size limit, and close lets libsndfile finish the header before the descriptor is
 * closed. Errors stick: the first reason, taken from the errno a callback kept or from libsndfile,
 * stays in error_, and later writes do nothing. wavBytes runs the in-memory path from start to
 * finish.
 */
#include "platform/wav_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {

// Where libsndfile's writes land: a file descriptor, or memory when fd is -1. The first failed
// call's errno is kept, since libsndfile reports only that something went short.
struct WavSink {
    int fd = -1;
    std::vector<std::uint8_t> memory;
    sf_count_t position = 0;
    int error = 0;
};

namespace {

// user is the pointer handed to sf_open_virtual, which is the writer's WavSink.
WavSink& sinkOf(void* user) {
    return *static_cast<WavSink*>(user);
}

// For memory the length is the vector's size and not the position, so a seek past the end with no
// write after it does not change it.
sf_count_t sinkLength(void* user) {
    WavSink& sink = sinkOf(user);
    if (sink.fd < 0)
        return static_cast<sf_count_t>(sink.memory.size());
    struct stat status {};
    if (::fstat(sink.fd, &status) != 0) {
        sink.error = errno;
        return -1;
    }
    return status.st_size;
}

// In memory only a negative target fails; a seek past the end is allowed. Example: with 44 bytes
// held, SEEK_END with offset -4 gives position 40.
sf_count_t sinkSeek(sf_count_t offset, int whence, void* user) {
    WavSink& sink = sinkOf(user);
    if (sink.fd >= 0) {
        const off_t position = ::lseek(sink.fd, offset, whence);
        if (position < 0)
            sink.error = errno;
        return position;
    }
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = sink.position;
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(sink.memory.size());
    if (base + offset < 0)
        return -1;
    sink.position = base + offset;
    return sink.position;
}

sf_count_t sinkRead(void* destination, sf_count_t count, void* user) {
    WavSink& sink = sinkOf(user);
    if (sink.fd >= 0) {
        ssize_t result;
        // Retries when interrupted; any other failure keeps errno and reports 0 bytes back to
        // libsndfile.
        while ((result = ::read(sink.fd, destination, static_cast<std::size_t>(count))) < 0 &&
               errno == EINTR) {
        }
        if (result < 0)
            sink.error = errno;
        return std::max<sf_count_t>(result, 0);
    }
    // Copies stop at the vector's end: at position 40 of 44 bytes, asking for 10 copies 4. A
    // position past the end leaves 0 available.
    const sf_count_t available =
        std::max<sf_count_t>(0, static_cast<sf_count_t>(sink.memory.size()) - sink.position);
    const sf_count_t length = std::clamp<sf_count_t>(count, 0, available);
    if (length > 0)
        std::memcpy(destination, sink.memory.data() + sink.position, static_cast<std::size_t>(length));
    sink.position += length;
    return length;
}

sf_count_t sinkWrite(const void* source, sf_count_t count, void* user) {
    WavSink& sink = sinkOf(user);
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    if (sink.fd >= 0) {
        sf_count_t done = 0;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a zero
        // return is recorded as EIO so a short write never looks like success.
        while (done < count) {
            const ssize_t result = ::write(sink.fd, bytes + done, static_cast<std::size_t>(count - done));
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0) {
                sink.error = result < 0 ? errno : EIO;
                break;
            }
            done += result;
        }
        return done;
    }
    // resize value-initialises new bytes, so a gap left by an earlier seek past the end reads as
    // zeros.
    const auto end = static_cast<std::size_t>(sink.position + count);
    if (sink.memory.size() < end)
        sink.memory.resize(end);
    std::copy_n(bytes, count, sink.memory.begin() + sink.position);
    sink.position += count;
    return count;
}

sf_count_t sinkTell(void* user) {
    WavSink& sink = sinkOf(user);
    if (sink.fd < 0)
        return sink.position;
    const off_t position = ::lseek(sink.fd, 0, SEEK_CUR);
    if (position < 0)
        sink.error = errno;
    return position;
}

SNDFILE* sndfileOf(void* file) {
    return static_cast<SNDFILE*>(file);
}

} // namespace

// Clamping before scaling makes out-of-range values saturate instead of wrapping: 1.0 gives 32767
// and -1.0 gives -32767.
std::int16_t toPcm16(float sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

WavWriter::WavWriter(Key, std::unique_ptr<WavSink> sink, int channels)
    : sink_(std::move(sink)), channels_(channels) {}

WavWriter::~WavWriter() {
    close();
}

// When opening fails, the errno a callback recorded is preferred over libsndfile's own message.
bool WavWriter::open(int rate) {
    SF_VIRTUAL_IO io{sinkLength, sinkSeek, sinkRead, sinkWrite, sinkTell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels_;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open_virtual(&io, SFM_WRITE, &info, sink_.get());
    if (file_ == nullptr)
        return fail(sink_->error != 0 ? std::strerror(sink_->error) : sf_strerror(nullptr));
    return true;
}

std::unique_ptr<WavWriter> WavWriter::create(const std::string& path, int channels, int rate,
                                             std::string& error) {
    // O_EXCL makes the open fail when path exists, and 0666 is reduced by the umask; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<WavWriter> writer = onDescriptor(fd, channels, rate, error);
    // A failed writer has already closed fd in its destructor, so only the name is left to remove.
    if (!writer)
        ::unlink(path.c_str());
    return writer;
}

std::unique_ptr<WavWriter> WavWriter::onDescriptor(int fd, int channels, int rate, std::string& error) {
    auto sink = std::make_unique<WavSink>();
    sink->fd = fd;
    // Key can only be built inside WavWriter, so make_unique reaches the public constructor here
    // while outside code cannot.
    auto writer = std::make_unique<WavWriter>(Key{}, std::move(sink), channels);
    if (!writer->open(rate)) {
        error = writer->error();
        return nullptr;
    }
    return writer;
}

std::unique_ptr<WavWriter> WavWriter::inMemory(int channels, int rate) {
    auto writer = std::make_unique<WavWriter>(Key{}, std::make_unique<WavSink>(), channels);
    writer->open(rate);
    return writer;
}

// Only the first reason is kept; false is always returned so callers can write return fail(...).
bool WavWriter::fail(std::string reason) {
    if (error_.empty())
        error_ = std::move(reason);
    return false;
}

bool WavWriter::write(std::span<const std::int16_t> samples) {
    if (file_ == nullptr)
        return fail("the file is closed");
    // Once any failure is recorded, later writes are refused without touching the file.
    if (!error_.empty())
        return false;
    // Example: 5 samples on 2 channels count as 2 frames and 4 samples are written; the partial
    // frame is dropped.
    const std::uint64_t frames = samples.size() / static_cast<std::size_t>(channels_);
    // Checks the running total, so for stereo the limit is kMaxWavDataBytes / 4 frames across all
    // writes.
    if (!wavHolds(frames_ + frames, channels_))
        return fail("a WAV file holds at most 4 GiB of sound");
    const auto count = static_cast<sf_count_t>(frames * static_cast<std::size_t>(channels_));
    const sf_count_t written = sf_write_short(sndfileOf(file_), samples.data(), count);
    // frames_ counts what was really written even on a short write, so frames() matches the file
    // after a failure.
    frames_ +=
        static_cast<std::uint64_t>(std::max<sf_count_t>(written, 0)) / static_cast<std::uint64_t>(channels_);
    if (written != count)
        return fail(sink_->error != 0 ? std::strerror(sink_->error) : sf_strerror(sndfileOf(file_)));
    return true;
}

// The destructor calls this again; by then file_ is null and fd is -1, so a second call only
// reports error_.
bool WavWriter::close() {
    if (file_ != nullptr) {
        const int result = sf_close(sndfileOf(file_));
        file_ = nullptr;
        // The sink's errno comes first, since sf_close's code says only that its last writes or
        // seeks fell short.
        if (sink_->error != 0)
            fail(std::strerror(sink_->error));
        else if (result != 0)
            fail(sf_error_number(result));
    }
    if (sink_->fd >= 0) {
        if (::close(sink_->fd) != 0)
            fail(std::strerror(errno));
        sink_->fd = -1;
    }
    return error_.empty();
}

// Holds data only for in-memory writers, and the header sizes are right only after close.
const std::vector<std::uint8_t>& WavWriter::bytes() const {
    return sink_->memory;
}

// Closing before copying out makes sure the header sizes are written into the bytes.
std::vector<std::uint8_t> wavBytes(std::span<const std::int16_t> samples, int channels, int rate) {
    std::unique_ptr<WavWriter> writer = WavWriter::inMemory(channels, rate);
    writer->write(samples);
    writer->close();
    return writer->bytes();
}

} // namespace ostrel
