// RINGS.LWS: the bridge. The camera flies down a tunnel of standing rings over the floor, through
// one ring every other beat while the bridge is quiet and one on every beat in its build-up, so the
// rings pass on the music; three coloured lamps run ahead of the camera and tint the rings they
// pass. It opens out of deep violet, sparks burst ahead on the build-up's beats, a whoosh marks
// each bar of the build-up, and it closes in a white flash on the climax's first crash.
#include "demo/recipes/scenes/show_scenes.h"
#include "demo/recipes/show_timing.h"

namespace ostrel::gen {

namespace {

// The build-up is the scene's third pattern; the camera flies twice as fast through it.
constexpr float kBuildStart = 2 * 4 * kBarFrames;
constexpr float kSlowSpeed = 0.16f; // scene units per frame
constexpr float kStartZ = -8.0f;
constexpr float kRingHeight = 2.6f;
constexpr float kRingScale = 2.3f;

// Where the camera is along the tunnel at a scene frame.
float cameraZ(float frame) {
    if (frame <= kBuildStart)
        return kStartZ + kSlowSpeed * frame;
    return kStartZ + kSlowSpeed * kBuildStart + 2 * kSlowSpeed * (frame - kBuildStart);
}

} // namespace

bool writeRingsScene(const std::filesystem::path& folder) {
    SceneBuilder scene(static_cast<int>(kRingsLength));
    LwsWriter& out = scene.lines();

    addStage(scene, 6, 2.8f, -1.0f);

    // A ring wherever the camera is on every other beat (every beat in the build-up), a little ahead of
    // the first frame so that the tunnel is already there.
    int ring = 0;
    for (float beat = kBeatFrames; beat < kRingsLength + 20 * kBeatFrames; ++ring) {
        const float z = cameraZ(beat);
        scene.object("obj_torus.lwo");
        const float sway = 0.5f * std::sin(0.7f * static_cast<float>(ring));
        Motion torus = placed({0, kRingHeight, z}, {sway * 0.3f, kPi / 2, 0}, kRingScale);
        // Each ring rolls about its own axis, every other one the other way.
        const float roll = (ring % 2 == 0 ? 1.0f : -1.0f) * 2 * kPi;
        torus.set(kBank, {key(0, 0, SpanType::Linear), key(kRingsLength, roll, SpanType::Linear)});
        writeObjectMotion(out, torus);
        beat += beat < kBuildStart ? 2 * kBeatFrames : kBeatFrames;
    }

    // The lamps run ahead of the camera at the camera's pace, each at its own distance and height.
    const struct {
        const char* name;
        Vector3 colour;
        float ahead;
        float x;
    } lamps[] = {{"Magenta", {1.0f, 0.25f, 0.75f}, 5.0f, -1.0f},
                 {"Cyan", {0.2f, 0.85f, 1.0f}, 11.0f, 1.0f},
                 {"Amber", {1.0f, 0.7f, 0.25f}, 18.0f, 0.0f}};
    for (const auto& lamp : lamps) {
        scene.light(lamp.name, kPointLight, lamp.colour, 1.8f);
        out.lightRange(9.0f, 1);
        Motion path;
        path.set(kX, {key(0, lamp.x)})
            .set(kY, {key(0, kRingHeight + 0.8f)})
            .set(kZ, {key(0, cameraZ(0) + lamp.ahead, SpanType::Linear),
                      key(kBuildStart, cameraZ(kBuildStart) + lamp.ahead, SpanType::Linear),
                      key(kRingsLength, cameraZ(kRingsLength) + lamp.ahead, SpanType::Linear)});
        writeLightMotion(out, path);
    }
    scene.light("Night", kDirectionalLight, {0.35f, 0.3f, 0.6f}, 0.5f);
    writeLightMotion(out, placed({0.4f, 1.0f, -0.5f}));

    // Sparks ahead of the camera on every beat of the build-up, in the gold and the aqua colouring by
    // turns, left and right; held shorter than a run, so each beat starts one.
    std::vector<float> even, odd;
    for (float at = kBuildStart; at < kRingsLength - kBeatFrames; at += kBeatFrames)
        (even.size() == odd.size() ? even : odd).push_back(at);
    const float sparkZ = cameraZ(kRingsLength) + 30.0f;
    scene.actor("ACTBAMM spr_aqua###.png spr_burstmask###.png 16 6",
                placed({-2.5f, kRingHeight + 2.0f, sparkZ}).set(kScaleZ, triggers(even, 1, 0, 8)));
    scene.actor("ACTBAMM spr_gold###.png spr_burstmask###.png 16 6",
                placed({2.5f, kRingHeight + 1.0f, sparkZ}).set(kScaleZ, triggers(odd, 1, 0, 8)));
    std::vector<float> bars;
    for (float at = kBuildStart; at < kRingsLength - 10; at += kBarFrames)
        bars.push_back(at);
    Motion whoosh = placed({0, 0, 0}, {}, 1.0f);
    whoosh.set(kScaleY, triggers(bars, 0, -1, 45));
    scene.actor("ACTSFX smp_whoosh.wav", whoosh);

    scene.actor("ACTFADE 40 10 70", placed({0, 0, 0}).set(kX, ramp({{0, 1}, {kBarFrames, 0}})));
    scene.actor(
        "ACTFADE 255 250 240",
        placed({0, 0, 0}).set(kX, ramp({{0, 0}, {kRingsLength - kBeatFrames, 0}, {kRingsLength, 0.85f}})));

    scene.camera("Tunnel");
    Motion flight;
    std::vector<Key> xs, ys, zs, banks;
    for (float at = 0; at <= kRingsLength; at += kBarFrames / 2) {
        const float phase = at / kBarFrames;
        xs.push_back(key(at, 0.45f * std::sin(phase * 1.3f)));
        ys.push_back(key(at, kRingHeight + 0.35f * std::sin(phase * 0.9f + 1.0f)));
        banks.push_back(key(at, 0.25f * std::sin(phase * 0.6f)));
    }
    zs = {key(0, cameraZ(0), SpanType::Linear), key(kBuildStart, cameraZ(kBuildStart), SpanType::Linear),
          key(kRingsLength, cameraZ(kRingsLength), SpanType::Linear)};
    flight.set(kX, xs)
        .set(kY, ys)
        .set(kZ, zs)
        .set(kHeading, {key(0, 0)})
        .set(kPitch, {key(0, 0)})
        .set(kBank, banks);
    writeCameraMotion(out, flight);

    return saveScene(folder, kRingsScene, scene);
}

} // namespace ostrel::gen
