// Envelope evaluation runs for every animated channel of every item in every frame. Evaluates
// 10,000 envelopes of 50 keys (ascending times, every curve shape mixed) at random times; the
// reported time per iteration is the cost of one Evaluate in nanoseconds.
#include "anim/envelope.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kEnvelopes = 10000;
constexpr std::size_t kKeys = 50;
constexpr std::size_t kTimes = 1 << 16;

std::vector<ostrel::Envelope> makeEnvelopes(std::mt19937& rng) {
    const ostrel::SpanShape shapes[] = {ostrel::SpanShape::Linear,  ostrel::SpanShape::Hermite,
                                        ostrel::SpanShape::Bezier,  ostrel::SpanShape::TCB,
                                        ostrel::SpanShape::Stepped, ostrel::SpanShape::Bezier2D};
    std::uniform_int_distribution<std::size_t> shape(0, std::size(shapes) - 1);
    std::uniform_real_distribution<float> gap(1.0f, 20.0f);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::uniform_real_distribution<float> small(-0.5f, 0.5f);
    std::vector<ostrel::Envelope> envelopes(kEnvelopes);
    for (ostrel::Envelope& e : envelopes) {
        float time = 0.0f;
        for (std::size_t k = 0; k < kKeys; ++k) {
            ostrel::EnvelopeKey key;
            key.time = time;
            key.value = value(rng);
            key.shape = shapes[shape(rng)];
            key.tension = small(rng);
            key.continuity = small(rng);
            key.bias = small(rng);
            key.inTangent = value(rng);
            key.outTangent = value(rng);
            key.bezierInTime = -gap(rng) / 3.0f;
            key.bezierInValue = small(rng) * 20.0f;
            key.bezierOutTime = gap(rng) / 3.0f;
            key.bezierOutValue = small(rng) * 20.0f;
            e.keys.push_back(key);
            time += gap(rng);
        }
    }
    return envelopes;
}

void BM_EnvelopeEvaluate(benchmark::State& state) {
    std::mt19937 rng(2024);
    const std::vector<ostrel::Envelope> envelopes = makeEnvelopes(rng);
    // Times cover every key's span and a little before the first and after the last key.
    std::uniform_real_distribution<float> time(-10.0f, 50.0f * 10.5f + 10.0f);
    std::uniform_int_distribution<std::size_t> pick(0, kEnvelopes - 1);
    std::vector<std::pair<std::size_t, float>> queries(kTimes);
    for (auto& q : queries) {
        q = {pick(rng), time(rng)};
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [envelope, t] = queries[i];
        benchmark::DoNotOptimize(envelopes[envelope].Evaluate(t));
        i = (i + 1) & (kTimes - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopeEvaluate);

} // namespace

BENCHMARK_MAIN();
