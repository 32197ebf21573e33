/*
 * setSampleRate, halt, resume, halted and render each take the one mutex. render zero-fills two
 * floats per frame whether the mixer is halted or not.
 */
#include "platform/mixer.h"

#include <algorithm>

namespace ostrel {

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

void Mixer::render(float* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + frames * 2, 0.0f);
}

} // namespace ostrel
