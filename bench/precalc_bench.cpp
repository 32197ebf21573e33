// ObjectPrecalc must grow with the size of the mesh, not with its square: a scene's preparation
// happens while the loading screen shows, and a large object must not stall it. Prepares rippled
// grids of about 25,000, 100,000 and 400,000 triangles and prints the median time of each size and
// the ratio to the size before (linear work gives about 4; the target is at most 5). The allocator
// keeps freed memory, so the median runs find their pages already mapped at every size; the first
// run of each size pays for fresh pages, which on a virtual machine can cost as much as the work,
// and is printed apart.
#include "bench/bench_meshes.h"
#include "datafile/vfs.h"
#include "scene/mesh_precalc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 8; // the first, then seven for the median

struct Timing {
    double first = 0.0;
    double median = 0.0;
};

Timing timeSize(std::uint32_t columns, std::uint32_t rows, const ostrel::VFS& vfs,
                const std::vector<ostrel::Surface*>& surfaces) {
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        ostrel::Object object;
        object.flags = ostrel::Object::kPlaced;
        ostrel::bench::fillGrid(object, columns, rows, surfaces);
        const auto start = std::chrono::steady_clock::now();
        ostrel::ObjectPrecalc(object, vfs);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double first = seconds.front();
    seconds.erase(seconds.begin());
    std::sort(seconds.begin(), seconds.end());
    return {first, seconds[seconds.size() / 2]};
}

} // namespace

int main() {
    // Freed blocks stay with the process (up to the largest size mmap would otherwise take).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    ostrel::VFS vfs;
    std::vector<std::unique_ptr<ostrel::Surface>> owned;
    std::vector<ostrel::Surface*> surfaces;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<ostrel::Surface>());
        surfaces.push_back(owned.back().get());
    }
    // One surface carries a planar image layer, so its faces get coordinates computed too.
    ostrel::TextureLayer* layer = owned[0]->addLayer();
    owned[0]->layerCount = 1;
    layer->size = {2.0f, 2.0f, 2.0f};
    layer->axis = 2;

    const struct { std::uint32_t columns, rows; } sizes[] = {{125, 100}, {250, 200}, {500, 400}};
    double previous = 0.0;
    std::printf("%-10s %12s %8s %14s\n", "triangles", "median ms", "ratio", "first run ms");
    for (const auto& size : sizes) {
        const Timing timing = timeSize(size.columns, size.rows, vfs, surfaces);
        const std::uint32_t triangles = size.columns * size.rows * 2;
        if (previous > 0.0)
            std::printf("%-10u %12.2f %8.2f %14.2f\n", triangles, timing.median * 1000.0,
                        timing.median / previous, timing.first * 1000.0);
        else
            std::printf("%-10u %12.2f %8s %14.2f\n", triangles, timing.median * 1000.0, "-",
                        timing.first * 1000.0);
        previous = timing.median;
    }
    return 0;
}
