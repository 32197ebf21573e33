// The sub-scenes the swarms are made of, one small looping animation each: a lantern that sways as
// it rises, a leaf that tumbles as it falls. A swarm's copies drift at a speed fixed by the
// particle formula (a whole box in a few frames at scene scale), so their nulls shrink everything by
// kSwarmScale and these scenes make their objects as much larger to make up for it.
#include "demo/recipes/scenes/show_scenes.h"

#include <cstdio>

namespace ostrel::gen {

namespace {

constexpr float kGrow = 1.0f / kSwarmScale;

} // namespace

std::string swarmActor(const char* scene, int count, float start, float end, const Vector3& spread,
                       const Vector3& limit) {
    char line[256];
    std::snprintf(line, sizeof line, "ACTSPS %s %d %d %d %g %g %g %g %g %g", scene, count,
                  static_cast<int>(start), static_cast<int>(end), spread.x / kSwarmScale,
                  spread.y / kSwarmScale, spread.z / kSwarmScale, limit.x / kSwarmScale,
                  limit.y / kSwarmScale, limit.z / kSwarmScale);
    return line;
}

bool writeLanternSwarmScene(const std::filesystem::path& folder) {
    SceneBuilder scene(static_cast<int>(kSwarmLoopFrames));
    scene.object("obj_lantern.lwo");
    scene.lines().shadowOptions(kUnlit);
    Motion sway = placed({0, 0, 0}, {}, kGrow);
    const float quarter = kSwarmLoopFrames / 4;
    sway.set(kBank, {key(0, 0), key(quarter, 0.12f), key(2 * quarter, 0), key(3 * quarter, -0.12f),
                     key(kSwarmLoopFrames, 0)})
        .set(kHeading, {key(0, 0, SpanType::Linear), key(kSwarmLoopFrames, 2 * kPi, SpanType::Linear)});
    writeObjectMotion(scene.lines(), sway);
    return saveScene(folder, kLanternSwarmScene, scene);
}

bool writeLeafSwarmScene(const std::filesystem::path& folder) {
    SceneBuilder scene(static_cast<int>(kSwarmLoopFrames));
    scene.object("obj_leaf.lwo");
    scene.lines().shadowOptions(kUnlit);
    // Whole turns over the loop, so the tumble wraps around without a jump.
    Motion tumble = placed({0, 0, 0}, {}, kGrow);
    tumble.set(kHeading, {key(0, 0, SpanType::Linear), key(kSwarmLoopFrames, 2 * kPi, SpanType::Linear)})
        .set(kPitch, {key(0, 0, SpanType::Linear), key(kSwarmLoopFrames, 4 * kPi, SpanType::Linear)});
    writeObjectMotion(scene.lines(), tumble);
    return saveScene(folder, kLeafSwarmScene, scene);
}

} // namespace ostrel::gen
