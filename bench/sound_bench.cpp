// The mixer must render far faster than real time so the audio callback never starves the demo
// thread. Renders 60 s of a looping 16-channel module plus 8 sample voices offline, in the
// device's 1024-frame periods at 44100 Hz; audio_s_per_cpu_s is the real-time factor (target:
// at least 100).
#include "sound/sound.h"
#include "tests/unit/sound_fixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr int kVoices = 8;
constexpr std::size_t kPeriod = 1024;

// A steady tone as long as the whole render, so every voice sounds throughout.
std::vector<std::uint8_t> longSample() {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate) * kSeconds);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(2000.0 * std::sin(static_cast<double>(i) * 0.05));
    return ostrel::test::writeWav(samples, 1, kRate);
}

void BM_MixModuleAndVoices(benchmark::State& state) {
    const std::vector<std::uint8_t> song = ostrel::test::writeMod(ostrel::test::testSong(64, 16));
    const std::vector<std::uint8_t> sample = longSample();
    std::vector<float> out(kPeriod * 2);
    for (auto _ : state) {
        state.PauseTiming();
        ostrel::SoundSystem sound;
        if (!sound.init(ostrel::SoundSystem::kNoSoundDevice, kRate)) {
            state.SkipWithError("no sound system");
            return;
        }
        const std::uint32_t music = sound.musicLoad(song);
        const std::uint32_t voices = sound.sampleLoad(sample, kVoices);
        if (music == 0 || voices == 0) {
            state.SkipWithError("fixture rejected");
            return;
        }
        sound.musicPlay(music, 0, ostrel::SoundSystem::kLoop);
        for (int voice = 0; voice < kVoices; ++voice)
            sound.samplePlay(voices, 60);
        state.ResumeTiming();

        for (std::size_t done = 0; done < static_cast<std::size_t>(kRate) * kSeconds; done += kPeriod) {
            sound.mixer().render(out.data(), kPeriod);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixModuleAndVoices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
