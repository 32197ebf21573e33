#include "anim/envelope.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace ostrel {

namespace {

// The halving of a Bezier2D span ends on a match within this many frames...
constexpr double kBezierTimeTolerance = 0.0001;
// ...or when the interval stops shrinking; a float in [0, 1] needs far fewer halvings than this cap,
// which only guards against inputs no float reasoning anticipated.
constexpr int kBezierMaxHalvings = 64;

bool isHermiteLike(SpanShape shape) {
    return shape == SpanShape::Hermite || shape == SpanShape::Bezier;
}

// Tangent leaving k0 toward k1, chosen by k0's shape; kp is the key before k0 or null.
float outgoingTangent(const EnvelopeKey& k0, const EnvelopeKey& k1, const EnvelopeKey* kp) {
    if (isHermiteLike(k0.shape)) {
        float out = k0.outTangent;
        if (kp != nullptr) {
            const float ratio = (k1.time - k0.time) / (k1.time - kp->time);
            out = out * ratio;
        }
        return out;
    }
    if (k0.shape == SpanShape::TCB) {
        const float a = (1.0f - k0.tension) * (1.0f + k0.continuity) * (1.0f + k0.bias);
        const float b = (1.0f - k0.tension) * (1.0f - k0.continuity) * (1.0f - k0.bias);
        const float d = k1.value - k0.value;
        if (kp != nullptr) {
            const float ratio = (k1.time - k0.time) / (k1.time - kp->time);
            return (a * (k0.value - kp->value) + b * d) * ratio;
        }
        return d * (a + b) * 0.5f;
    }
    return 0.0f;
}

// Tangent arriving at k1 from k0, chosen by k1's shape; kn is the key after k1 or null.
float incomingTangent(const EnvelopeKey& k0, const EnvelopeKey& k1, const EnvelopeKey* kn) {
    if (isHermiteLike(k1.shape)) {
        float in = k1.inTangent;
        if (kn != nullptr) {
            const float ratio = (k1.time - k0.time) / (kn->time - k0.time);
            in = in * ratio;
        }
        return in;
    }
    if (k1.shape == SpanShape::TCB) {
        const float a = (1.0f - k1.tension) * (1.0f - k1.continuity) * (1.0f + k1.bias);
        const float b = (1.0f - k1.tension) * (1.0f + k1.continuity) * (1.0f - k1.bias);
        const float d = k1.value - k0.value;
        if (kn != nullptr) {
            const float ratio = (k1.time - k0.time) / (kn->time - k0.time);
            return (b * (kn->value - k1.value) + a * d) * ratio;
        }
        return d * (a + b) * 0.5f;
    }
    return 0.0f;
}

// One coordinate of the cubic Bezier with control values p0..p3 at parameter s in [0, 1].
float bez(float p0, float p1, float p2, float p3, float s) {
    const float c = 3.0f * (p1 - p0);
    const float b = 3.0f * (p2 - p1) - c;
    const float a = p3 - p0 - c - b;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return a * s3 + b * s2 + c * s + p0;
}

float bezier2DSpan(const EnvelopeKey& k0, const EnvelopeKey& k1, const EnvelopeKey* kp, float t) {
    const bool k0IsBezier2D = k0.shape == SpanShape::Bezier2D;
    const float x1 = k0IsBezier2D ? k0.time + k0.bezierOutTime : k0.time + (k1.time - k0.time) / 3.0f;
    const float x2 = k1.time + k1.bezierInTime;

    float s0 = 0.0f;
    float s1 = 1.0f;
    float s = 0.5f;
    for (int i = 0; i < kBezierMaxHalvings; ++i) {
        s = s0 + (s1 - s0) * 0.5f;
        const float x = bez(k0.time, x1, x2, k1.time, s);
        if (std::fabs(static_cast<double>(t - x)) <= kBezierTimeTolerance) {
            break;
        }
        // A NaN time curve has no answer to look for; an interval that no longer shrinks has none
        // closer (large frame numbers, or a time curve that turns back).
        if (std::isnan(x) || s == s0 || s == s1) {
            break;
        }
        if (x > t) {
            s1 = s;
        } else {
            s0 = s;
        }
    }

    const float y1 =
        k0IsBezier2D ? k0.value + k0.bezierOutValue : k0.value + outgoingTangent(k0, k1, kp) / 3.0f;
    const float y2 = k1.value + k1.bezierInValue;
    return bez(k0.value, y1, y2, k1.value, s);
}

float spanValue(const std::vector<EnvelopeKey>& keys, std::size_t i1, float t) {
    const EnvelopeKey& k0 = keys[i1 - 1];
    const EnvelopeKey& k1 = keys[i1];
    const EnvelopeKey* kp = i1 >= 2 ? &keys[i1 - 2] : nullptr;
    const EnvelopeKey* kn = i1 + 1 < keys.size() ? &keys[i1 + 1] : nullptr;

    switch (k1.shape) {
    case SpanShape::Linear: {
        const float u = (t - k0.time) / (k1.time - k0.time);
        return k0.value + (k1.value - k0.value) * u;
    }
    case SpanShape::Stepped:
        return k0.value;
    case SpanShape::Hermite:
    case SpanShape::Bezier:
    case SpanShape::TCB: {
        const float u = (t - k0.time) / (k1.time - k0.time);
        const float out = outgoingTangent(k0, k1, kp);
        const float in = incomingTangent(k0, k1, kn);
        const float u2 = u * u;
        const float u3 = u * u2;
        const float h2 = 3.0f * u2 - u3 - u3;
        const float h1 = 1.0f - h2;
        const float h4 = u3 - u2;
        const float h3 = h4 - u2 + u;
        return h1 * k0.value + h2 * k1.value + h3 * out + h4 * in;
    }
    case SpanShape::Bezier2D:
        return bezier2DSpan(k0, k1, kp, t);
    case SpanShape::None:
        break;
    }
    // None and codes no reader produces: hold the start value rather than invent a curve.
    return k0.value;
}

float baseValue(const std::vector<EnvelopeKey>& keys, float t) {
    const std::size_t count = keys.size();
    if (count == 0) {
        return 0.0f;
    }
    if (count == 1) {
        return keys[0].value;
    }
    if (t >= keys[count - 1].time) {
        return keys[count - 1].value;
    }
    if (t < keys[0].time) {
        return keys[0].value;
    }
    // Here t >= keys[0].time, so the first key later than t has a predecessor; keys of equal time
    // never end a span because the comparison is strict.
    for (std::size_t i = 1; i < count; ++i) {
        if (keys[i].time > t) {
            return spanValue(keys, i, t);
        }
    }
    // Only a NaN t gets here: no comparison with it holds.
    return keys[count - 1].value;
}

} // namespace

float Envelope::Evaluate(float t) const {
    constexpr double pi = std::numbers::pi;
    float base = baseValue(keys, t);
    for (const Oscillator* o : oscillators) {
        if (o == nullptr || !(o->startFrame <= t && t < o->endFrame)) {
            continue;
        }
        // fmod by zero or a non-finite period has no cycle. A negative period (a negative frequency
        // in the file) follows the formula: the wave runs phase-inverted.
        if (o->period == 0.0f || !std::isfinite(o->period)) {
            continue;
        }
        const double phase =
            std::fmod(static_cast<double>(t - o->startFrame), static_cast<double>(o->period));
        base = static_cast<float>(static_cast<double>(base) +
                                  static_cast<double>(o->amplitude) *
                                      std::sin(2.0 * pi * phase / static_cast<double>(o->period) - pi));
    }
    return base;
}

} // namespace ostrel
