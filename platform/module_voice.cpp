#include "platform/module_voice.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>

namespace ostrel {

ModuleVoice::ModuleVoice() = default;
ModuleVoice::~ModuleVoice() = default;

std::unique_ptr<ModuleVoice> ModuleVoice::load(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<ModuleVoice> voice(new ModuleVoice());
    try {
        // A module reserves over a megabyte before it reads a header, milliseconds for any junk; the
        // probe turns down bytes no format can start with without building one. It is given the
        // whole file, so wanting more data means the file cannot be a module either.
        if (openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, bytes.data(), bytes.size(),
                                       bytes.size()) != openmpt::probe_file_header_result_success)
            return nullptr;
        voice->module_ = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), voice->silentLog_);
    } catch (...) {
        // libopenmpt reports a rejected file (and running out of memory) by throwing.
        return nullptr;
    }
    return voice;
}

void ModuleVoice::play(int order, int row, bool loop) {
    module_->set_repeat_count(loop ? -1 : 0);
    module_->set_position_order_row(order, row);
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
    try {
        double target = module_->get_position_seconds() + seconds;
        const double length = module_->get_duration_seconds();
        if (target >= length) {
            if (!loop_ || length <= 0.0) {
                playing_ = false;
                return;
            }
            target = std::fmod(target, length);
        }
        module_->set_position_seconds(target);
    } catch (...) {
        // A module that cannot seek plays on from where it stands.
    }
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
    std::size_t rendered = 0;
    try {
        rendered = module_->read_interleaved_stereo(sampleRate, frames, scratch_.data());
    } catch (...) {
        rendered = 0;
    }
    // A short read means the song reached its end (it only happens without looping).
    if (rendered < frames)
        playing_ = false;
    mixWithGain(out, scratch_.data(), rendered, gain_);
}

void ModuleVoice::position(int& order, int& row) const {
    order = module_->get_current_order();
    row = module_->get_current_row();
}

int ModuleVoice::pattern() const {
    return module_->get_current_pattern();
}

} // namespace ostrel
