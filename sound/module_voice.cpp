#include "sound/module_voice.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

ModuleVoice::ModuleVoice() = default;
ModuleVoice::~ModuleVoice() = default;

std::unique_ptr<ModuleVoice> ModuleVoice::load(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<ModuleDecoder> module = ModuleDecoder::open(bytes);
    if (!module)
        return nullptr;
    std::unique_ptr<ModuleVoice> voice(new ModuleVoice());
    voice->module_ = std::move(module);
    return voice;
}

void ModuleVoice::play(int order, int row, bool loop) {
    module_->setRepeat(loop);
    module_->setPosition(order, row);
    playing_ = true;
    loop_ = loop;
    pendingSkip_ = 0.0;
}

void ModuleVoice::skip(double seconds, std::size_t frames) {
    if (!playing_ || seconds <= 0.0)
        return;
    pendingSkip_ += seconds;
    gain_.advance(frames);
}

void ModuleVoice::applySkip() {
    const double seconds = pendingSkip_;
    pendingSkip_ = 0.0;
    if (!playing_ || seconds <= 0.0)
        return;
    // A module that cannot say where it stands, or cannot seek, plays on from where it stands.
    double position = 0.0;
    double length = 0.0;
    if (!module_->positionSeconds(position) || !module_->durationSeconds(length))
        return;
    double target = position + seconds;
    if (target >= length) {
        if (!loop_ || length <= 0.0) {
            playing_ = false;
            return;
        }
        target = std::fmod(target, length);
    }
    module_->seekSeconds(target);
}

void ModuleVoice::setVolume(int volume, int sampleRate) {
    // Nothing sounds before a play, so there is no step to soften: the play starts at the volume.
    if (!playing_) {
        gain_ = GainRamp(gainOfVolume(volume));
        return;
    }
    gain_.setTarget(gainOfVolume(volume),
                    static_cast<int>(kVolumeRampSeconds * static_cast<float>(sampleRate)));
}

void ModuleVoice::mixInto(float* out, std::size_t frames, int sampleRate) {
    if (!playing_ || frames == 0)
        return;
    if (scratch_.size() < frames * 2)
        scratch_.resize(frames * 2);
    const std::size_t rendered = module_->read(sampleRate, frames, scratch_.data());
    // A short read means the song reached its end (it only happens without looping).
    if (rendered < frames)
        playing_ = false;
    mixWithGain(out, scratch_.data(), rendered, gain_);
}

void ModuleVoice::position(int& order, int& row) const {
    order = module_->order();
    row = module_->row();
}

int ModuleVoice::pattern() const {
    return module_->pattern();
}

} // namespace ostrel
