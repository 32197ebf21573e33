// What a swarm costs against the same objects placed one by one: 200 copies of a sub-scene of 5
// animated objects (200 triangles each) drawn by a particle actor, and a scene of those 1,000
// objects with the same motion, each frame on the offscreen context at 640 x 480. Prints both frame
// times, their ratio (the swarm should stay within 1.25 of the plain scene) and the share of each
// frame spent in the engine's own work (motion, matrices) rather than in OpenGL.
#include "actors/actor_factory.h"
#include "actors/sub_scene_particle_actor.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_reader.h"
#include "lightwave/lws_writer.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCopies = 200;
constexpr int kSubObjects = 5;
constexpr int kFrames = 40;
constexpr int kRuns = 9;

// A rippled 10 x 10 grid of one unit, two triangles per cell: 200 triangles.
std::vector<std::uint8_t> cellObject() {
    std::vector<ostrel::Vector3> points;
    for (int j = 0; j <= 10; ++j)
        for (int i = 0; i <= 10; ++i)
            points.push_back({static_cast<float>(i) * 0.1f - 0.5f, static_cast<float>(j) * 0.1f - 0.5f,
                              0.03f * static_cast<float>((i + j) % 3)});
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<ostrel::lwo::PolygonTag> tags;
    for (std::uint32_t j = 0; j < 10; ++j)
        for (std::uint32_t i = 0; i < 10; ++i) {
            const std::uint32_t a = j * 11 + i, b = a + 1, c = a + 11, d = c + 1;
            triangles.push_back({a, c, b});
            triangles.push_back({b, c, d});
        }
    for (std::uint32_t f = 0; f < triangles.size(); ++f)
        tags.push_back({f, 0});
    ostrel::lwo::SurfaceDesc skin;
    skin.name = "Skin";
    skin.color = ostrel::Vector3{0.3f, 0.8f, 0.5f};
    skin.values = {{"DIFF", 0.9f, 0}};
    skin.smoothingAngle = 1.0f;
    skin.sidedness = 3;
    ostrel::LwoWriter writer;
    writer.tags({"Skin"}).layer(0, "cell").points(points).triangles(triangles).polygonTags(tags).surface(
        skin);
    return writer.finish();
}

// An object layer of the cell at (x, y, z), rising half a unit every 60 frames. A bob rather than a
// turn, so the swarm and the plain scene cover the same pixels whatever time each copy shows.
void addBobbingCell(ostrel::LwsWriter& scene, float x, float y, float z) {
    const auto linear = static_cast<std::int32_t>(ostrel::lws::SpanType::Linear);
    scene.objectLayer(1, "cell.lwo")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {ostrel::lws::Key{x}})
        .channel(1, {ostrel::lws::Key{y, 0.0f, linear}, ostrel::lws::Key{y + 0.5f, 2.0f, linear}})
        .channel(2, {ostrel::lws::Key{z}})
        .channel(6, {ostrel::lws::Key{1.0f}})
        .channel(7, {ostrel::lws::Key{1.0f}})
        .channel(8, {ostrel::lws::Key{1.0f}});
}

void addStage(ostrel::LwsWriter& scene) {
    scene.light("Sun", 0, {1.0f, 1.0f, 1.0f}, 1.0f);
    scene.camera("Cam").motionHeader("CameraMotion", 6).channel(2, {ostrel::lws::Key{-40.0f}});
}

float subObjectX(int i) {
    return static_cast<float>(i) * 1.2f - 2.4f;
}

std::vector<std::uint8_t>
datafile(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
    std::vector<ostrel::tpf::MemberSource> members;
    for (const auto& [name, bytes] : files)
        members.push_back({name, bytes, ostrel::tpf::Compression::Never});
    std::vector<std::uint8_t> image;
    ostrel::tpf::writeImage(members, image);
    return image;
}

// The swarm: copies scattered over 40 x 24 x 10 units around the null, hardly drifting.
std::vector<std::uint8_t> swarmDatafile() {
    ostrel::LwsWriter sub;
    sub.previewRange(0, 60);
    for (int i = 0; i < kSubObjects; ++i)
        addBobbingCell(sub, subObjectX(i), 0.0f, 0.0f);
    ostrel::LwsWriter swarm;
    swarm.nullObject("ACTSPS SUB.LWS " + std::to_string(kCopies) + " 0 1000000 40 24 10 1000 1000 1000")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {ostrel::lws::Key{}})
        .channel(6, {ostrel::lws::Key{1.0f}})
        .channel(7, {ostrel::lws::Key{1.0f}})
        .channel(8, {ostrel::lws::Key{1.0f}});
    addStage(swarm);
    return datafile({{"cell.lwo", cellObject()}, {"SUB.LWS", sub.bytes()}, {"SWARM.LWS", swarm.bytes()}});
}

// The same 1,000 objects where the swarm's copies put them (a copy's z is in drawing space, where
// the scene file's z is mirrored).
std::vector<std::uint8_t> plainDatafile(const ostrel::SubSceneParticleActor& actor) {
    ostrel::LwsWriter plain;
    for (const auto& particle : actor.particles())
        for (int i = 0; i < kSubObjects; ++i)
            addBobbingCell(plain, subObjectX(i) + particle.offset.x, particle.offset.y, -particle.offset.z);
    addStage(plain);
    return datafile({{"cell.lwo", cellObject()}, {"PLAIN.LWS", plain.bytes()}});
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds per frame over a run of kFrames frames.
double runSeconds(ostrel::Scene& scene) {
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render(static_cast<float>(frame));
        glFinish();
    }
    return secondsSince(start) / kFrames;
}

// Runs of both scenes in turn, so a machine busy with other work slows both alike; the median run.
void frameSeconds(ostrel::Scene& swarm, ostrel::Scene& plain, double& swarmSeconds, double& plainSeconds) {
    // The first run compiles the display lists; it is not part of the steady state.
    runSeconds(swarm);
    runSeconds(plain);
    std::vector<double> swarmRuns, plainRuns;
    for (int run = 0; run < kRuns; ++run) {
        swarmRuns.push_back(runSeconds(swarm));
        plainRuns.push_back(runSeconds(plain));
    }
    std::sort(swarmRuns.begin(), swarmRuns.end());
    std::sort(plainRuns.begin(), plainRuns.end());
    swarmSeconds = swarmRuns[kRuns / 2];
    plainSeconds = plainRuns[kRuns / 2];
}

// The motion half of each frame alone: for the swarm, the main scene's items and, per copy, the
// sub-scene's objects animated and placed as the actor does it.
double engineSeconds(ostrel::Scene& scene, const ostrel::Scene* sub) {
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto t = static_cast<float>(frame);
        scene.animateItems(t);
        if (sub == nullptr)
            continue;
        for (int copy = 0; copy < kCopies; ++copy) {
            ostrel::Matrix4 placement;
            placement.SetTranslation(0.01f * static_cast<float>(copy), 0.0f, 0.0f);
            for (const auto& object : sub->objects)
                object->EvaluateMotion(t + static_cast<float>(copy % 60));
            for (const auto& object : sub->objects)
                object->UpdateWorld();
            for (const auto& object : sub->objects)
                object->worldMatrix.Multiply(placement);
        }
    }
    return secondsSince(start) / kFrames;
}

int coveredPercent(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::size_t lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    return static_cast<int>(100 * lit / (pixels.size() / 4));
}

} // namespace

int main() {
    ostrel::SceneServiceParts parts; // the compiled-in canvas: 640 x 480 with the letterbox
    const int width = parts.services.canvas.width, height = parts.services.canvas.height;
    ostrel::OffscreenContext context;
    if (!context.create(width, height)) {
        std::fprintf(stderr, "bench_particles: no offscreen OpenGL context\n");
        return 1;
    }
    ostrel::applyDefaultGLState();
    ostrel::VFS vfs[2];
    std::unique_ptr<ostrel::Scene> scenes[2];
    const char* names[2] = {"SWARM.LWS", "PLAIN.LWS"};
    const ostrel::SubSceneParticleActor* actor = nullptr;
    for (int i = 0; i < 2; ++i) {
        if (!vfs[i].MountImage(i == 0 ? swarmDatafile() : plainDatafile(*actor))) {
            std::fprintf(stderr, "bench_particles: the generated datafile does not mount\n");
            return 1;
        }
        scenes[i] = std::make_unique<ostrel::Scene>();
        scenes[i]->attach(parts.services);
        if (!ostrel::LwsReader::Load(vfs[i], names[i], *scenes[i], ostrel::CreateActor)) {
            std::fprintf(stderr, "bench_particles: %s does not load\n", names[i]);
            return 1;
        }
        scenes[i]->Precalc(vfs[i]);
        if (i == 0) {
            actor =
                dynamic_cast<const ostrel::SubSceneParticleActor*>(scenes[0]->objects.front()->actor.get());
            if (actor == nullptr || actor->subScene() == nullptr) {
                std::fprintf(stderr, "bench_particles: the swarm has no sub-scene\n");
                return 1;
            }
        }
    }
    ostrel::resetLights();

    double swarmFrame = 0.0, plainFrame = 0.0;
    frameSeconds(*scenes[0], *scenes[1], swarmFrame, plainFrame);
    const int plainCovered = coveredPercent(width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scenes[0]->render(static_cast<float>(kFrames - 1));
    const int swarmCovered = coveredPercent(width, height);
    const double swarmEngine = engineSeconds(*scenes[0], actor->subScene());
    const double plainEngine = engineSeconds(*scenes[1], nullptr);

    std::printf("%d copies of %d animated objects (200 triangles each) against %d objects of one scene; "
                "median of %d runs of %d frames each at %dx%d\n",
                kCopies, kSubObjects, kCopies * kSubObjects, kRuns, kFrames, width, height);
    std::printf(
        "swarm: %.2f ms per frame, %d%% of the pixels drawn; engine work outside OpenGL %.3f ms (%.1f%%)\n",
        swarmFrame * 1000.0, swarmCovered, swarmEngine * 1000.0, 100.0 * swarmEngine / swarmFrame);
    std::printf(
        "plain: %.2f ms per frame, %d%% of the pixels drawn; engine work outside OpenGL %.3f ms (%.1f%%)\n",
        plainFrame * 1000.0, plainCovered, plainEngine * 1000.0, 100.0 * plainEngine / plainFrame);
    std::printf("swarm / plain: %.3f (target at most 1.25)\n", swarmFrame / plainFrame);
    for (auto& scene : scenes) {
        scene->destroy();
        scene.reset();
    }
    parts.textureCache.release();
    return 0;
}
