// What fixing a real-sized object costs against loading what it produces: a 200,000-quad LWO2 grid
// (one layer, per-point UVs, surface tags, indices in both VX forms) through the object fixer, and
// the fixed 400,000-triangle result through the reader into a fresh Scene. Prints the ratio of the
// two mean times at the end; the target is at most 5.
#include "bench/time_reporter.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_fixer.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lwo_writer.h"
#include "scene/scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 500 × 400 cells give 501 × 401 = 200,901 points and 200,000 quads, which the fixer should split
// into 400,000 triangles.
constexpr std::uint32_t kColumns = 500;
constexpr std::uint32_t kRows = 400;
constexpr std::int64_t kQuads = std::int64_t{kColumns} * kRows;

const std::vector<std::uint8_t>& quadGrid() {
    // Built once on first use and kept for the program's life, so neither benchmark times the
    // writing of its input.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<ostrel::Vector3> points;
        std::vector<ostrel::lwo::VertexUv> uvs;
        for (std::uint32_t row = 0; row <= kRows; ++row) {
            for (std::uint32_t column = 0; column <= kColumns; ++column) {
                const float u = static_cast<float>(column) / kColumns;
                const float v = static_cast<float>(row) / kRows;
                // One UV per point, with u and v running from 0 to 1 across columns and rows. The
                // index is read before the push, so it names the point added on the next line.
                uvs.push_back({static_cast<std::uint32_t>(points.size()), u, v});
                // z steps through seven small heights along the diagonals, so the grid is not
                // flat.
                points.push_back({u * 10.0f, v * 10.0f, (column + row) % 7 * 0.01f});
            }
        }
        std::vector<std::vector<std::uint32_t>> quads;
        std::vector<ostrel::lwo::PolygonTag> tags;
        for (std::uint32_t row = 0; row < kRows; ++row) {
            for (std::uint32_t column = 0; column < kColumns; ++column) {
                const std::uint32_t a = row * (kColumns + 1) + column;
                const std::uint32_t c = a + kColumns + 1;
                // column * 2 / 500 is 0 for columns 0 to 249 and 1 for 250 to 499. It picks "Left"
                // or "Right" from the list given to tags().
                tags.push_back({static_cast<std::uint32_t>(quads.size()),
                                static_cast<std::uint16_t>(column * 2 / kColumns)});
                // Corners go round the cell: a, the next column, the next column of the next row,
                // then the next row.
                quads.push_back({a, a + 1, c + 1, c});
            }
        }
        ostrel::LwoWriter w;
        w.tags({"Left", "Right"});
        w.layer(0, "Grid");
        w.points(points);
        w.uvMap("UV", uvs);
        w.polygons(quads);
        w.polygonTags(tags);
        return w.finish();
    }();
    return bytes;
}

const ostrel::VfsFile& fixedGrid() {
    // The fixed bytes are wrapped as an in-memory file and built once, so the load benchmark times
    // only the reading.
    static const ostrel::VfsFile file = [] {
        ostrel::VfsFile f;
        f.name = "grid.lwo";
        // The report is ignored here; BM_FixQuadObject checks the triangle count.
        ostrel::lwo::fixObject(quadGrid(), f.data);
        f.size = static_cast<std::uint32_t>(f.data.size());
        f.loaded = true;
        return f;
    }();
    return file;
}

void BM_FixQuadObject(benchmark::State& state) {
    const std::vector<std::uint8_t>& in = quadGrid();
    // out is declared outside the loop and handed to every iteration.
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        const ostrel::lwo::FixReport report = ostrel::lwo::fixObject(in, out);
        // Each quad must become exactly two triangles. Any other count stops the run with an
        // error, so a wrong result is never timed.
        if (report.triangles != 2 * kQuads) {
            state.SkipWithError("fix failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Items are quads, so the items-per-second figure counts quads fixed per second.
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_FixQuadObject)->Unit(benchmark::kMillisecond);

void BM_LoadFixedObject(benchmark::State& state) {
    const ostrel::VfsFile& file = fixedGrid();
    for (auto _ : state) {
        // A fresh Scene per iteration, so each load starts empty; its teardown at the end of the
        // iteration is timed too.
        ostrel::Scene scene;
        // Load is checked first, so at(0) is reached only after a successful load.
        if (!ostrel::LwoReader::Load(&file, &scene) || scene.objects.at(0)->faceCount() != 2 * kQuads) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(scene.objects[0]->faces.data());
    }
    // Items here are triangles read.
    state.SetItemsProcessed(state.iterations() * 2 * kQuads);
}
BENCHMARK(BM_LoadFixedObject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Its seconds map is looked up by benchmark name once every benchmark has run.
    ostrel::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto fix = reporter.seconds.find("BM_FixQuadObject");
    const auto load = reporter.seconds.find("BM_LoadFixedObject");
    // Printed only when both benchmarks ran, so a filter that selects one of them prints no ratio.
    // For example, 300 ms to fix and 100 ms to load prints 3.00.
    if (fix != reporter.seconds.end() && load != reporter.seconds.end())
        std::printf("fix takes %.2f times as long as loading its result (target: at most 5)\n",
                    fix->second / load->second);
    return 0;
}
