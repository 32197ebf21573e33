// Envelopes for tests of motion: a constant and a straight ramp.
#pragma once

#include "anim/envelope.h"

#include <memory>

namespace ostrel::test {

inline std::unique_ptr<Envelope> constantEnvelope(float value) {
    auto envelope = std::make_unique<Envelope>();
    EnvelopeKey key;
    key.value = value;
    envelope->keys.push_back(key);
    return envelope;
}

// from at frame 0 to `to` at frame 10, linearly.
inline std::unique_ptr<Envelope> rampEnvelope(float from, float to) {
    auto envelope = std::make_unique<Envelope>();
    EnvelopeKey first;
    first.value = from;
    first.shape = SpanShape::Linear;
    EnvelopeKey second = first;
    second.time = 10.0f;
    second.value = to;
    envelope->keys = {first, second};
    return envelope;
}

} // namespace ostrel::test
