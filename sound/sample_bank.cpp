/*
 * Holds one sample decoded to interleaved float stereo at the output rate, resampled linearly when
 * the file's rate differs, and a bounded list of voices, each a read position and its own gain
 * ramp. load builds the buffer and the voice limit; play appends voices; mixInto or skip moves
 * every voice on and drops those that reached the end.
 */
#include "sound/sample_bank.h"

#include "platform/sample_decoder.h"

#include <algorithm>

namespace ostrel {

namespace {

constexpr int kMaxVoicesPerSample = 65535;

// Output frames are source frames divided by sourceRate/outputRate, at least one: 1000 frames at
// 22050 Hz for 44100 Hz give ratio 0.5 and 2000 frames.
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
        // Both neighbours are clamped to the last source frame, so the tail repeats it rather than
        // reading past the end; this needs at least one source frame.
        const std::size_t index = std::min(static_cast<std::size_t>(at), sourceFrames - 1);
        const std::size_t nextIndex = std::min(index + 1, sourceFrames - 1);
        // At i 3 and ratio 0.5, at is 1.5: index 1, fraction 0.5, halfway between frames 1 and 2.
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
        resampledFrames(stereo.size() / 2, sourceRate, sampleRate) > kMaxSampleFrames)
        return nullptr;
    auto bank = std::make_unique<SampleBank>();
    // At equal rates the decoded buffer is moved in, not copied.
    bank->frames_ = sourceRate == sampleRate ? std::move(stereo) : resample(stereo, sourceRate, sampleRate);
    bank->maxVoices_ = static_cast<std::size_t>(std::min(maxVoices, kMaxVoicesPerSample));
    bank->voices_.reserve(bank->maxVoices_);
    return bank;
}

bool SampleBank::play(int volume) {
    if (voices_.size() >= maxVoices_)
        return false;
    // A new voice starts at frame 0 already at its volume, with no ramp up.
    voices_.push_back(Voice{0, GainRamp(gainOfVolume(volume))});
    return true;
}

void SampleBank::setVolume(int volume, int sampleRate) {
    // The glide length is in output frames; every voice gets the same target.
    const int rampFrames = static_cast<int>(kVolumeRampSeconds * static_cast<float>(sampleRate));
    for (Voice& voice : voices_)
        voice.gain.setTarget(gainOfVolume(volume), rampFrames);
}

void SampleBank::mixInto(float* out, std::size_t frames) {
    const std::size_t length = this->frames();
    for (Voice& voice : voices_) {
        // A voice's position never passes length, so the subtraction cannot wrap; the last block
        // may be shorter than frames.
        const std::size_t count = std::min(frames, length - voice.position);
        const float* source = frames_.data() + voice.position * 2;
        mixWithGain(out, source, count, voice.gain);
        voice.position += count;
    }
    // Voices are dropped after the loop, since erasing inside it would break the iteration.
    std::erase_if(voices_, [length](const Voice& voice) { return voice.position >= length; });
}

void SampleBank::skip(std::size_t frames) {
    const std::size_t length = this->frames();
    for (Voice& voice : voices_) {
        const std::size_t count = std::min(frames, length - voice.position);
        // The gain moves on by the same frames, so a glide ends where mixing would have ended it.
        voice.gain.advance(count);
        voice.position += count;
    }
    std::erase_if(voices_, [length](const Voice& voice) { return voice.position >= length; });
}

} // namespace ostrel
