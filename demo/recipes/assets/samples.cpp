// The show's sound effects: a whoosh for fast camera moves and a low boom for hits.
#include "demo/recipes/generators.h"
#include "gen/assets/asset_file.h"
#include "gen/assets/random.h"
#include "platform/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ostrel::gen {

namespace {

constexpr std::uint32_t kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Noise through a band-pass whose centre sweeps up and back down, swelling and fading: air rushing
// past.
std::vector<float> whoosh() {
    const auto count = static_cast<std::size_t>(1.2 * kRate);
    std::vector<float> out(count);
    Random random(0x3005ull);
    double low = 0.0, band = 0.0; // state-variable filter
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count); // 0..1
        const double centre =
            250.0 + 2800.0 * std::pow(std::sin(std::numbers::pi * t), 2.0) * (1.0 - 0.4 * t);
        const double f = 2.0 * std::sin(std::numbers::pi * centre / kRate);
        const double q = 0.35;
        const double input = 2.0 * random.unit() - 1.0;
        low += f * band;
        const double high = input - low - q * band;
        band += f * high;
        const double envelope = std::pow(std::sin(std::numbers::pi * std::pow(t, 0.7)), 1.5);
        out[i] = static_cast<float>(0.3 * band * envelope);
    }
    return out;
}

// A sine falling from 95 to 38 Hz with a fast attack and a long decay, a click of filtered noise at
// the start and soft clipping for weight.
std::vector<float> impact() {
    const auto count = static_cast<std::size_t>(0.8 * kRate);
    std::vector<float> out(count);
    Random random(0x1A9ull);
    double phase = 0.0, noise = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double seconds = static_cast<double>(i) / kRate;
        const double pitch = 38.0 + 57.0 * std::exp(-seconds * 9.0);
        phase += kTwoPi * pitch / kRate;
        const double attack = std::min(1.0, seconds / 0.004);
        const double body = attack * std::exp(-seconds * 5.0) * std::sin(phase);
        noise += 0.25 * ((2.0 * random.unit() - 1.0) - noise);
        const double click = noise * std::exp(-seconds * 60.0);
        // The last 20 ms fade to silence so the sample ends without a click.
        const double tail = std::min(1.0, (0.8 - seconds) / 0.02);
        out[i] = static_cast<float>(std::tanh(1.6 * (body + 0.6 * click)) * 0.9 * tail);
    }
    return out;
}

// One channel of 16-bit samples, clipped to -1..1.
std::vector<std::uint8_t> monoWav(const std::vector<float>& sound) {
    std::vector<std::int16_t> samples(sound.size());
    std::transform(sound.begin(), sound.end(), samples.begin(), toPcm16);
    return wavBytes(samples, 1, static_cast<int>(kRate));
}

} // namespace

bool writeSamples(const std::filesystem::path& folder) {
    return writeAssetFile(folder, "smp_whoosh.wav", monoWav(whoosh())) &&
           writeAssetFile(folder, "smp_impact.wav", monoWav(impact()));
}

} // namespace ostrel::gen
