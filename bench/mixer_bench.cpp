// The engine's mixer against the module library alone. Renders 60 s of the show's tune the way the
// breakdown plays it (the tune at volume 60 under the music box at 88, eight sample voices of the
// show's effects at their volumes) through the engine's sound system with no device, in the audio
// device's 1024-frame periods at 44100 Hz; and the same two modules through libopenmpt alone into
// memory, in the same periods. The two sides take turns every half second of sound, so load on the
// machine falls on both. Prints the median minute of each side and, last, their ratio. Usage: bench_mixer
// [DATAFILE].
#include "bench/show_bench_support.h"
#include "datafile/vfs.h"
#include "platform/message_box.h"
#include "sound/mixer.h"
#include "sound/sound.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ostrel::bench::loadAverage;
using ostrel::bench::median;

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr std::size_t kPeriod = 1024;
constexpr std::size_t kFrames = static_cast<std::size_t>(kRate) * kSeconds;
constexpr int kRounds = 5;

// The tune and the music box, and the volumes the flag scene gives them (40 x 1.5 and 40 x 2.2).
constexpr const char* kTune = "mus_ostrel.it";
constexpr const char* kMusicBox = "mus_musicbox.it";
constexpr int kTuneVolume = 60;
constexpr int kMusicBoxVolume = 88;

// Eight voices as the scenes' effect actors start them (50 x the null's scale).
struct Voice {
    const char* sample;
    int volume;
};
constexpr std::array<Voice, 8> kVoices{{{"smp_impact.wav", 30},
                                        {"smp_impact.wav", 50},
                                        {"smp_impact.wav", 35},
                                        {"smp_impact.wav", 50},
                                        {"smp_whoosh.wav", 70},
                                        {"smp_whoosh.wav", 70},
                                        {"smp_whoosh.wav", 70},
                                        {"smp_whoosh.wav", 70}}};

std::span<const std::uint8_t> member(const ostrel::VFS& vfs, const char* name) {
    const ostrel::VfsFile* file = vfs.Find(name);
    return file == nullptr ? std::span<const std::uint8_t>() : file->bytes();
}

// The whole chain the player runs: both modules and eight sample voices summed with their volumes.
// A voice that ends is started again, so all eight sound all the time.
class EngineSide {
  public:
    bool load(const ostrel::VFS& vfs) {
        if (!sound_.init(ostrel::SoundSystem::kNoSoundDevice, kRate))
            return false;
        const std::uint32_t tune = sound_.musicLoad(member(vfs, kTune));
        const std::uint32_t box = sound_.musicLoad(member(vfs, kMusicBox));
        impact_ = sound_.sampleLoad(member(vfs, "smp_impact.wav"), 16);
        whoosh_ = sound_.sampleLoad(member(vfs, "smp_whoosh.wav"), 16);
        if (tune == 0 || box == 0 || impact_ == 0 || whoosh_ == 0)
            return false;
        sound_.channelSetVolume(tune, kTuneVolume);
        sound_.channelSetVolume(box, kMusicBoxVolume);
        sound_.musicPlay(tune, 0, ostrel::SoundSystem::kLoop);
        sound_.musicPlay(box, 0, ostrel::SoundSystem::kLoop);
        return true;
    }

    void renderPeriod() {
        for (std::size_t v = 0; v < kVoices.size(); ++v) {
            const std::uint32_t sample = v < kVoices.size() / 2 ? impact_ : whoosh_;
            if (sound_.mixer().activeVoices(sample) < kVoices.size() / 2)
                sound_.samplePlay(sample, kVoices[v].volume);
        }
        sound_.mixer().render(out_.data(), kPeriod);
    }

    ~EngineSide() { sound_.free(); }

  private:
    ostrel::SoundSystem sound_;
    std::uint32_t impact_ = 0;
    std::uint32_t whoosh_ = 0;
    std::vector<float> out_ = std::vector<float>(kPeriod * 2);
};

// The same two modules through libopenmpt alone, summed into one buffer and nothing else.
class LibrarySide {
  public:
    bool load(const ostrel::VFS& vfs) {
        try {
            for (const char* name : {kTune, kMusicBox}) {
                const std::span<const std::uint8_t> bytes = member(vfs, name);
                if (bytes.empty())
                    return false;
                modules_.push_back(std::make_unique<openmpt::module>(bytes.data(), bytes.size(), silent_));
                modules_.back()->set_repeat_count(-1);
            }
        } catch (...) {
            return false;
        }
        return true;
    }

    void renderPeriod() {
        std::fill(out_.begin(), out_.end(), 0.0f);
        for (auto& module : modules_) {
            const std::size_t got = module->read_interleaved_stereo(kRate, kPeriod, scratch_.data());
            for (std::size_t i = 0; i < got * 2; ++i)
                out_[i] += scratch_[i];
        }
    }

  private:
    std::ostream silent_{nullptr};
    std::vector<std::unique_ptr<openmpt::module>> modules_;
    std::vector<float> out_ = std::vector<float>(kPeriod * 2);
    std::vector<float> scratch_ = std::vector<float>(kPeriod * 2);
};

// Seconds one side takes for the next stretch of periods.
template <typename Side> double timeStretch(Side& side, std::size_t periods) {
    const Clock::time_point start = Clock::now();
    for (std::size_t p = 0; p < periods; ++p)
        side.renderPeriod();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    ostrel::VFS vfs;
    std::string datafile;
    if (!ostrel::bench::mountShowDatafile(argc, argv, "bench_mixer", OSTREL_SHOW_DATAFILE, vfs, datafile))
        return 1;
    EngineSide engine;
    LibrarySide library;
    if (!engine.load(vfs) || !library.load(vfs)) {
        std::fprintf(stderr, "bench_mixer: the show's modules or samples do not load from %s\n",
                     datafile.c_str());
        return 1;
    }
    std::printf("load average before: %s\n", loadAverage().c_str());
    // The sides take turns every half second of sound; each minute is one round.
    constexpr std::size_t kStretch = kRate / 2 / kPeriod;
    std::vector<double> engineRounds, libraryRounds;
    for (int round = 0; round < kRounds; ++round) {
        double e = 0.0;
        double l = 0.0;
        for (std::size_t done = 0; done < kFrames; done += kStretch * kPeriod) {
            e += timeStretch(engine, kStretch);
            l += timeStretch(library, kStretch);
        }
        engineRounds.push_back(e);
        libraryRounds.push_back(l);
        std::printf("minute %d: engine %.3f s, library alone %.3f s\n", round + 1, e, l);
    }
    const double e = median(engineRounds);
    const double l = median(libraryRounds);
    std::printf(
        "%d s of the tune, median of %d minutes: engine mixer %.3f s (%.0fx real time), library alone "
        "%.3f s (%.0fx real time)\n",
        kSeconds, kRounds, e, kSeconds / e, l, kSeconds / l);
    std::printf("load average after: %s\n", loadAverage().c_str());
    std::printf("ratio %.2f\n", e / l);
    return 0;
}
