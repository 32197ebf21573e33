// Mounting a datafile spreads the decompression of its members over every core: on one thread the
// VFS's own work (checksums, copies, table) should stay within 10 % of bzip2 alone, and on every core
// of a 2-core machine the mount should take at most 0.60 of bzip2 alone on one core. Builds a 64 MiB
// datafile of bzip2 members in memory, times VFS::MountImage on one thread and on one thread per core
// and plain BZ2_bzBuffToBuffDecompress over the same streams, and prints both ratios.
#include "bench/time_reporter.h"
#include "datafile/tpf_directory.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "datafile/work_pool.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMembers = 64;
constexpr std::size_t kMemberSize = std::size_t{1} << 20;

// Words drawn from a small vocabulary by a fixed generator: compresses about as well as the
// scene and script text of a real demo, and is the same on every run.
Bytes memberContent(std::size_t index) {
    static const char* const kWords[] = {
        "LoadObjectLayer", "ShowObject", "ObjectMotion", "NumChannels",  "Channel", "Envelope", "Key",
        "Behaviors",       "ParentItem", "0.000000",     "1.000000",     "-0.5",    "{",        "}",
        "Surface",         "ACTCAM",     "ACTFADE",      "PivotPosition"};
    constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    Bytes bytes;
    bytes.reserve(kMemberSize + 32);
    std::uint64_t state = 0x9E3779B97F4A7C15ull * (index + 1);
    while (bytes.size() < kMemberSize) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::string_view word = kWords[state % kWordCount];
        bytes.insert(bytes.end(), word.begin(), word.end());
        bytes.push_back((state >> 20) % 8 == 0 ? '\n' : ' ');
    }
    bytes.resize(kMemberSize);
    return bytes;
}

struct Fixture {
    Bytes image;
    std::vector<std::span<const std::uint8_t>> streams; // the members' stored bytes inside image
    std::vector<std::uint32_t> sizes;
};

const Fixture& fixture() {
    static const Fixture built = [] {
        Fixture f;
        std::vector<ostrel::tpf::MemberSource> members;
        for (std::size_t i = 0; i < kMembers; ++i)
            members.push_back(
                {"member" + std::to_string(i) + ".lws", memberContent(i), ostrel::tpf::Compression::Always});
        if (!ostrel::tpf::writeImage(members, f.image))
            std::abort();
        const ostrel::tpf::Directory directory = ostrel::tpf::readDirectory(f.image);
        for (const ostrel::tpf::DirectoryEntry& entry : directory.entries) {
            f.streams.push_back(
                std::span(f.image).subspan(directory.dataStart + entry.dataOffset, entry.storedSize));
            f.sizes.push_back(entry.size);
        }
        return f;
    }();
    return built;
}

// The argument is the number of mount threads; 0 is the engine's default of one per core.
void BM_MountImage(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        Bytes image = f.image; // MountImage takes ownership; the copy is not part of a mount
        ostrel::VFS vfs;
        vfs.setMountWorkers(static_cast<unsigned>(state.range(0)));
        state.ResumeTiming();
        // The mount extracts in the background; done means every member is out.
        const bool mounted = static_cast<bool>(vfs.MountImage(std::move(image)));
        vfs.finishMount();
        if (!mounted || vfs.fileCount() != kMembers || !vfs.file(kMembers - 1).loaded)
            state.SkipWithError("mount failed");
        state.PauseTiming();
        vfs.Close();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMembers * kMemberSize));
}

void BM_Bzip2Alone(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        std::vector<Bytes> outputs(f.streams.size());
        for (std::size_t i = 0; i < f.streams.size(); ++i) {
            outputs[i].resize(f.sizes[i]);
            unsigned int length = f.sizes[i];
            char* source = const_cast<char*>(reinterpret_cast<const char*>(f.streams[i].data()));
            if (BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(outputs[i].data()), &length, source,
                                           static_cast<unsigned int>(f.streams[i].size()), 0, 0) != BZ_OK)
                state.SkipWithError("bzip2 failed");
        }
        state.PauseTiming();
        outputs.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMembers * kMemberSize));
}

BENCHMARK(BM_MountImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Bzip2Alone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // built before any timing starts
    ostrel::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto single = reporter.seconds.find("BM_MountImage/1");
    const auto cores = reporter.seconds.find("BM_MountImage/0");
    const auto bzip2 = reporter.seconds.find("BM_Bzip2Alone");
    if (bzip2 == reporter.seconds.end() || bzip2->second <= 0)
        return 0;
    if (single != reporter.seconds.end())
        std::printf("mount on one thread / bzip2 time ratio: %.3f (target <= 1.10)\n",
                    single->second / bzip2->second);
    if (cores != reporter.seconds.end())
        std::printf("mount on %u threads / bzip2 on one time ratio: %.3f (target <= 0.60 on 2 cores)\n",
                    ostrel::coreCount(), cores->second / bzip2->second);
    return 0;
}
