// TORI.LWS: six tori ride a spinning hub inside a glass sphere, each with a small moon circling it
// on a pivot (three levels of parents), pulsing on the beat under three coloured lights with different
// falloffs. Camera "Swoop" flies past with keyed rotation; camera "Spiral" climbs around the hub
// and keeps it in view through its target. Behind the hub a screen shows the scene live through one
// of the cameras, switching every two bars (through the playing camera it shows itself, a tunnel of
// screens); a switch null swaps the current camera on every bar after the meshes; the crashes that
// open both patterns flash the picture, and a whoosh follows the swoop past the hub.
#include "demo/recipes/scenes/show_scenes.h"
#include "demo/recipes/show_timing.h"

namespace ostrel::gen {

namespace {

// A quick swell on every beat: the tune's kick is on each of them.
std::vector<Key> beatPulse(float rest, float peak, float length) {
    std::vector<Key> keys;
    for (float beat = 0; beat < length; beat += kBeatFrames) {
        keys.push_back(tcb(beat, peak, 0.0f));
        keys.push_back(tcb(beat + kBeatFrames * 0.45f, rest, 0.5f));
    }
    return keys;
}

} // namespace

bool writeToriScene(const std::filesystem::path& folder) {
    SceneBuilder scene(static_cast<int>(kToriLength));
    LwsWriter& out = scene.lines();

    addStage(scene, 10, 1.0f, -2);

    const std::uint32_t hub = scene.object("obj_hub.lwo");
    Motion spin = placed({0, 1.2f, 0});
    spin.set(kHeading, {key(0, 0, SpanType::Linear), key(kToriLength, 4 * kPi, SpanType::Linear)})
        .oscillate(kY, {0.25f, 0.3f, 0.0f, 16.0f});
    writeObjectMotion(out, spin);

    scene.object("obj_glass.lwo");
    out.parent(ItemType::Object, hub);
    writeObjectMotion(out, placed({0, 0, 0}));

    std::uint32_t tori[6];
    for (int i = 0; i < 6; ++i) {
        tori[i] = scene.object("obj_torus.lwo");
        out.parent(ItemType::Object, hub);
        const float angle = static_cast<float>(i) * kPi / 3;
        Motion torus = placed({3.2f * std::sin(angle), 0, 3.2f * std::cos(angle)}, {angle, 0, 0});
        const float turn = (i % 2 == 0 ? 2.0f : -2.0f) * kPi;
        torus.set(kPitch, {key(0, 0, SpanType::Bezier), key(kToriLength / 2, turn / 2, SpanType::Bezier),
                           key(kToriLength, turn, SpanType::Bezier)});
        const std::vector<Key> pulse = beatPulse(1.0f, 1.18f, kToriLength);
        torus.set(kScaleX, pulse).set(kScaleY, pulse).set(kScaleZ, pulse);
        writeObjectMotion(out, torus);
    }
    for (int i = 0; i < 6; ++i) {
        // The moon sits at its torus's centre with its pivot 3 below it (1.5 once scaled), so turning its
        // bank swings it round the ring.
        scene.object("obj_hub.lwo");
        out.parent(ItemType::Object, tori[i]);
        out.pivot({0, -3.0f, 0});
        Motion moon = placed({0, 0, 0}, {}, 0.5f);
        moon.set(kBank, {key(0, static_cast<float>(i), SpanType::Linear),
                         key(kToriLength, static_cast<float>(i) + 6 * kPi, SpanType::Linear)});
        writeObjectMotion(out, moon);
    }

    // The picture actor copies into the screen's texture, so the screen must be loaded before it.
    scene.object("obj_screen.lwo");
    out.shadowOptions(kUnlit);
    writeObjectMotion(out, placed({0, 2.9f, 12.0f}, {}, 1.4f));
    std::vector<Key> screenCamera, switchCamera;
    for (int bar = 0; bar * kBarFrames < kToriLength; ++bar) {
        const float at = static_cast<float>(bar) * kBarFrames;
        if (bar % 2 == 0)
            screenCamera.push_back(step(at, bar % 4 == 0 ? 2.0f : 1.0f));
        switchCamera.push_back(step(at, bar % 2 == 0 ? 1.0f : 2.0f));
    }
    scene.actor("ACTPIP Screen 256", placed({0, 0, 0}).set(kScaleX, screenCamera));
    scene.actor("ACTCAM", placed({0, 0, 0}).set(kScaleX, switchCamera));

    Motion whoosh = placed({0, 0, 0}, {}, 1.2f);
    whoosh.set(kScaleY, triggers({205}, 0, -1, 45));
    scene.actor("ACTSFX smp_whoosh.wav", whoosh);
    const float answer = 4 * kBarFrames;
    scene.actor("ACTFADE 255 255 255",
                placed({0, 0, 0}).set(
                    kX, ramp({{0, 0.8f}, {22, 0}, {answer - 1, 0}, {answer, 0.5f}, {answer + 16, 0}})));

    const struct {
        const char* name;
        Vector3 colour;
        int falloff;
        float range;
        float phase;
    } lamps[] = {{"Red", {1.0f, 0.25f, 0.2f}, 1, 11.0f, 0.0f},
                 {"Green", {0.3f, 1.0f, 0.4f}, 2, 11.0f, 2.1f},
                 {"Blue", {0.3f, 0.45f, 1.0f}, 3, 13.0f, 4.2f}};
    for (const auto& lamp : lamps) {
        scene.light(lamp.name, kPointLight, lamp.colour, 1.6f);
        out.lightRange(lamp.range, lamp.falloff);
        Motion path;
        orbit(path, {0, 3.0f, 0}, 5.5f, lamp.phase, -1.5f, 0, kToriLength);
        writeLightMotion(out, path);
    }
    scene.light("Fill", kDirectionalLight, {0.6f, 0.6f, 0.7f}, 0.35f);
    writeLightMotion(out, placed({0.3f, 1.0f, -0.6f}));

    scene.camera("Swoop");
    Motion swoop;
    swoop
        .set(kX, {key(0, -9, SpanType::Bezier), key(233, 0, SpanType::Bezier),
                  key(kToriLength, 9, SpanType::Bezier)})
        .set(kY, {key(0, 5, SpanType::Bezier), key(233, 1.6f, SpanType::Bezier),
                  key(kToriLength, 2, SpanType::Bezier)})
        .set(kZ, {key(0, -9, SpanType::Bezier), key(233, -7.5f, SpanType::Bezier),
                  key(kToriLength, -7, SpanType::Bezier)})
        .set(kHeading, {key(0, 0.78f, SpanType::Bezier), key(233, 0, SpanType::Bezier),
                        key(kToriLength, -0.9f, SpanType::Bezier)})
        .set(kPitch, {key(0, 0.29f, SpanType::Bezier), key(233, 0.03f, SpanType::Bezier),
                      key(kToriLength, 0.07f, SpanType::Bezier)})
        .set(kBank, {key(0, 0.12f, SpanType::Bezier), key(233, 0, SpanType::Bezier),
                     key(kToriLength, -0.12f, SpanType::Bezier)});
    writeCameraMotion(out, swoop);

    scene.camera("Spiral");
    out.targetItem(ItemType::Object, hub);
    Motion spiral;
    std::vector<Key> xs, ys, zs;
    for (int i = 0; i <= 12; ++i) {
        const float f = static_cast<float>(i) / 12.0f;
        const double angle = 1.5 * 2.0 * kPi * f;
        const float radius = 11.0f - 3.5f * f;
        xs.push_back(key(f * kToriLength, radius * static_cast<float>(std::sin(angle))));
        ys.push_back(key(f * kToriLength, -0.5f + 7.0f * f));
        zs.push_back(key(f * kToriLength, -radius * static_cast<float>(std::cos(angle))));
    }
    spiral.set(kX, xs).set(kY, ys).set(kZ, zs);
    writeCameraMotion(out, spiral);

    return saveScene(folder, kToriScene, scene);
}

} // namespace ostrel::gen
