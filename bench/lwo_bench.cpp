// Loading an object file is on the path of every scene LOAD. Loads a generated 200,000-triangle LWO2
// object (one layer, a grid with per-point UVs and surface tags, so indices use both VX forms) from
// memory into a fresh Scene per iteration; items per second are triangles per second. When built
// with assimp available, its importer loads the same bytes (no post-processing) in the same run and
// the speed ratio is printed at the end.
#include "bench/time_reporter.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lwo_writer.h"
#include "scene/scene.h"

#include <benchmark/benchmark.h>

#if defined(OSTREL_BENCH_ASSIMP)
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 400 columns by 250 rows of cells, two triangles each: 400 × 250 × 2 = 200,000, the item count
// both benchmarks report.
constexpr std::uint32_t kColumns = 400;
constexpr std::uint32_t kRows = 250;
constexpr std::int64_t kTriangles = std::int64_t{kColumns} * kRows * 2;

const ostrel::VfsFile& gridObject() {
    // Built on first use and shared by every iteration and both benchmarks, so writing the file is
    // never timed.
    static const ostrel::VfsFile file = [] {
        std::vector<ostrel::Vector3> points;
        std::vector<ostrel::lwo::VertexUv> uvs;
        // 251 × 401 = 100,651 points, each with its own UV entry, indexed by the point's position
        // before it is pushed.
        for (std::uint32_t row = 0; row <= kRows; ++row) {
            for (std::uint32_t column = 0; column <= kColumns; ++column) {
                const float u = static_cast<float>(column) / kColumns;
                const float v = static_cast<float>(row) / kRows;
                uvs.push_back({static_cast<std::uint32_t>(points.size()), u, v});
                // The height steps by 0.01 with (column + row) % 7, from 0 to 0.06, so the grid is
                // not flat.
                points.push_back({u * 10.0f, v * 10.0f, (column + row) % 7 * 0.01f});
            }
        }
        std::vector<std::array<std::uint32_t, 3>> triangles;
        std::vector<ostrel::lwo::PolygonTag> tags;
        for (std::uint32_t row = 0; row < kRows; ++row) {
            for (std::uint32_t column = 0; column < kColumns; ++column) {
                // a is a cell's first corner and c the point one row further on, since a row holds
                // kColumns + 1 points.
                const std::uint32_t a = row * (kColumns + 1) + column;
                const std::uint32_t c = a + kColumns + 1;
                // Integer division splits the grid in halves: column 199 gives 398 / 400 = 0
                // (Left), column 200 gives 1 (Right); both triangles of a cell share the tag.
                const auto tag = static_cast<std::uint16_t>(column * 2 / kColumns);
                // The tag refers to the triangle about to be pushed, whose index is the current
                // size.
                tags.push_back({static_cast<std::uint32_t>(triangles.size()), tag});
                triangles.push_back({a, a + 1, c + 1});
                tags.push_back({static_cast<std::uint32_t>(triangles.size()), tag});
                triangles.push_back({a, c + 1, c});
            }
        }
        ostrel::LwoWriter w;
        w.tags({"Left", "Right"});
        w.layer(0, "Grid");
        w.points(points);
        w.uvMap("UV", uvs);
        w.triangles(triangles);
        w.polygonTags(tags);
        for (const char* name : {"Left", "Right"}) {
            ostrel::lwo::SurfaceDesc surface;
            surface.name = name;
            surface.color = ostrel::Vector3{0.8f, 0.8f, 0.8f};
            surface.values = {{"DIFF", 1.0f, 0}, {"SPEC", 0.2f, 0}};
            surface.smoothingAngle = 1.5f;
            w.surface(surface);
        }
        ostrel::VfsFile f;
        f.name = "grid.lwo";
        f.data = w.finish();
        // The file exists only in memory, with data, size and loaded set here; both readers take
        // their length from size.
        f.size = static_cast<std::uint32_t>(f.data.size());
        f.loaded = true;
        return f;
    }();
    return file;
}

void BM_LwoReader(benchmark::State& state) {
    const ostrel::VfsFile& file = gridObject();
    for (auto _ : state) {
        // A fresh Scene each iteration starts every load empty and puts its teardown inside the
        // timed loop.
        ostrel::Scene scene;
        // A failed load or a wrong triangle count stops the run with an error instead of timing a
        // bad result; at(0) throws when no object was made.
        if (!ostrel::LwoReader::Load(&file, &scene) || scene.objects.at(0)->faceCount() != kTriangles) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(scene.objects[0]->faces.data());
    }
    // Items are triangles (iterations × 200,000) and bytes are the LWO file's size, so rates come
    // out per second.
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_LwoReader)->Unit(benchmark::kMillisecond);

#if defined(OSTREL_BENCH_ASSIMP)
void BM_AssimpImporter(benchmark::State& state) {
    const ostrel::VfsFile& file = gridObject();
    for (auto _ : state) {
        Assimp::Importer importer;
        // Flags 0 asks for no post-processing; the "lwo" hint names the format, since memory has
        // no file name.
        const aiScene* scene = importer.ReadFileFromMemory(file.data.data(), file.size, 0, "lwo");
        if (scene == nullptr || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mFaces);
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_AssimpImporter)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ostrel::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Times are looked up by benchmark name; without assimp in the build its entry is missing and
    // only the first line prints.
    const auto ours = reporter.seconds.find("BM_LwoReader");
    const auto theirs = reporter.seconds.find("BM_AssimpImporter");
    if (ours != reporter.seconds.end())
        std::printf("LWO2 reader: %.1f million triangles per second\n", kTriangles / ours->second / 1e6);
    if (ours != reporter.seconds.end() && theirs != reporter.seconds.end())
        std::printf("assimp takes %.1f times as long for the same file\n", theirs->second / ours->second);
    return 0;
}
