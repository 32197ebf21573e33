// Where a start of the show spends its loading time, step by step as the script's loading phase
// takes them: mounting the datafile, reading the scenes the script loads with their objects,
// preparing them (precalc), decoding and uploading their images (LOADINGEND's texture pass), and
// the renderer's warm-up draw. The image pass is timed twice: each picture decoded on the loading
// thread just before its upload (how the engine loaded before), and decoded on every core while
// the loading thread uploads them in turn (now), the two ways taking turns. Median of five runs
// each; prints the split of both, the ratio of the image pass and, last, of the two loads' totals. Runs on
// the show's datafile (the build's own, or the path given) in an offscreen context of the player's 640 x 480.
#include "actors/actor_factory.h"
#include "bench/show_bench_support.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "script/script_check.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

enum Step { kMount, kRead, kPrecalc, kImages, kWarmUp, kSteps };
constexpr const char* kStepNames[kSteps] = {"mount", "scene and object reads", "precalc",
                                            "image decode and upload", "warm-up"};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One whole loading phase; false after printing why. decodeWorkers: see TextureCache::setDecodeWorkers.
bool loadOnce(const std::string& datafile, unsigned decodeWorkers, double (&seconds)[kSteps]) {
    auto start = Clock::now();
    ostrel::VFS vfs;
    if (!vfs.Mount(ostrel::SourceKind::Datafile, datafile)) {
        std::fprintf(stderr, "bench_load: cannot mount %s\n", datafile.c_str());
        return false;
    }
    vfs.finishMount();
    seconds[kMount] = secondsSince(start);
    const ostrel::VfsFile* script = vfs.Find("SCRIPT.TSS");
    if (script == nullptr) {
        std::fprintf(stderr, "bench_load: %s holds no SCRIPT.TSS\n", datafile.c_str());
        return false;
    }

    ostrel::SceneServiceParts parts;
    parts.textureCache.setDecodeWorkers(decodeWorkers);
    std::vector<std::unique_ptr<ostrel::Scene>> scenes;
    start = Clock::now();
    for (const std::string& name : ostrel::scenesOfScript(*script)) {
        auto scene = std::make_unique<ostrel::Scene>();
        scene->attach(parts.services);
        if (ostrel::LwsReader::Load(vfs, name, *scene, ostrel::CreateActor))
            scenes.push_back(std::move(scene));
        else
            scene->destroy();
    }
    seconds[kRead] = secondsSince(start);

    start = Clock::now();
    for (const auto& scene : scenes)
        scene->Precalc(vfs);
    glFinish();
    seconds[kPrecalc] = secondsSince(start);

    start = Clock::now();
    parts.textureCache.Load(vfs);
    glFinish();
    seconds[kImages] = secondsSince(start);

    start = Clock::now();
    for (const auto& scene : scenes)
        scene->warmUp(0.0f);
    glFinish();
    seconds[kWarmUp] = secondsSince(start);

    for (const auto& scene : scenes)
        scene->destroy();
    parts.textureCache.release();
    return true;
}

struct Split {
    double median[kSteps] = {};
    double total = 0.0;
};

// kRuns loads each way, the two ways taking turns so that a change in the machine's load meets both
// alike; the median of each step and of the totals.
bool measure(const std::string& datafile, Split& before, Split& now) {
    std::vector<double> runs[2][kSteps];
    std::vector<double> totals[2];
    for (int run = 0; run < kRuns; ++run) {
        for (int way = 0; way < 2; ++way) {
            double seconds[kSteps] = {};
            // Before: each image decoded on the loading thread; now: on every core.
            if (!loadOnce(datafile, way == 0 ? 1 : 0, seconds))
                return false;
            double sum = 0.0;
            for (int step = 0; step < kSteps; ++step) {
                runs[way][step].push_back(seconds[step]);
                sum += seconds[step];
            }
            totals[way].push_back(sum);
        }
    }
    Split* splits[2] = {&before, &now};
    for (int way = 0; way < 2; ++way) {
        for (int step = 0; step < kSteps; ++step)
            splits[way]->median[step] = ostrel::bench::median(runs[way][step]);
        splits[way]->total = ostrel::bench::median(totals[way]);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ostrel::OffscreenContext context;
    if (!context.create(640, 480)) {
        std::fprintf(stderr, "bench_load: cannot create an offscreen OpenGL context\n");
        return 1;
    }
    ostrel::applyDefaultGLState();
    // Mounted once here only to check the path and silence the engine's message boxes.
    ostrel::VFS probe;
    std::string datafile;
    if (!ostrel::bench::mountShowDatafile(argc, argv, "bench_load", OSTREL_SHOW_DATAFILE, probe, datafile))
        return 1;
    probe.Close();

    Split before;
    Split now;
    // The first load also warms the file cache: one untimed load first evens that out.
    double ignored[kSteps] = {};
    if (!loadOnce(datafile, 0, ignored) || !measure(datafile, before, now))
        return 1;

    std::printf("bench_load: %s, median of %d loads each way, load average %s\n", datafile.c_str(), kRuns,
                ostrel::bench::loadAverage().c_str());
    std::printf("%-26s %12s %12s\n", "step", "before (s)", "now (s)");
    for (int step = 0; step < kSteps; ++step)
        std::printf("%-26s %12.3f %12.3f\n", kStepNames[step], before.median[step], now.median[step]);
    std::printf("%-26s %12.3f %12.3f\n", "total", before.total, now.total);
    std::printf("image pass now/before: %.2f\n",
                before.median[kImages] > 0.0 ? now.median[kImages] / before.median[kImages] : 0.0);
    std::printf("ratio now/before: %.2f\n", before.total > 0.0 ? now.total / before.total : 0.0);
    return 0;
}
