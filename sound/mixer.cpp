/*
 * One mutex guards every source map and playback flag, so the audio thread's render and the demo
 * thread's calls never overlap. Musics and samples live in two maps keyed by handles drawn from
 * one counter, and render mixes every music, then every sample, into a zeroed buffer. halt and
 * hold both silence the output; hold also lets advanceHeld move the sources on by show time, and
 * release makes each music seek to the place it reached. remove and removeAll move sources out
 * under the lock and destroy them only after it is released.
 */
#include "sound/mixer.h"

#include "sound/module_voice.h"
#include "sound/sample_bank.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {}

Mixer::~Mixer() = default;

int Mixer::sampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

void Mixer::setSampleRate(int sampleRate) {
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate;
}

void Mixer::halt() {
    std::lock_guard lock(mutex_);
    halted_ = true;
}

void Mixer::resume() {
    std::lock_guard lock(mutex_);
    halted_ = false;
}

bool Mixer::halted() const {
    std::lock_guard lock(mutex_);
    return halted_;
}

void Mixer::hold() {
    std::lock_guard lock(mutex_);
    // A second hold keeps the first hold's counts running.
    if (held_)
        return;
    held_ = true;
    heldSeconds_ = 0.0;
    heldFrames_ = 0;
}

void Mixer::advanceHeld(double seconds) {
    std::lock_guard lock(mutex_);
    // Nothing moves unless held, nor while halted, nor for zero, negative or NaN seconds.
    if (!held_ || halted_ || !(seconds > 0.0))
        return;
    heldSeconds_ += seconds;
    // Rounding the running sum keeps fractional frames from being lost: at 44100 Hz, steps of
    // 1/120 s reach 367.5, which rounds to 368, then exactly 735, so the steps skip 368 and then
    // 367 frames.
    const auto reached = static_cast<std::uint64_t>(std::llround(heldSeconds_ * sampleRate_));
    const auto frames = static_cast<std::size_t>(reached - heldFrames_);
    heldFrames_ = reached;
    // Musics get both the seconds and the frames; samples get only the frames.
    for (auto& [handle, music] : musics_)
        music->skip(seconds, frames);
    for (auto& [handle, sample] : samples_)
        sample->skip(frames);
}

void Mixer::release() {
    std::lock_guard lock(mutex_);
    if (!held_)
        return;
    held_ = false;
    // Each music seeks once, here, to the place the held time took it.
    for (auto& [handle, music] : musics_)
        music->applySkip();
}

bool Mixer::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void Mixer::render(float* out, std::size_t frames) {
    // Zeroed before the lock is taken, so a halted or held mixer still writes silence.
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    if (halted_ || held_)
        return;
    for (auto& [handle, music] : musics_)
        music->mixInto(out, frames, sampleRate_);
    for (auto& [handle, sample] : samples_)
        sample->mixInto(out, frames);
}

std::uint32_t Mixer::nextHandle() {
    // Skips 0 and any handle still in use after the counter wraps.
    do {
        // When the counter wraps past its maximum to 0, 0 is skipped and 1 is taken unless 1 is
        // still in use.
        ++lastHandle_;
    } while (lastHandle_ == 0 || musics_.contains(lastHandle_) || samples_.contains(lastHandle_));
    return lastHandle_;
}

std::uint32_t Mixer::addMusic(std::unique_ptr<ModuleVoice> music) {
    // A null source gets handle 0, which every other call rejects.
    if (!music)
        return 0;
    std::lock_guard lock(mutex_);
    const std::uint32_t handle = nextHandle();
    musics_.emplace(handle, std::move(music));
    return handle;
}

bool Mixer::playMusic(std::uint32_t music, int order, int row, bool loop) {
    std::lock_guard lock(mutex_);
    const auto found = musics_.find(music);
    if (found == musics_.end())
        return false;
    found->second->play(order, row, loop);
    return true;
}

std::uint32_t Mixer::addSample(std::unique_ptr<SampleBank> sample) {
    if (!sample)
        return 0;
    std::lock_guard lock(mutex_);
    const std::uint32_t handle = nextHandle();
    samples_.emplace(handle, std::move(sample));
    return handle;
}

bool Mixer::playSample(std::uint32_t sample, int volume) {
    std::lock_guard lock(mutex_);
    const auto found = samples_.find(sample);
    // samplesStarted counts only the starts the bank accepted.
    if (found == samples_.end() || !found->second->play(volume))
        return false;
    ++samplesStarted_;
    return true;
}

std::uint64_t Mixer::samplesStarted() const {
    std::lock_guard lock(mutex_);
    return samplesStarted_;
}

bool Mixer::stopSample(std::uint32_t sample) {
    std::lock_guard lock(mutex_);
    const auto found = samples_.find(sample);
    if (found == samples_.end())
        return false;
    found->second->stopAll();
    return true;
}

bool Mixer::setVolume(std::uint32_t channel, int volume) {
    std::lock_guard lock(mutex_);
    // A handle lives in at most one map, so trying music first is unambiguous.
    if (const auto music = musics_.find(channel); music != musics_.end()) {
        music->second->setVolume(volume, sampleRate_);
        return true;
    }
    if (const auto sample = samples_.find(channel); sample != samples_.end()) {
        sample->second->setVolume(volume, sampleRate_);
        return true;
    }
    return false;
}

void Mixer::remove(std::uint32_t handle) {
    // Destroyed after the lock is released: freeing a module's memory never delays the output.
    std::unique_ptr<ModuleVoice> music;
    std::unique_ptr<SampleBank> sample;
    std::lock_guard lock(mutex_);
    if (const auto found = musics_.find(handle); found != musics_.end()) {
        music = std::move(found->second);
        musics_.erase(found);
    }
    if (const auto found = samples_.find(handle); found != samples_.end()) {
        sample = std::move(found->second);
        samples_.erase(found);
    }
}

void Mixer::removeAll() {
    std::map<std::uint32_t, std::unique_ptr<ModuleVoice>> musics;
    std::map<std::uint32_t, std::unique_ptr<SampleBank>> samples;
    std::lock_guard lock(mutex_);
    musics.swap(musics_);
    samples.swap(samples_);
}

std::size_t Mixer::musicCount() const {
    std::lock_guard lock(mutex_);
    return musics_.size();
}

std::size_t Mixer::sampleCount() const {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

std::size_t Mixer::activeVoices(std::uint32_t sample) const {
    std::lock_guard lock(mutex_);
    const auto found = samples_.find(sample);
    return found == samples_.end() ? 0 : found->second->activeVoices();
}

bool Mixer::playingPosition(int& order, int& row, int* pattern) const {
    std::lock_guard lock(mutex_);
    // Map order is ascending handle order; the first music that is playing wins.
    for (const auto& [handle, music] : musics_) {
        if (music->playing()) {
            music->position(order, row);
            if (pattern != nullptr)
                *pattern = music->pattern();
            return true;
        }
    }
    return false;
}

} // namespace ostrel
