// TITLE.LWS: the word flies in out of the dark and settles over a tiled floor while a warm light
// circles it (the opening, camera "Intro"); in the climax it turns once while four tori sweep around
// it and the camera "Orbit" circles the whole. The opening fades in from black with a whoosh as the
// word rushes past; the climax flashes on the crash of every bar, hardest at each of its three
// patterns, and whites out on its last beat into the coda.
#include "demo/recipes/scenes/show_scenes.h"
#include "demo/recipes/show_timing.h"

namespace ostrel::gen {

bool writeTitleScene(const std::filesystem::path& folder) {
    SceneBuilder scene(kTitleLength);
    LwsWriter& out = scene.lines();
    constexpr float kHalf = kTitleIntroLength;

    addStage(scene, 10, 0, -1.6f);

    const std::uint32_t letters = scene.object("obj_letters.lwo");
    Motion word = placed({0, 0, 0});
    word.set(kZ, {tcb(0, 70, 0.4f), tcb(150, 0, -0.2f)})
        .set(kY, {key(0, 5, SpanType::Bezier2D), key(150, 0, SpanType::Bezier2D)})
        .set(kHeading, {hermite(0, -3 * kPi, 0, -12), hermite(150, 0, 0, 0), key(kHalf, 0, SpanType::Linear),
                        key(kTitleLength, 2 * kPi, SpanType::Linear)})
        .set(kBank, {tcb(0, 0.6f, 0), tcb(150, 0, 0)})
        .oscillate(kY, {0.5f, 0.12f, 5.0f, 31.0f});
    writeObjectMotion(out, word);

    // An unseen hub at the word's centre carries the tori, so they follow its turn.
    const std::uint32_t hub = scene.object("obj_hub.lwo");
    out.unseenByCamera();
    Motion hubTurn = placed({0, 0.2f, 0});
    hubTurn.set(kHeading, {key(0, 0, SpanType::Linear), key(kTitleLength, -6 * kPi, SpanType::Linear)});
    writeObjectMotion(out, hubTurn);
    for (int i = 0; i < 4; ++i) {
        scene.object("obj_torus.lwo");
        out.parent(ItemType::Object, hub);
        const float angle = static_cast<float>(i) * kPi / 2;
        Motion torus = placed({5 * std::sin(angle), 0, 5 * std::cos(angle)}, {angle, kPi / 2, 0});
        // They appear on the first beat of the finale.
        torus.set(kScaleX, {key(0, 0, SpanType::Stepped), key(kHalf, 1, SpanType::Stepped)})
            .set(kScaleY, {key(0, 0, SpanType::Stepped), key(kHalf, 1, SpanType::Stepped)})
            .set(kScaleZ, {key(0, 0, SpanType::Stepped), key(kHalf, 1, SpanType::Stepped)})
            .set(kBank, {key(0, 0, SpanType::Linear), key(kTitleLength, 8 * kPi, SpanType::Linear)});
        writeObjectMotion(out, torus);
    }

    Motion whoosh = placed({0, 0, 0}, {}, 1.4f);
    whoosh.set(kScaleY, triggers({100}, 0, -1, 45));
    scene.actor("ACTSFX smp_whoosh.wav", whoosh);

    // Fades last, so they cover everything drawn before them. The climax crashes at the start of
    // each of its twelve bars.
    std::vector<Key> flashes{key(0, 0, SpanType::Linear)};
    for (int bar = 0; bar < 12; ++bar) {
        const float at = kHalf + static_cast<float>(bar) * kBarFrames;
        const bool pattern = bar % 4 == 0;
        flashes.push_back(key(at - 1, 0, SpanType::Linear));
        flashes.push_back(key(at, pattern ? 0.9f : 0.45f, SpanType::Linear));
        flashes.push_back(key(at + (pattern ? 30.0f : 14.0f), 0, SpanType::Linear));
    }
    flashes.push_back(key(kTitleLength - kBeatFrames, 0, SpanType::Linear));
    flashes.push_back(key(kTitleLength, 0.9f, SpanType::Linear));
    scene.actor("ACTFADE 255 244 225", placed({0, 0, 0}).set(kX, flashes));
    scene.actor("ACTFADE 0 0 0", placed({0, 0, 0}).set(kX, ramp({{0, 1}, {75, 0}})));

    scene.light("Moon", kDirectionalLight, {0.85f, 0.9f, 1.0f}, 0.8f);
    writeLightMotion(out, placed({-0.5f, 1.0f, -1.0f}));
    scene.light("Ember", kPointLight, {1.0f, 0.6f, 0.3f}, 1.3f);
    out.lightRange(14.0f, 2);
    Motion ember;
    orbit(ember, {0, 1.5f, 0}, 6.0f, 0, 2, 0, kTitleLength);
    writeLightMotion(out, ember);

    scene.camera("Intro");
    out.targetItem(ItemType::Object, letters);
    Motion intro;
    intro.set(kX, {hermite(0, -3, 0, 2), hermite(kHalf, 1.5f, 0, 0)})
        .set(kY, {hermite(0, 2.5f, 0, -1), hermite(kHalf, 0.4f, 0, 0)})
        .set(kZ, {hermite(0, -30, 0, 15), hermite(kHalf, -10, 0, 0)});
    writeCameraMotion(out, intro);

    scene.camera("Orbit");
    Motion around;
    constexpr float kOrbitTurns = 1.1f;
    orbit(around, {0, 2.2f, 0}, 13.0f, -0.4f, kOrbitTurns, kHalf, kTitleLength);
    around
        .set(kHeading, {key(kHalf, 0.4f, SpanType::Linear),
                        key(kTitleLength, 0.4f - kOrbitTurns * 2 * kPi, SpanType::Linear)})
        .set(kPitch, {key(kHalf, 0.16f)});
    writeCameraMotion(out, around);

    return saveScene(folder, kTitleScene, scene);
}

} // namespace ostrel::gen
