// FLAG.LWS: a flag waves on its pole (a point cache), a blob grows spikes and loses them again (a
// morph target) inside a glass sphere, trees stand cut out against the dusk. The camera follows an
// unseen focus point that drifts from the blob to the flag. This is the tune's breakdown: the scene
// turns the tune down a little and brings in a music box of its own over it, back out before the
// build-up, while autumn leaves fall. The same place closes the show: in the coda camera "Dusk"
// comes up out of a warm glow, circles in on the flag while the leaves keep falling, and fades to
// black on the tune's last chord.
#include "demo/recipes/scenes/show_scenes.h"
#include "demo/recipes/show_timing.h"

namespace ostrel::gen {

bool writeFlagScene(const std::filesystem::path& folder) {
    SceneBuilder scene(static_cast<int>(kFlagLength));
    LwsWriter& out = scene.lines();
    constexpr float kBreak = kFlagFirstLength;

    addStage(scene, 10, 2.2f, 0);

    scene.object("obj_pole.lwo");
    writeObjectMotion(out, placed({0, 0, 0}));

    // The cache holds the cloth's world positions frame by frame from the scene's start.
    scene.object("obj_flag.lwo");
    writeObjectMotion(out, placed({0, 0, 0}));
    out.pointCache(0, "Caches/flag.mdd");

    const Vector3 blobAt{-3.5f, 1.6f, 2.0f};
    const std::uint32_t blob = scene.object("obj_blob.lwo");
    const std::uint32_t spiky = blob + 2; // loaded below, after the glass
    out.morphTarget(static_cast<std::int32_t>(spiky) + 1);
    Motion blobMotion = placed(blobAt);
    blobMotion.set(kHeading, {key(0, 0, SpanType::Linear), key(kFlagLength, 3 * kPi, SpanType::Linear)})
        .set(kPitch, {key(0, 0.3f, SpanType::Linear)})
        .oscillate(kY, {0.4f, 0.2f, 0.0f, 16.0f});
    writeObjectMotion(out, blobMotion);
    out.morphAmount({tcb(0, 0, 0), tcb(90, 1, 0.3f), tcb(170, 0.15f, 0), tcb(260, 1, 0.3f), tcb(360, 0, 0),
                     tcb(kBreak, 0.8f, 0), tcb(kBreak + 160, 0, 0), tcb(kBreak + 320, 0.6f, 0),
                     tcb(kFlagLength, 0, 0)});

    scene.object("obj_glass.lwo");
    out.parent(ItemType::Object, blob);
    writeObjectMotion(out, placed({0, 0, 0}, {}, 1.5f));

    scene.object("obj_blob_spiky.lwo");
    out.unseenByCamera();
    writeObjectMotion(out, placed(blobAt));

    const Vector3 trees[] = {{3.0f, 0, 6.5f}, {-1.5f, 0, 8.0f}, {6.0f, 0, 3.0f}, {-6.0f, 0, 7.0f}};
    for (const Vector3& at : trees) {
        scene.object("obj_tree.lwo");
        writeObjectMotion(out, placed(at, {at.x, 0, 0}, 1.3f));
    }

    const std::uint32_t focus = scene.null("Focus");
    Motion drift;
    drift.set(kX, {tcb(0, blobAt.x, 0), tcb(170, blobAt.x, 0), tcb(320, 1.6f, 0), tcb(kBreak, 1.6f, 0)})
        .set(kY, {tcb(0, blobAt.y, 0), tcb(170, blobAt.y, 0), tcb(320, 4.0f, 0), tcb(kBreak, 4.0f, 0)})
        .set(kZ, {tcb(0, blobAt.z, 0), tcb(170, blobAt.z, 0), tcb(320, 0.0f, 0), tcb(kBreak, 0.0f, 0)});
    writeObjectMotion(out, drift);

    // The music box follows the breakdown bar by bar from the scene's first frame; both volumes are
    // home again (the box silent, the tune full) before the scene ends, since they hold their last
    // value once it is no longer drawn.
    scene.actor("ACTMVOL 0", placed({0, 0, 0}).set(kScaleX, ramp({{0, 2.5f},
                                                                  {kBarFrames, 1.5f},
                                                                  {kBreak - 1.5f * kBarFrames, 1.5f},
                                                                  {kBreak - 0.5f * kBarFrames, 2.5f}})));
    scene.actor("ACTMOD mus_musicbox.it 0 0 0",
                placed({0, 0, 0}).set(kScaleX, ramp({{0, 0},
                                                     {kBarFrames, 2.2f},
                                                     {kBreak - 1.5f * kBarFrames, 2.2f},
                                                     {kBreak - 0.5f * kBarFrames, 0}})));

    // The leaves' null is turned upside down, so the swarm's upward drift becomes a fall; they stop
    // just under the floor.
    constexpr float kLeavesHeight = 9.0f;
    scene.actor(swarmActor(kLeafSwarmScene, 300, 0, kFlagLength, {16, 4, 12}, {9, kLeavesHeight + 0.3f, 9}),
                placed({0, kLeavesHeight, 3}, {0, 0, kPi}, kSwarmScale));

    // The coda opens out of the climax's white-out in a warm glow and ends in black on the last chord,
    // which strikes halfway through the tune's last pattern and fades out with it.
    scene.actor(
        "ACTFADE 255 196 130",
        placed({0, 0, 0}).set(kX, ramp({{kBreak - 1, 0}, {kBreak, 0.9f}, {kBreak + 2 * kBarFrames, 0}})));
    scene.actor("ACTFADE 0 0 0",
                placed({0, 0, 0}).set(kX, ramp({{kFlagLength - 3 * kBarFrames, 0}, {kFlagLength - 8, 1}})));

    scene.light("Sun", kDirectionalLight, {1.0f, 0.93f, 0.8f}, 0.9f);
    writeLightMotion(out, placed({0.6f, 1.0f, -0.8f}));
    scene.light("Rim", kPointLight, {0.5f, 0.7f, 1.0f}, 1.2f);
    out.lightRange(16.0f, 1);
    writeLightMotion(out, placed({-6.0f, 4.0f, 6.0f}));

    scene.camera("Drift");
    out.targetItem(ItemType::Object, focus);
    Motion camera;
    camera.set(kX, {tcb(0, -10, 0), tcb(200, -3, 0), tcb(kBreak, 5, 0)})
        .set(kY, {tcb(0, 3, 0), tcb(200, 2.2f, 0), tcb(kBreak, 3.5f, 0)})
        .set(kZ, {tcb(0, -6, 0), tcb(200, -6.5f, 0), tcb(kBreak, -6.5f, 0)});
    writeCameraMotion(out, camera);

    // Round behind the flag from the far side of the trees, coming in close to the cloth.
    scene.camera("Dusk");
    out.targetItem(ItemType::Object, focus);
    Motion dusk;
    dusk.set(kX, {tcb(0, 9, 0), tcb(kBreak, 9, 0), tcb(kBreak + 230, 7, 0), tcb(kFlagLength, 0.5f, 0)})
        .set(kY, {tcb(0, 6, 0), tcb(kBreak, 6, 0), tcb(kBreak + 230, 4.5f, 0), tcb(kFlagLength, 3.2f, 0)})
        .set(kZ, {tcb(0, 10, 0), tcb(kBreak, 10, 0), tcb(kBreak + 230, -2, 0), tcb(kFlagLength, -7.5f, 0)});
    writeCameraMotion(out, dusk);

    return saveScene(folder, kFlagScene, scene);
}

} // namespace ostrel::gen
