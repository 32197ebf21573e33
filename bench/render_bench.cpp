// What one PLAY frame costs once a scene is prepared: 50 static objects (drawn from display lists)
// and 5 dynamic ones (morphing, sent vertex by vertex every frame), one camera, two lights, on the
// offscreen context at 640 x 480. Prints frames per second and the share of the frame spent in the
// engine's own work (motion, matrices, surfaces, morphs) rather than in OpenGL.
#include "bench/bench_meshes.h"
#include "datafile/vfs.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/mesh_precalc.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "scene/surface_state.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStatic = 50;
constexpr int kDynamic = 5;
constexpr int kFrames = 300;

std::unique_ptr<ostrel::Envelope> ramp(float from, float to) {
    auto envelope = std::make_unique<ostrel::Envelope>();
    ostrel::EnvelopeKey first;
    first.value = from;
    first.shape = ostrel::SpanShape::TCB;
    ostrel::EnvelopeKey second = first;
    second.time = 300.0f;
    second.value = to;
    envelope->keys = {first, second};
    return envelope;
}

// Objects on a 10 x 6 raster in front of the camera, each turning about its own axis.
void buildScene(ostrel::Scene& scene, const ostrel::CanvasLayout& canvas) {
    std::vector<ostrel::Surface*> surfaces;
    for (int i = 0; i < 3; ++i) {
        ostrel::Surface* surface = scene.newSurface();
        surface->color = {0.3f + 0.3f * static_cast<float>(i), 0.6f, 0.9f - 0.3f * static_cast<float>(i)};
        surface->diffuse = 0.9f;
        surface->smoothingAngle = i == 0 ? 0.0f : 1.0f;
        surfaces.push_back(surface);
    }
    for (int n = 0; n < kStatic + kDynamic; ++n) {
        ostrel::Object* object = scene.newObject();
        object->flags = ostrel::Object::kPlaced;
        ostrel::bench::fillGrid(*object, 20, 20, surfaces); // 800 triangles
        const float x = static_cast<float>(n % 10) * 2.4f - 10.8f;
        const float y = static_cast<float>(n / 10) * 2.4f - 6.0f;
        object->channels[0] = ramp(x, x);
        object->channels[1] = ramp(y, y);
        object->channels[2] = ramp(20.0f, 20.0f);
        object->channels[3] = ramp(0.0f, 6.0f);
        for (std::size_t c = 4; c < 9; ++c)
            object->channels[c] = ramp(c >= 6 ? 1.0f : 0.0f, c >= 6 ? 1.0f : 0.3f);
        if (n >= kStatic) {
            ostrel::Object* target = scene.newObject();
            ostrel::bench::fillGrid(*target, 20, 20, surfaces);
            for (ostrel::Vertex& v : target->vertices)
                v.z += 0.5f;
            object->morphTarget = target;
            object->channels[ostrel::Object::kMorphChannel] = ramp(0.0f, 1.0f);
            object->flags |= ostrel::Object::kDynamic;
            target->flags = ostrel::Object::kHidden | ostrel::Object::kPlaced;
        }
    }
    ostrel::Camera* camera = scene.newCamera();
    camera->setup(canvas);
    for (int i = 0; i < 2; ++i) {
        ostrel::Light* light = scene.newLight();
        light->index = i;
        light->type = i == 0 ? ostrel::Light::kDirectional : ostrel::Light::kPositional;
        light->color = {1.0f, 1.0f, 1.0f};
        light->intensity = 0.8f;
        light->channels[0] = ramp(-5.0f, 5.0f);
        light->channels[1] = ramp(5.0f, 5.0f);
        light->channels[2] = ramp(0.0f, 0.0f);
    }
}

// How much of the last frame shows an object, so a frame that drew nothing is not reported as fast.
int coveredPercent(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::size_t lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    return static_cast<int>(100 * lit / (pixels.size() / 4));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main() {
    ostrel::SceneServiceParts parts; // the compiled-in canvas: 640 x 480 with the letterbox
    const ostrel::CanvasLayout& canvas = parts.services.canvas;
    ostrel::OffscreenContext context;
    if (!context.create(canvas.width, canvas.height)) {
        std::fprintf(stderr, "bench_render: no offscreen OpenGL context\n");
        return 1;
    }
    ostrel::applyDefaultGLState();
    ostrel::VFS vfs;
    auto scene = std::make_unique<ostrel::Scene>();
    scene->attach(parts.services);
    buildScene(*scene, canvas);
    scene->Precalc(vfs);
    ostrel::resetLights();

    // The first frame compiles the display lists; it is not part of the steady state.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene->render(0.0f);
    glFinish();

    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(static_cast<float>(frame));
        glFinish();
    }
    const double frameSeconds = secondsSince(start) / kFrames;
    const int covered = coveredPercent(canvas.width, canvas.height);

    // The same frames' engine work alone: everything render does that calls no OpenGL.
    const Clock::time_point cpuStart = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto t = static_cast<float>(frame);
        scene->animateItems(t);
        for (auto& surface : scene->surfaces)
            ostrel::animateSurface(*surface, t);
        for (ostrel::Object* object : scene->drawList)
            if (object->flags & ostrel::Object::kDynamic)
                ostrel::updateDynamic(*object, t);
    }
    const double engineSeconds = secondsSince(cpuStart) / kFrames;

    std::printf("objects: %d static, %d dynamic, 800 triangles each; %d frames at 640x480\n", kStatic,
                kDynamic, kFrames);
    std::printf("last frame: %d%% of the pixels show an object\n", covered);
    std::printf("frames per second: %.1f (%.2f ms per frame)\n", 1.0 / frameSeconds, frameSeconds * 1000.0);
    std::printf("engine work outside OpenGL: %.3f ms per frame, %.1f%% of the frame\n",
                engineSeconds * 1000.0, 100.0 * engineSeconds / frameSeconds);
    scene.reset();
    return 0;
}
