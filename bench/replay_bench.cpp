// How close the engine's frames come to the cheapest way OpenGL 1.1 can draw the same pictures. For
// the middle frame of every PLAY section of the show (read from the datafile's script), the frame is
// recorded at the OpenGL boundary (gl_recording.h), then the engine's frame and the two replays of
// its recording (gl_replay.h) are drawn in turns on the offscreen context, at 640 x 480 and
// 1280 x 720, so that whatever else loads the machine falls on all alike. Prints per section the
// median frame of each, the engine's over the faster replay's, and whether the replays drew the same
// picture; the last line is the largest ratio. Usage: bench_replay [DATAFILE] (default: the build's packed
// show).
#include "actors/actor_factory.h"
#include "bench/gl_recording.h"
#include "bench/gl_replay.h"
#include "bench/show_bench_support.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "platform/message_box.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "runtime/engine_config.h"
#include "scene/light.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "sound/sound.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using ostrel::bench::loadAverage;
using ostrel::bench::median;

constexpr int kRounds = 25;

struct Section {
    int slot = 0;
    std::string file;
    int start = 0;
    int from = 0;
    int to = 0;
    int camera = 1;
    float middle() const { return static_cast<float>(from) + static_cast<float>(to - from) / 2.0f; }
};

struct Show {
    std::map<int, std::string> loads; // slot -> scene file
    std::vector<Section> sections;
};

// The LOAD and PLAY lines of the show's script; everything else in it does not draw.
Show readShow(const ostrel::VfsFile& script) {
    Show show;
    std::istringstream lines(std::string(script.bytes().begin(), script.bytes().end()));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "LOAD") {
            std::string file;
            int slot = -1;
            if (words >> file >> slot)
                show.loads[slot] = file;
        } else if (command == "PLAY") {
            Section s;
            if (words >> s.slot >> s.start >> s.from >> s.to >> s.camera && show.loads.count(s.slot) != 0) {
                s.file = show.loads[s.slot];
                show.sections.push_back(s);
            }
        }
    }
    return show;
}

// Everything one canvas size needs, in the order it must be torn down: scenes, then their services
// (whose texture cache frees OpenGL names), then the context.
struct ShowAtSize {
    ostrel::OffscreenContext context;
    std::unique_ptr<ostrel::SceneServiceParts> parts;
    std::map<int, std::unique_ptr<ostrel::Scene>> scenes;

    ~ShowAtSize() {
        for (auto& [slot, scene] : scenes)
            scene->destroy();
        scenes.clear();
        parts.reset();
    }
};

bool loadShow(ostrel::VFS& vfs, const Show& show, int width, int height, ShowAtSize& at) {
    if (!at.context.create(width, height)) {
        std::fprintf(stderr, "bench_replay: no offscreen OpenGL context\n");
        return false;
    }
    ostrel::applyDefaultGLState();
    at.parts = std::make_unique<ostrel::SceneServiceParts>();
    at.parts->services.canvas = {width, height, true, ostrel::letterboxHeightFor(width)};
    at.parts->sound.init(ostrel::SoundSystem::kNoSoundDevice, ostrel::EngineConfig{}.sampleRate);
    for (const auto& [slot, file] : show.loads) {
        auto scene = std::make_unique<ostrel::Scene>();
        scene->attach(at.parts->services);
        if (!ostrel::LwsReader::Load(vfs, file, *scene, ostrel::CreateActor)) {
            std::fprintf(stderr, "bench_replay: %s does not load\n", file.c_str());
            return false;
        }
        scene->Precalc(vfs);
        at.scenes[slot] = std::move(scene);
    }
    at.parts->textureCache.Load(vfs);
    return true;
}

std::vector<std::uint8_t> readPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::size_t differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        count += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
    return count;
}

template <typename Draw> double timeFrame(Draw draw) {
    const Clock::time_point start = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One section at one size: the table's row; returns the ratio.
double measureSection(ShowAtSize& at, const Section& section, int width, int height) {
    ostrel::Scene& scene = *at.scenes.at(section.slot);
    if (section.camera < 1 || static_cast<std::size_t>(section.camera) > scene.cameras.size())
        return 0.0;
    ostrel::Camera* camera = scene.cameras[static_cast<std::size_t>(section.camera - 1)].get();
    const float t = section.middle();
    auto engineFrame = [&] {
        scene.currentCamera = camera;
        scene.render(t);
    };
    // As PLAY starts a section; the silent motion pass stands for the frame before, and the first
    // drawn frames compile the display lists and upload nothing after that.
    ostrel::resetLights();
    scene.currentCamera = camera;
    scene.animateItems(t);
    for (int i = 0; i < 3; ++i)
        timeFrame(engineFrame);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ostrel::bench::startRecording();
    engineFrame();
    const ostrel::bench::GlRecording recording = ostrel::bench::stopRecording();
    glFinish();
    const std::vector<std::uint8_t> enginePicture = readPixels(width, height);
    ostrel::bench::GlReplay replay(recording);
    timeFrame([&] { replay.play(); });
    const std::vector<std::uint8_t> replayPicture = readPixels(width, height);
    const std::size_t differing = differingPixels(enginePicture, replayPicture);
    for (const std::string& what : recording.unsupported)
        std::fprintf(stderr, "bench_replay: not replayed faithfully: %s\n", what.c_str());

    timeFrame([&] { replay.playList(); });
    const std::size_t listDiffering = differingPixels(enginePicture, readPixels(width, height));

    std::vector<double> engine, arrays, list;
    for (int round = 0; round < kRounds; ++round) {
        engine.push_back(timeFrame(engineFrame));
        arrays.push_back(timeFrame([&] { replay.play(); }));
        list.push_back(timeFrame([&] { replay.playList(); }));
    }
    const double e = median(engine);
    const double a = median(arrays);
    const double l = median(list);
    const double ratio = e / std::min(a, l);
    char label[64];
    std::snprintf(label, sizeof label, "%s cam %d @%d", section.file.c_str(), section.camera, section.start);
    const std::string picture =
        differing + listDiffering == 0
            ? "same"
            : std::to_string(differing) + "/" + std::to_string(listDiffering) + " px differ";
    std::printf("%-24s %5dx%-4d %8.2f %8.2f %8.2f %6.2f %8zu %6zu/%-5zu %8zu %s\n", label, width, height, e,
                a, l, ratio, recording.commands.size(), replay.steps(), replay.draws(),
                recording.vertices.size(), picture.c_str());
    std::fflush(stdout);
    return ratio;
}

} // namespace

int main(int argc, char** argv) {
    ostrel::VFS vfs;
    std::string datafile;
    if (!ostrel::bench::mountShowDatafile(argc, argv, "bench_replay", OSTREL_SHOW_DATAFILE, vfs, datafile))
        return 1;
    const ostrel::VfsFile* script = vfs.Find("SCRIPT.TSS");
    if (script == nullptr) {
        std::fprintf(stderr, "bench_replay: %s holds no SCRIPT.TSS\n", datafile.c_str());
        return 1;
    }
    const Show show = readShow(*script);
    std::printf("load average before: %s\n", loadAverage().c_str());
    std::printf("median of %d frames per side, engine, replay from arrays and replay from one list in turns; "
                "ratio: engine over the faster replay; times in ms\n",
                kRounds);
    std::printf("%-24s %10s %8s %8s %8s %6s %8s %12s %8s %s\n", "section (middle frame)", "size", "engine",
                "arrays", "list", "ratio", "commands", "steps/draws", "vertices", "picture");
    double worst = 0.0;
    const int sizes[][2] = {{640, 480}, {1280, 720}};
    for (const auto& size : sizes) {
        ShowAtSize at;
        if (!loadShow(vfs, show, size[0], size[1], at))
            return 1;
        for (const Section& section : show.sections)
            worst = std::max(worst, measureSection(at, section, size[0], size[1]));
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    std::printf("ratio %.2f\n", worst);
    return 0;
}
