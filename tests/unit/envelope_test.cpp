/*
 * Tests Envelope::Evaluate: spans of every shape; edge cases such as no keys, equal or unsorted
 * key times, NaN and infinite inputs, and unknown shape codes; oscillators added on top; and
 * bit-exact agreement with the span formulas written out again in float. The global operator new
 * and delete are replaced so that one test can count the allocations made during evaluation. The
 * small builders set only the fields a case needs and leave the rest at the zero defaults the
 * first test checks.
 */
#include "anim/envelope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

namespace {
// Relaxed atomic counter raised by every replaced operator new; a test reads it before and after a
// stretch of work and compares the two values.
std::atomic<long> allocationCount{0};

// A zero-byte request asks malloc for one byte, so a size of 0 still gets a distinct non-null
// pointer.
[[gnu::noinline]] void* countedAllocate(std::size_t size) noexcept {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

// Counts every allocation of this test program, so a test can show that evaluation makes none. Every
// plain form is replaced, so libraries linked in never mix these with a sanitizer's allocator; kept
// out of line so the compiler does not pair an inlined malloc and free against operator new.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Only a null from malloc reaches the throw, because the throwing forms must report failure
    // with std::bad_alloc and never by returning null.
    if (void* p = countedAllocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    // Forwards to the scalar form, so an array allocation is counted once, on the same path.
    return operator new(size);
}
// The nothrow forms return malloc's null on failure instead of throwing.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocate(size);
}
// Every delete form frees with std::free to match the malloc in countedAllocate; the sized and
// nothrow overloads ignore their extra argument.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace ostrel {
namespace {

// NaN and infinity are passed as times, periods and control times to show that evaluation still
// returns a defined value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kPi = std::numbers::pi;

// Sets only time, value and shape; every other field keeps its zero default.
EnvelopeKey key(float time, float value, SpanShape shape) {
    EnvelopeKey k;
    k.time = time;
    k.value = value;
    k.shape = shape;
    return k;
}

// The shape defaults to Hermite but can be overridden, so the same tangents can be tried under
// other shapes.
EnvelopeKey hermite(float time, float value, float inTangent, float outTangent,
                    SpanShape shape = SpanShape::Hermite) {
    EnvelopeKey k = key(time, value, shape);
    k.inTangent = inTangent;
    k.outTangent = outTangent;
    return k;
}

EnvelopeKey tcb(float time, float value, float tension, float continuity, float bias) {
    EnvelopeKey k = key(time, value, SpanShape::TCB);
    k.tension = tension;
    k.continuity = continuity;
    k.bias = bias;
    return k;
}

// The handles are offsets from the key: bezier2D(0, 1, 0, 0, 3, 5) puts the outgoing control point
// at time 3 and value 6.
EnvelopeKey bezier2D(float time, float value, float inTime, float inValue, float outTime, float outValue) {
    EnvelopeKey k = key(time, value, SpanShape::Bezier2D);
    k.bezierInTime = inTime;
    k.bezierInValue = inValue;
    k.bezierOutTime = outTime;
    k.bezierOutValue = outValue;
    return k;
}

Envelope withKeys(std::vector<EnvelopeKey> keys) {
    Envelope e;
    e.keys = std::move(keys);
    return e;
}

// Every float field of a new key and of an oscillator starts at zero, the shape enum is four bytes
// wide, and its enumerators keep the numeric codes 0 to 6 listed below.
TEST(EnvelopeTest, NewRecordsAreZeroAndShapesKeepTheirCodes) {
    const EnvelopeKey k;
    const float fields[] = {k.time,          k.tension,       k.continuity,    k.bias,
                            k.outTangent,    k.inTangent,     k.value,         k.bezierInTime,
                            k.bezierInValue, k.bezierOutTime, k.bezierOutValue};
    for (float f : fields) {
        EXPECT_EQ(f, 0.0f);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(k.shape), 0u);
    static_assert(sizeof(SpanShape) == 4);

    const Oscillator o;
    EXPECT_EQ(o.period, 0.0f);
    EXPECT_EQ(o.amplitude, 0.0f);
    EXPECT_EQ(o.startFrame, 0.0f);
    EXPECT_EQ(o.endFrame, 0.0f);

    const Envelope e;
    EXPECT_EQ(e.index, 0u);
    EXPECT_EQ(e.keyCount(), 0u);
    EXPECT_EQ(e.oscillatorCount(), 0u);

    const std::pair<SpanShape, std::uint32_t> codes[] = {
        {SpanShape::None, 0}, {SpanShape::Hermite, 1}, {SpanShape::Linear, 2},   {SpanShape::Bezier, 3},
        {SpanShape::TCB, 4},  {SpanShape::Stepped, 5}, {SpanShape::Bezier2D, 6},
    };
    for (const auto& [shape, code] : codes) {
        EXPECT_EQ(static_cast<std::uint32_t>(shape), code);
    }
}

// With no keys Evaluate gives 0, and with one key it gives that key's value, even at infinite and
// NaN times, because no span is ever formed.
TEST(EnvelopeTest, NoKeysGiveZeroAndOneKeyGivesItsValueAtEveryTime) {
    const Envelope empty;
    const Envelope single = withKeys({key(4.0f, -2.5f, SpanShape::Linear)});
    for (float t : {-1e30f, -3.0f, 0.0f, 4.0f, 7.25f, 1e30f, kInf, -kInf, kNaN}) {
        EXPECT_EQ(empty.Evaluate(t), 0.0f) << t;
        EXPECT_EQ(single.Evaluate(t), -2.5f) << t;
    }
    // The counts are the numbers of entries, not of distinct objects: the same oscillator listed
    // three times counts as 3.
    Envelope counted = withKeys({key(0, 0, SpanShape::Linear), key(1, 1, SpanShape::Linear)});
    const Oscillator o;
    counted.oscillators = {&o, &o, &o};
    EXPECT_EQ(counted.keyCount(), 2u);
    EXPECT_EQ(counted.oscillatorCount(), 3u);
}

// A span takes its shape from its end key, so the Stepped end key holds the start value through
// 9.999 and jumps at exactly 10. Times before the first key give the first value, and times after
// the last give the last value.
TEST(EnvelopeTest, LinearAndSteppedSpans) {
    const Envelope linear = withKeys({key(0, 0, SpanShape::Linear), key(10, 10, SpanShape::Linear)});
    const Envelope stepped = withKeys({key(0, 0, SpanShape::Linear), key(10, 10, SpanShape::Stepped)});
    struct Case {
        float t, linear, stepped;
    };
    const Case cases[] = {
        {-3.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f},    {2.5f, 2.5f, 0.0f},    {5.0f, 5.0f, 0.0f},
        {9.999f, 9.999f, 0.0f}, {10.0f, 10.0f, 10.0f}, {20.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(linear.Evaluate(c.t), c.linear) << c.t;
        EXPECT_EQ(stepped.Evaluate(c.t), c.stepped) << c.t;
    }
}

// Whatever the shapes, tangents, tension and bias, an inner key's own time returns that key's
// value exactly.
TEST(EnvelopeTest, AtAnInnerKeyTimeTheValueIsThatKeys) {
    const SpanShape shapes[] = {SpanShape::Linear, SpanShape::Stepped, SpanShape::Hermite,
                                SpanShape::Bezier, SpanShape::TCB,     SpanShape::None};
    for (SpanShape shape : shapes) {
        std::vector<EnvelopeKey> keys = {hermite(0, 1, 2, 3, shape), hermite(10, 7, -4, 5, shape),
                                         hermite(20, -3, 6, 1, shape), hermite(35, 2, 1, 1, shape)};
        for (EnvelopeKey& k : keys) {
            k.tension = 0.3f;
            k.bias = -0.2f;
        }
        const Envelope e = withKeys(keys);
        EXPECT_EQ(e.Evaluate(10.0f), 7.0f) << static_cast<int>(shape);
        EXPECT_EQ(e.Evaluate(20.0f), -3.0f) << static_cast<int>(shape);
    }
}

TEST(EnvelopeTest, TcbThroughThreeKeys) {
    const Envelope e = withKeys({tcb(0, 0, 0, 0, 0), tcb(10, 10, 0, 0, 0), tcb(20, 0, 0, 0, 0)});
    // By hand, u = 0.5 gives h1 = h2 = 0.5, h3 = 0.125, h4 = -0.125. Span 0-10: out = d = 10 (no key
    // before), in = (1 * (0 - 10) + 1 * 10) * 10 / 20 = 0. Span 10-20 mirrors it.
    struct Case {
        float t, expected;
    };
    // At t = 5: 0.5*0 + 0.5*10 + 0.125*10 - 0.125*0 = 6.25, and at 15 the mirrored span gives the
    // same value.
    const Case cases[] = {{0.0f, 0.0f}, {5.0f, 6.25f}, {10.0f, 10.0f}, {15.0f, 6.25f}, {20.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(e.Evaluate(c.t), c.expected) << c.t;
    }
}

// A tangent at a key with a neighbour on the far side is scaled by the span length over the two
// spans' combined length; at an end of the envelope it is used as given.
TEST(EnvelopeTest, HermiteAndBezierTangentsScaleByNeighbourSpans) {
    for (SpanShape shape : {SpanShape::Hermite, SpanShape::Bezier}) {
        // Three keys: the first span has no key before it (out = 4 unscaled) but a key after (in = 2 *
        // 10 / 30); the second has a key before (out = 3 * 20 / 30 = 2) and none after (in = 6).
        const Envelope three =
            withKeys({hermite(0, 0, 0, 4, shape), hermite(10, 10, 2, 3, shape), hermite(30, 0, 6, 0, shape)});
        EXPECT_NEAR(three.Evaluate(5.0f), 5.0f + 0.5f - 0.125f * 2.0f / 3.0f, 1e-5f);
        // In the second span, out = 2 and in = 6 run from value 10 to 0: 5 + 0.25 - 0.75 = 4.5.
        EXPECT_NEAR(three.Evaluate(20.0f), 5.0f + 0.125f * 2.0f - 0.125f * 6.0f, 1e-5f);

        // Two keys: neither tangent is scaled. 0.5*0 + 0.5*10 + 0.125*4 - 0.125*2.
        const Envelope two = withKeys({hermite(0, 0, 0, 4, shape), hermite(10, 10, 2, 0, shape)});
        // Bezier uses the same blend as Hermite here, so both shapes must give identical results.
        EXPECT_EQ(two.Evaluate(5.0f), 5.25f);
        // u = 0.25: h1 = 0.84375, h2 = 0.15625, h3 = 0.140625, h4 = -0.046875.
        EXPECT_EQ(two.Evaluate(2.5f), 0.15625f * 10.0f + 0.140625f * 4.0f - 0.046875f * 2.0f);
    }
    // The outgoing tangent follows the start key's shape, the formula the end key's.
    const Envelope linearStart = withKeys({hermite(0, 0, 0, 4, SpanShape::Linear), hermite(10, 10, 2, 0)});
    // The start key's out tangent of 4 is dropped, so only the in term is left: 5 - 0.25 = 4.75.
    EXPECT_EQ(linearStart.Evaluate(5.0f), 5.0f - 0.125f * 2.0f);
    const Envelope linearEnd = withKeys({hermite(0, 0, 0, 4), hermite(10, 10, 2, 0, SpanShape::Linear)});
    // The Linear end key makes the whole span straight whatever the tangents, giving the midpoint
    // value 5.
    EXPECT_EQ(linearEnd.Evaluate(5.0f), 5.0f);
}

// Code 0 and any code past 6 make the span ending at that key hold its start value. The next span
// starts at that key and is interpolated as usual: 7 + (1 - 7)*0.5 = 4 at time 15.
TEST(EnvelopeTest, SpanEndingInNoneOrUnknownShapeHoldsStartValue) {
    for (std::uint32_t code : {0u, 7u, 42u, 0xFFFFFFFFu}) {
        const Envelope e = withKeys({key(0, 3, SpanShape::Linear), key(10, 7, static_cast<SpanShape>(code)),
                                     key(20, 1, SpanShape::Linear)});
        EXPECT_EQ(e.Evaluate(0.0f), 3.0f) << code;
        EXPECT_EQ(e.Evaluate(5.0f), 3.0f) << code;
        EXPECT_EQ(e.Evaluate(15.0f), 4.0f) << code;
    }
}

// Span 0-10 ends at the first key at time 10 (value 10), and span 10-20 starts at the second
// (value 20), so time 5 gives 5 and time 15 gives 25.
TEST(EnvelopeTest, KeysOfEqualTimeNeverFormASpan) {
    const Envelope e = withKeys({key(0, 0, SpanShape::Linear), key(10, 10, SpanShape::Linear),
                                 key(10, 20, SpanShape::TCB), key(20, 30, SpanShape::Linear)});
    EXPECT_EQ(e.Evaluate(5.0f), 5.0f);
    EXPECT_EQ(e.Evaluate(10.0f), 20.0f); // the span starts at the later of the two keys
    EXPECT_EQ(e.Evaluate(15.0f), 25.0f);

    // When all keys share time 5, earlier times give the first key's value and time 5 or later
    // gives the last key's value, with no span between them.
    const Envelope allEqual =
        withKeys({tcb(5, 1, 0, 0, 0), hermite(5, 2, 1, 1), key(5, 3, SpanShape::Bezier2D)});
    EXPECT_EQ(allEqual.Evaluate(4.0f), 1.0f);
    EXPECT_EQ(allEqual.Evaluate(5.0f), 3.0f);
    EXPECT_EQ(allEqual.Evaluate(6.0f), 3.0f);
}

// Evaluate does not sort; it takes the first later key in file order. At time 5 the first key
// (time 10) is already later, so its value 100 is returned. At time 15 the span runs from 0 to 20
// and gives 40*0.75 = 30.
TEST(EnvelopeTest, UnsortedKeysUseTheFirstLaterKeyInFileOrder) {
    const Envelope e = withKeys(
        {key(10, 100, SpanShape::Linear), key(0, 0, SpanShape::Linear), key(20, 40, SpanShape::Linear)});
    EXPECT_EQ(e.Evaluate(5.0f), 100.0f); // before the first key in file order
    EXPECT_EQ(e.Evaluate(15.0f), 30.0f); // span from the key at 0 to the key at 20
    EXPECT_EQ(e.Evaluate(25.0f), 40.0f);
}

// A NaN time fails every time comparison and falls through to the last key's value, whatever the
// shapes.
TEST(EnvelopeTest, NanTimeGivesTheLastKeysValue) {
    const Envelope e =
        withKeys({key(0, 1, SpanShape::Linear), key(10, 2, SpanShape::Bezier2D), key(20, 3, SpanShape::TCB)});
    EXPECT_EQ(e.Evaluate(kNaN), 3.0f);
}

// While startFrame <= t < endFrame the oscillator adds amplitude*sin(2π*fmod(t - startFrame,
// period)/period - π). The -π shift sends the wave down first: at 7.5, 2*sin(π/2 - π) = -2.
TEST(EnvelopeTest, OscillatorAddsAShiftedSineWhileActive) {
    const Oscillator o{30.0f, 2.0f, 0.0f, 60.0f};
    Envelope e;
    e.oscillators = {&o};
    struct Case {
        float t, expected;
    };
    const Case cases[] = {{0.0f, 0.0f},
                          {7.5f, -2.0f},
                          {15.0f, 0.0f},
                          {22.5f, 2.0f},
                          {37.5f, -2.0f},
                          {52.5f, 2.0f},
                          {59.99f, static_cast<float>(-2.0 * std::sin(2.0 * kPi * 59.99f / 30.0))}};
    for (const Case& c : cases) {
        EXPECT_NEAR(e.Evaluate(c.t), c.expected, 2e-6f) << c.t;
    }
    // Just before the start frame, at the end frame itself, beyond it, and at NaN, the oscillator
    // adds nothing.
    for (float t : {-0.001f, 60.0f, 75.0f, kNaN}) {
        EXPECT_EQ(e.Evaluate(t), 0.0f) << t;
    }
    // Added on top of the keys' value.
    Envelope keyed = withKeys({key(0, 0, SpanShape::Linear), key(10, 10, SpanShape::Linear)});
    keyed.oscillators = {&o};
    // At 7.5 the keys give 7.5 and the wave gives -2, so the sum is 5.5; at 22.5 the keys hold 10
    // and the wave adds 2.
    EXPECT_NEAR(keyed.Evaluate(7.5f), 5.5f, 2e-6f);
    EXPECT_NEAR(keyed.Evaluate(22.5f), 12.0f, 2e-6f);
}

// A period of zero, negative zero, NaN or infinity makes that oscillator add nothing, and a null
// pointer in the list is skipped. Later oscillators still apply: 7.5 - 2 = 5.5.
TEST(EnvelopeTest, OscillatorWithoutAUsablePeriodOrMissingAddsNothing) {
    const Oscillator working{30.0f, 2.0f, 0.0f, 60.0f};
    for (float period : {0.0f, -0.0f, kNaN, kInf, -kInf}) {
        const Oscillator broken{period, 2.0f, 0.0f, 60.0f};
        Envelope e = withKeys({key(0, 0, SpanShape::Linear), key(10, 10, SpanShape::Linear)});
        e.oscillators = {&broken, nullptr};
        EXPECT_EQ(e.Evaluate(7.5f), 7.5f) << period;
        e.oscillators = {&broken, nullptr, &working};
        EXPECT_NEAR(e.Evaluate(7.5f), 5.5f, 2e-6f) << period;
    }
}

// A negative frequency in a file makes a negative period: the formula then gives the wave
// phase-inverted, not nothing.
TEST(EnvelopeTest, OscillatorWithNegativePeriodRunsPhaseInverted) {
    const Oscillator forward{30.0f, 2.0f, 0.0f, 60.0f};
    const Oscillator inverted{-30.0f, 2.0f, 0.0f, 60.0f};
    Envelope e;
    e.oscillators = {&inverted};
    Envelope reference;
    reference.oscillators = {&forward};
    for (float t : {0.0f, 7.5f, 15.0f, 22.5f, 41.0f}) {
        // At 7.5, fmod gives 7.5, which divided by -30 is -0.25, so the phase is -π/2 - π and the
        // sine is +1. The result is +2, the inverse of the forward oscillator's -2.
        const double expected =
            2.0 * std::sin(2.0 * kPi * std::fmod(static_cast<double>(t), -30.0) / -30.0 - kPi);
        EXPECT_EQ(e.Evaluate(t), static_cast<float>(expected)) << t;
    }
    EXPECT_NEAR(e.Evaluate(7.5f), 2.0f, 2e-6f);
    EXPECT_NEAR(reference.Evaluate(7.5f), -2.0f, 2e-6f);
    // The end frame stays exclusive when the period is negative.
    EXPECT_EQ(e.Evaluate(60.0f), 0.0f);
}

// Time 0..9 with control times 3 and 6 makes x(s) = 9 s exactly, so these times are met at
// s = 1/2, 1/4 and 3/4. The value curve has control values 1, 6, 3, 4: c = 15, b = -24, a = 12.
Envelope exactBezier2D() {
    return withKeys({bezier2D(0, 1, 0, 0, 3, 5), bezier2D(9, 4, -3, -1, 0, 0)});
}

// The value at parameter s is 1 + 15s - 24s² + 12s³; s = 1/2 gives 1 + 7.5 - 6 + 1.5 = 4, and s =
// 1/4 gives 3.4375.
TEST(EnvelopeTest, Bezier2DFindsTheCurveParameterForTheTime) {
    const Envelope e = exactBezier2D();
    EXPECT_EQ(e.Evaluate(4.5f), 4.0f);
    EXPECT_EQ(e.Evaluate(2.25f), 3.4375f);
    EXPECT_EQ(e.Evaluate(6.75f), 3.8125f);
    // s = 1/3 is reached only within 0.0001 frames; the curve's slope there is 3 per unit of s.
    EXPECT_NEAR(e.Evaluate(3.0f), 34.0f / 9.0f, 1e-4f);
}

TEST(EnvelopeTest, Bezier2DOnAStraightLineFollowsIt) {
    // Control points a third of the way along make both time and value linear in s: value = 2 * t.
    const float third = 10.0f / 3.0f;
    struct Setup {
        const char* name;
        Envelope envelope;
    };
    const Setup setups[] = {
        {"both keys Bezier2D",
         withKeys({bezier2D(0, 0, 0, 0, third, 2 * third), bezier2D(10, 20, -third, -2 * third, 0, 0)})},
        // A start key of another shape puts its control point at a third of the span and a third of
        // its outgoing tangent.
        {"Hermite start key", withKeys({hermite(0, 0, 0, 20), bezier2D(10, 20, -third, -2 * third, 0, 0)})},
        // With a key before it the tangent is scaled: 40 * 10 / 20 = 20.
        {"Hermite start after a key", withKeys({key(-10, -20, SpanShape::Linear), hermite(0, 0, 0, 40),
                                                bezier2D(10, 20, -third, -2 * third, 0, 0)})},
    };
    // The 3e-4 tolerance allows for the parameter search stopping a little before an exact hit.
    for (const Setup& s : setups) {
        for (float t : {0.0f, 1.3f, 5.0f, 7.77f, 9.99f}) {
            EXPECT_NEAR(s.envelope.Evaluate(t), 2.0f * t, 3e-4f) << s.name << " at " << t;
        }
    }
}

// The cases stress the parameter search with large frames where float steps are coarse, time
// curves that turn back or run backwards, infinite controls, spans wider than the float range,
// unordered keys and a time one step below the end key. A search that never ended would hang the
// test rather than fail an expectation.
TEST(EnvelopeTest, Bezier2DSearchEndsForEveryInput) {
    // Value control points 0, 1, 2, 3 keep every result within [0, 3] whatever parameter is found.
    struct Case {
        const char* name;
        Envelope envelope;
        float t;
    };
    const Case cases[] = {
        {"large frame numbers",
         withKeys({bezier2D(1e7f, 0, 0, 0, 20, 1), bezier2D(1e7f + 64, 3, -20, -1, 0, 0)}), 1e7f + 13},
        {"frames beyond float's integers",
         withKeys({bezier2D(3e9f, 0, 0, 0, 1000, 1), bezier2D(3.0001e9f, 3, -1000, -1, 0, 0)}), 3.00004e9f},
        {"time curve that turns back",
         withKeys({bezier2D(0, 0, 0, 0, 40, 1), bezier2D(10, 3, -40, -1, 0, 0)}), 5},
        {"time curve running backwards",
         withKeys({bezier2D(0, 0, 0, 0, -30, 1), bezier2D(10, 3, 30, -1, 0, 0)}), 5},
        {"infinite control time", withKeys({bezier2D(0, 0, 0, 0, 3, 1), bezier2D(10, 3, -kInf, -1, 0, 0)}),
         5},
        {"span wider than float range",
         withKeys({bezier2D(-3e38f, 0, 0, 0, 0, 1), bezier2D(3e38f, 3, 0, -1, 0, 0)}), 1e30f},
        {"keys out of order",
         withKeys({bezier2D(10, 0, 0, 0, 3, 1), bezier2D(0, 0, 0, 0, 3, 1), bezier2D(20, 3, -3, -1, 0, 0)}),
         15},
        {"just below the end key", withKeys({bezier2D(0, 0, 0, 0, 0.3f, 1), bezier2D(1, 3, -0.3f, -1, 0, 0)}),
         std::nextafter(1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        const float v = c.envelope.Evaluate(c.t);
        EXPECT_GE(v, 0.0f) << c.name;
        EXPECT_LE(v, 3.0f) << c.name;
    }
    // A NaN time curve stops the search at its first guess, s = 1/2, where the value curve 3 s gives 1.5.
    const Envelope nanTime = withKeys({bezier2D(0, 0, 0, 0, kNaN, 1), bezier2D(10, 3, -3, -1, 0, 0)});
    EXPECT_EQ(nanTime.Evaluate(5.0f), 1.5f);
}

// The expected values below are the formulas written out again in float (sine and fmod in double),
// over enough inputs that a change in operation order or precision shows in the last bit.
constexpr float kSampleTimes[] = {4.6f, 5.05f, 6.1f, 7.3f, 8.15f, 9.99f, 10.7f};

float hermiteBlend(float u, float v0, float v1, float out, float in) {
    const float u2 = u * u, u3 = u * u2;
    const float h2 = 3.0f * u2 - u3 - u3, h1 = 1.0f - h2, h4 = u3 - u2, h3 = h4 - u2 + u;
    return h1 * v0 + h2 * v1 + h3 * out + h4 * in;
}

// The start key is TCB, but the Linear end key makes the span straight: u = (t - t0)/(t1 - t0),
// and the value is v0 + (v1 - v0)*u.
TEST(EnvelopeTest, LinearMatchesFormulaToTheBit) {
    const Envelope e = withKeys({key(1.1f, 2.2f, SpanShape::TCB), key(17.9f, -3.3f, SpanShape::Linear)});
    for (float t : kSampleTimes) {
        const float u = (t - 1.1f) / (17.9f - 1.1f);
        EXPECT_EQ(e.Evaluate(t), 2.2f + (-3.3f - 2.2f) * u) << t;
    }
}

// The span's start key supplies tangent as its out tangent, and the end key supplies 1.9 times it
// as its in tangent. Each is scaled by the span length 6.5 over the combined length of its two
// neighbouring spans, 11 and 12.5.
TEST(EnvelopeTest, HermiteMatchesFormulaToTheBit) {
    // Small key values let a last-bit change in a tangent reach the result.
    for (float tangent : {0.123f, 5.55f, 0.71f, 13.1f, -3.3f}) {
        const Envelope e = withKeys({hermite(0, 1, 0, 0.7f), hermite(4.5f, 0.25f, -1.3f, tangent),
                                     hermite(11, -0.075f, tangent * 1.9f, 0.2f), hermite(17, 3, 0.4f, 0)});
        const float outRatio = (11.0f - 4.5f) / (11.0f - 0.0f);
        const float out = tangent * outRatio;
        const float inRatio = (11.0f - 4.5f) / (17.0f - 4.5f);
        const float in = (tangent * 1.9f) * inRatio;
        for (float t : kSampleTimes) {
            const float u = (t - 4.5f) / (11.0f - 4.5f);
            EXPECT_EQ(e.Evaluate(t), hermiteBlend(u, 0.25f, -0.075f, out, in)) << tangent << " at " << t;
        }
    }
}

// The out tangent weights the incoming difference by (1-T)(1+C)(1+B) and the span difference d by
// (1-T)(1-C)(1-B). The in tangent weights d by (1-T)(1-C)(1+B) and the outgoing difference by
// (1-T)(1+C)(1-B). Both are then scaled like Hermite tangents.
TEST(EnvelopeTest, TcbMatchesFormulaToTheBit) {
    const float t0 = 0.25f, c0 = -0.5f, b0 = 0.3f; // start key of the span
    const float t1 = -0.2f, c1 = 0.4f, b1 = -0.6f; // end key
    const float aOut = (1.0f - t0) * (1.0f + c0) * (1.0f + b0);
    const float bOut = (1.0f - t0) * (1.0f - c0) * (1.0f - b0);
    const float aIn = (1.0f - t1) * (1.0f - c1) * (1.0f + b1);
    const float bIn = (1.0f - t1) * (1.0f + c1) * (1.0f - b1);
    for (float v1 : {-2.0f, 0.37f, 5.55f, -7.1f, 0.071f}) {
        const Envelope e = withKeys({tcb(0, 0.1f, 0, 0, 0), tcb(4, 0.3f, t0, c0, b0), tcb(11, v1, t1, c1, b1),
                                     tcb(15, 1, 0.1f, 0.1f, 0.1f)});
        const float d = v1 - 0.3f;
        const float outRatio = (11.0f - 4.0f) / (11.0f - 0.0f);
        const float out = (aOut * (0.3f - 0.1f) + bOut * d) * outRatio;
        const float inRatio = (11.0f - 4.0f) / (15.0f - 4.0f);
        const float in = (bIn * (1.0f - v1) + aIn * d) * inRatio;
        for (float t : kSampleTimes) {
            const float u = (t - 4.0f) / (11.0f - 4.0f);
            EXPECT_EQ(e.Evaluate(t), hermiteBlend(u, 0.3f, v1, out, in)) << v1 << " at " << t;
        }

        // Without neighbours both tangents are d * (a + b) * 0.5.
        const Envelope two = withKeys({tcb(4, 0.3f, t0, c0, b0), tcb(11, v1, t1, c1, b1)});
        const float outAlone = d * (aOut + bOut) * 0.5f;
        const float inAlone = d * (aIn + bIn) * 0.5f;
        for (float t : kSampleTimes) {
            const float u = (t - 4.0f) / (11.0f - 4.0f);
            EXPECT_EQ(two.Evaluate(t), hermiteBlend(u, 0.3f, v1, outAlone, inAlone)) << v1 << " at " << t;
        }
    }
}

// The oscillators are added in list order, each phase measured from its own start frame, so the
// second one uses t - 1.5.
TEST(EnvelopeTest, OscillatorsMatchFormulaToTheBit) {
    const Oscillator first{30.0f, 2.0f, 0.0f, 60.0f};
    const Oscillator second{7.3f, 0.45f, 1.5f, 40.0f};
    Envelope e = withKeys({key(0, 0, SpanShape::Linear), key(20, 10, SpanShape::Linear)});
    e.oscillators = {&first, &second};
    for (float t : {2.0f, 5.05f, 7.3f, 12.34f, 17.77f, 19.5f}) {
        const float base = 0.0f + (10.0f - 0.0f) * ((t - 0.0f) / (20.0f - 0.0f));
        // Each sum is widened to double and rounded back to float after the addition.
        const float afterFirst = static_cast<float>(
            base + 2.0 * std::sin(2.0 * kPi * std::fmod(static_cast<double>(t - 0.0f), 30.0) / 30.0 - kPi));
        // The period is widened from the float 7.3f, so the exact float value enters fmod and the
        // sine, not the double 7.3.
        const double period = 7.3f;
        const float afterSecond = static_cast<float>(
            afterFirst +
            static_cast<double>(0.45f) *
                std::sin(2.0 * kPi * std::fmod(static_cast<double>(t - 1.5f), period) / period - kPi));
        EXPECT_EQ(e.Evaluate(t), afterSecond) << t;
    }
}

// Twelve keys cycle through six shapes, with one oscillator, evaluated at 168 times from -2 to
// 39.75; the replaced operator new must not be called during any of them.
TEST(EnvelopeTest, EvaluateAllocatesNothing) {
    std::vector<EnvelopeKey> keys;
    const SpanShape shapes[] = {SpanShape::Linear,   SpanShape::Hermite, SpanShape::TCB,
                                SpanShape::Bezier2D, SpanShape::Stepped, SpanShape::Bezier};
    for (int i = 0; i < 12; ++i) {
        keys.push_back(
            hermite(static_cast<float>(i) * 3.0f, static_cast<float>(i % 4), 0.5f, -0.5f, shapes[i % 6]));
    }
    const Oscillator o{12.0f, 1.0f, 0.0f, 100.0f};
    Envelope e = withKeys(keys);
    e.oscillators = {&o};
    const long before = allocationCount.load();
    float sum = 0.0f;
    for (float t = -2.0f; t < 40.0f; t += 0.25f) {
        sum += e.Evaluate(t);
    }
    EXPECT_EQ(allocationCount.load(), before);
    // A finite sum shows that no evaluation returned NaN or infinity.
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
} // namespace ostrel
