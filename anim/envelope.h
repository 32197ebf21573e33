// An animated value: keys over time (in frames), each carrying the shape of the curve that leads
// into it, plus periodic oscillators added on top. Built once while a scene loads and read every
// frame through Evaluate, which is a pure function of the envelope and the time and allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

// Shape of the span that ends at a key. The readers translate the file formats' own codes into these;
// any value outside 0..6 behaves like None.
enum class SpanShape : std::uint32_t {
    None = 0,
    Hermite = 1,
    Linear = 2,
    Bezier = 3,
    TCB = 4,
    Stepped = 5,
    Bezier2D = 6,
};

struct EnvelopeKey {
    float time = 0.0f; // frames
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float outTangent = 0.0f; // Hermite and Bezier keys, value units per span
    float inTangent = 0.0f;
    float value = 0.0f;
    SpanShape shape = SpanShape::None;
    float bezierInTime = 0.0f; // Bezier2D control point offsets, frames and value units
    float bezierInValue = 0.0f;
    float bezierOutTime = 0.0f;
    float bezierOutValue = 0.0f;
};

// Adds amplitude * sin(2 pi (t - startFrame) / period - pi) while startFrame <= t < endFrame.
// Owned by the Scene's oscillator list; envelopes only point at them.
struct Oscillator {
    float period = 0.0f; // frames per cycle; 0 or not finite makes the oscillator add nothing, a
                         // negative period runs the wave phase-inverted
    float amplitude = 0.0f;
    float startFrame = 0.0f; // first active frame
    float endFrame = 0.0f;   // first frame no longer active
};

struct Envelope {
    // In file order, which is meant to be ascending time; other orders still evaluate without fault.
    std::vector<EnvelopeKey> keys;
    // Borrowed, in attachment order; null entries are skipped.
    std::vector<const Oscillator*> oscillators;
    // ENVL index from an object file; 0 for scene-file envelopes.
    std::uint16_t index = 0;

    std::uint32_t keyCount() const { return static_cast<std::uint32_t>(keys.size()); }
    std::uint32_t oscillatorCount() const { return static_cast<std::uint32_t>(oscillators.size()); }

    // Value at time t in frames (fractions allowed). Before the first key and at or after the last it
    // holds that key's value; NaN t also gives the last key's value. A span ending in a None key holds
    // its start key's value.
    float Evaluate(float t) const;
};

} // namespace ostrel
