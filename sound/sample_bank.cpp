#include "sound/sample_bank.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {

// Longest sample accepted, in source frames: five minutes at 48 kHz. A forged header cannot make
// the decoder allocate without bound.
constexpr std::size_t kMaxSourceFrames = 5u * 60u * 48000u;
constexpr int kMaxVoicesPerSample = 65535;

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
    const sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    file->position = target;
    return file->position;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t available = std::max<sf_count_t>(0, size - file->position);
    const sf_count_t length = std::clamp<sf_count_t>(count, 0, available);
    if (length > 0)
        std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(length));
    file->position += length;
    return length;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Interleaved stereo of any channel count: mono is doubled, channels past the second dropped.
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
            stereo.push_back(channels > 1 ? chunk[i * channels + 1] : left);
        }
        if (stereo.size() / 2 > kMaxSourceFrames)
            return false;
    }
    return !stereo.empty();
}

std::size_t resampledFrames(std::size_t sourceFrames, int sourceRate, int outputRate) {
    const double ratio = static_cast<double>(sourceRate) / outputRate;
    return std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(sourceFrames) / ratio));
}

// Linear interpolation between neighbouring source frames; enough for short effect samples.
std::vector<float> resample(const std::vector<float>& source, int sourceRate, int outputRate) {
    const std::size_t sourceFrames = source.size() / 2;
    const double ratio = static_cast<double>(sourceRate) / outputRate;
    const std::size_t outputFrames = resampledFrames(sourceFrames, sourceRate, outputRate);
    std::vector<float> output(outputFrames * 2);
    for (std::size_t i = 0; i < outputFrames; ++i) {
        const double at = static_cast<double>(i) * ratio;
        const std::size_t index = std::min(static_cast<std::size_t>(at), sourceFrames - 1);
        const std::size_t nextIndex = std::min(index + 1, sourceFrames - 1);
        const auto fraction = static_cast<float>(at - static_cast<double>(index));
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const float a = source[index * 2 + channel];
            const float b = source[nextIndex * 2 + channel];
            output[i * 2 + channel] = a + (b - a) * fraction;
        }
    }
    return output;
}

} // namespace

std::unique_ptr<SampleBank> SampleBank::load(std::span<const std::uint8_t> bytes, int maxVoices,
                                             int sampleRate) {
    if (bytes.empty() || maxVoices < 1 || sampleRate < 1)
        return nullptr;
    std::vector<float> stereo;
    int sourceRate = 0;
    if (!decodeStereo(bytes, stereo, sourceRate))
        return nullptr;
    // The bound holds for the resampled copy too: a forged rate of a few hertz would make it
    // thousands of times longer than the file.
    if (sourceRate != sampleRate &&
        resampledFrames(stereo.size() / 2, sourceRate, sampleRate) > kMaxSourceFrames)
        return nullptr;
    auto bank = std::make_unique<SampleBank>();
    bank->frames_ = sourceRate == sampleRate ? std::move(stereo) : resample(stereo, sourceRate, sampleRate);
    bank->maxVoices_ = static_cast<std::size_t>(std::min(maxVoices, kMaxVoicesPerSample));
    bank->voices_.reserve(bank->maxVoices_);
    return bank;
}

bool SampleBank::play(int volume) {
    if (voices_.size() >= maxVoices_)
        return false;
    voices_.push_back(Voice{0, GainRamp(gainOfVolume(volume))});
    return true;
}

void SampleBank::setVolume(int volume, int sampleRate) {
    const int rampFrames = static_cast<int>(kVolumeRampSeconds * static_cast<float>(sampleRate));
    for (Voice& voice : voices_)
        voice.gain.setTarget(gainOfVolume(volume), rampFrames);
}

void SampleBank::mixInto(float* out, std::size_t frames) {
    const std::size_t length = this->frames();
    for (Voice& voice : voices_) {
        const std::size_t count = std::min(frames, length - voice.position);
        const float* source = frames_.data() + voice.position * 2;
        mixWithGain(out, source, count, voice.gain);
        voice.position += count;
    }
    std::erase_if(voices_, [length](const Voice& voice) { return voice.position >= length; });
}

void SampleBank::skip(std::size_t frames) {
    const std::size_t length = this->frames();
    for (Voice& voice : voices_) {
        const std::size_t count = std::min(frames, length - voice.position);
        voice.gain.advance(count);
        voice.position += count;
    }
    std::erase_if(voices_, [length](const Voice& voice) { return voice.position >= length; });
}

} // namespace ostrel
