#include "gen/music/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ostrel::gen::music {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;
constexpr int kToneRate = 22050;
constexpr int kCymbalRate = 44100;
// Samples are normalised below full scale so that loud volume-column values cannot wrap.
constexpr double kNormalPeak = 0.9;

// A fixed-seed xorshift: the noise of every drum is the same on every run.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

using Wave = std::vector<double>;

std::size_t framesOf(double seconds, int rate) {
    return static_cast<std::size_t>(seconds * rate + 0.5);
}

std::vector<std::int16_t> toPcm(const Wave& wave) {
    double peak = 1e-9;
    for (double value : wave)
        peak = std::max(peak, std::abs(value));
    const double gain = kNormalPeak * 32767.0 / peak;
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] * gain));
    return pcm;
}

// Unlooped sounds end in a short fade, so their last frame does not click.
Wave fadeTail(Wave wave, int rate) {
    const std::size_t fade = std::min(wave.size(), framesOf(0.01, rate));
    for (std::size_t i = 0; i < fade; ++i)
        wave[wave.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    return wave;
}

ItSample drum(const char* name, const Wave& wave, int rate) {
    ItSample sample;
    sample.name = name;
    sample.pcm = toPcm(fadeTail(wave, rate));
    sample.c5Speed = static_cast<std::uint32_t>(rate);
    return sample;
}

// A tonal sample made at `hz`, looping [loopBegin, end): the loop must hold whole cycles of every
// partial so that it joins without a click.
ItSample tone(const char* name, const Wave& wave, double hz, std::size_t loopBegin) {
    ItSample sample;
    sample.name = name;
    sample.loop = loopBegin < wave.size();
    sample.pcm = toPcm(sample.loop ? wave : fadeTail(wave, kToneRate));
    sample.c5Speed = static_cast<std::uint32_t>(std::lround(kToneRate * kMiddleC / hz));
    sample.loopBegin = static_cast<std::uint32_t>(sample.loop ? loopBegin : 0);
    sample.loopEnd = static_cast<std::uint32_t>(sample.loop ? wave.size() : 0);
    return sample;
}

// Gentle two-pole roll-off of a partial at `hz` under a filter at `cutoff`.
double lowPass(double hz, double cutoff) {
    const double ratio = hz / cutoff;
    return 1.0 / std::sqrt(1.0 + ratio * ratio * ratio * ratio);
}

// Adds a band-limited saw; `level(n, t)` weighs harmonic n at time t seconds.
template <typename Level> void addSaw(Wave& wave, double hz, double phase, Level level) {
    const int harmonics = static_cast<int>(kToneRate * 0.45 / hz);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kToneRate;
        double sum = 0.0;
        for (int n = 1; n <= harmonics; ++n)
            sum += level(n, t) / n * std::sin(2.0 * kPi * n * (hz * t + phase));
        wave[i] += sum;
    }
}

// One-pole high-pass, for the hiss of snares and cymbals.
void highPass(Wave& wave, double cutoff, int rate) {
    const double a = 1.0 / (1.0 + 2.0 * kPi * cutoff / rate);
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (double& value : wave) {
        const double out = a * (previousOut + value - previousIn);
        previousIn = value;
        previousOut = out;
        value = out;
    }
}

// Square waves at unrelated pitches give cymbals a metallic ring that noise alone lacks.
double metal(double t) {
    constexpr double partials[] = {587.0, 845.0, 1243.0, 1493.0, 2087.0, 3121.0};
    double sum = 0.0;
    for (double hz : partials)
        sum += std::fmod(hz * t, 1.0) < 0.5 ? 1.0 : -1.0;
    return sum / 6.0;
}

Wave cymbal(double seconds, double decay, double hiss, std::uint32_t seed) {
    Noise noise(seed);
    Wave wave(framesOf(seconds, kCymbalRate));
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kCymbalRate;
        wave[i] = (hiss * noise.next() + (1.0 - hiss) * metal(t)) * std::exp(-t / decay);
    }
    highPass(wave, 7000.0, kCymbalRate);
    highPass(wave, 5000.0, kCymbalRate);
    return wave;
}

} // namespace

ItSample makeKick() {
    Noise noise(0x4B1C);
    Wave wave(framesOf(0.45, kToneRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kToneRate;
        // The pitch falls from about 170 Hz to 48 Hz within a few tens of milliseconds: the thump.
        phase += (48.0 + 120.0 * std::exp(-t / 0.03)) / kToneRate;
        const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.13);
        const double click =
            (0.5 * noise.next() + 0.5 * std::sin(2.0 * kPi * 1600.0 * t)) * std::exp(-t / 0.002);
        wave[i] = std::tanh(1.8 * (body + click));
    }
    return drum("kick", wave, kToneRate);
}

ItSample makeSnare() {
    Noise noise(0x5A4E);
    Wave hiss(framesOf(0.3, kToneRate));
    for (double& value : hiss)
        value = noise.next();
    highPass(hiss, 900.0, kToneRate);
    Wave wave(hiss.size());
    double phase = 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kToneRate;
        phase += (180.0 + 60.0 * std::exp(-t / 0.01)) / kToneRate;
        const double body = 0.7 * std::sin(2.0 * kPi * phase) * std::exp(-t / 0.05) +
                            0.3 * std::sin(2.0 * kPi * 330.0 * t) * std::exp(-t / 0.03);
        wave[i] = std::tanh(1.5 * (body + 1.4 * hiss[i] * std::exp(-t / 0.09)));
    }
    return drum("snare", wave, kToneRate);
}

ItSample makeClosedHat() {
    return drum("closed hat", cymbal(0.08, 0.018, 0.7, 0xC105), kCymbalRate);
}

ItSample makeOpenHat() {
    return drum("open hat", cymbal(0.36, 0.12, 0.6, 0x0BE7), kCymbalRate);
}

ItSample makeCrash() {
    ItSample sample = drum("crash", cymbal(1.4, 0.45, 0.85, 0xC4A5), kCymbalRate);
    // Stored at half rate to keep the file small; its C5 speed halves too, so it sounds as made.
    Wave half(sample.pcm.size() / 2);
    for (std::size_t i = 0; i < half.size(); ++i)
        half[i] = 0.5 * (sample.pcm[2 * i] + sample.pcm[2 * i + 1]);
    sample.pcm = toPcm(half);
    sample.c5Speed = kCymbalRate / 2;
    return sample;
}

ItSample makeBass() {
    // One loop of 400 frames holds a cycle of the sub square (55.125 Hz) and two of the saw.
    constexpr int kPeriod = 400;
    constexpr double kSub = static_cast<double>(kToneRate) / kPeriod;
    constexpr double kAttack = 0.12;
    const std::size_t loopBegin = (framesOf(kAttack, kToneRate) / kPeriod + 1) * kPeriod;
    Wave wave(loopBegin + kPeriod);
    // The filter opens on the attack and settles before the loop starts, so the loop is constant.
    auto cutoff = [&](double t) {
        const double left = std::max(0.0, 1.0 - t / kAttack);
        return 450.0 + 2600.0 * left * left * left;
    };
    const int harmonics = static_cast<int>(kToneRate * 0.45 / kSub);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kToneRate;
        const double fc = cutoff(t);
        double sum = 0.0;
        for (int k = 1; k <= harmonics; ++k) {
            // Even partials of the sub are the saw's harmonics; odd ones are the square's.
            const double level = k % 2 == 0 ? 2.0 / k : 0.6 / k;
            sum += level * lowPass(k * kSub, fc) * std::sin(2.0 * kPi * k * kSub * t);
        }
        wave[i] = std::tanh(1.2 * sum);
    }
    return tone("bass", wave, 2.0 * kSub, loopBegin);
}

ItSample makePad() {
    // Whole-hertz partials repeat every second, so a one-second loop after the swell is seamless.
    constexpr double kAttack = 0.35;
    const std::size_t loopBegin = framesOf(kAttack, kToneRate);
    Wave wave(loopBegin + kToneRate);
    Noise phases(0x9AD5);
    const double voices[][2] = {{220.0, 1.0}, {219.0, 0.8}, {221.0, 0.8}, {218.0, 0.45}, {110.0, 0.5}};
    for (const auto& voice : voices) {
        const double gain = voice[1];
        addSaw(wave, voice[0], 0.5 * (phases.next() + 1.0),
               [&](int n, double) { return gain * lowPass(n * voice[0], 1700.0); });
    }
    for (std::size_t i = 0; i < loopBegin; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(loopBegin);
        wave[i] *= x * x * (3.0 - 2.0 * x);
    }
    return tone("pad", wave, 220.0, loopBegin);
}

ItSample makeLead() {
    const std::size_t loopBegin = framesOf(0.02, kToneRate);
    Wave wave(loopBegin + kToneRate);
    addSaw(wave, 440.0, 0.0, [](int n, double) { return lowPass(n * 440.0, 4200.0); });
    addSaw(wave, 441.0, 0.3, [](int n, double) { return 0.7 * lowPass(n * 441.0, 4200.0); });
    // A pulse of 30 % duty is the difference of two saws a fraction of a cycle apart.
    addSaw(wave, 439.0, 0.1, [](int n, double) { return 0.5 * lowPass(n * 439.0, 3000.0); });
    addSaw(wave, 439.0, 0.4, [](int n, double) { return -0.5 * lowPass(n * 439.0, 3000.0); });
    for (std::size_t i = 0; i < loopBegin; ++i)
        wave[i] *= static_cast<double>(i) / static_cast<double>(loopBegin);
    ItSample sample = tone("lead", wave, 440.0, loopBegin);
    sample.vibratoSpeed = 26;
    sample.vibratoDepth = 26;
    sample.vibratoSweep = 48;
    return sample;
}

ItSample makePluck() {
    Wave wave(framesOf(0.7, kToneRate));
    addSaw(wave, 440.0, 0.0, [](int n, double t) {
        return std::exp(-t / 0.22) * lowPass(n * 440.0, 700.0 + 5000.0 * std::exp(-t / 0.08));
    });
    addSaw(wave, 880.0, 0.25, [](int n, double t) {
        return 0.3 * std::exp(-t / 0.1) * lowPass(n * 880.0, 700.0 + 5000.0 * std::exp(-t / 0.08));
    });
    return tone("pluck", wave, 440.0, wave.size());
}

// The tines of a music box: a sine with the inharmonic partials of a struck bar, the high ones dying
// first, so the note starts bright and rings on pure.
ItSample makeBell() {
    Wave wave(framesOf(1.6, kToneRate));
    const struct {
        double ratio, level, decay;
    } partials[] = {{1.0, 1.0, 0.7}, {2.76, 0.45, 0.18}, {5.40, 0.22, 0.07}, {8.93, 0.1, 0.03}};
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kToneRate;
        const double attack = std::min(1.0, t / 0.002);
        double value = 0.0;
        for (const auto& p : partials)
            value += p.level * std::exp(-t / p.decay) * std::sin(2.0 * kPi * 440.0 * p.ratio * t);
        wave[i] = attack * value;
    }
    return tone("bell", wave, 440.0, wave.size());
}

} // namespace ostrel::gen::music
