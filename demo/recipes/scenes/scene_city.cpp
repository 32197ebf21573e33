// CITY.LWS: a night flight down the street of a city of boxes, between trees, under two warm lamps
// that travel with the camera, towards hills at both ends; at the end the camera climbs out over the
// roofs to look down on them. The camera's heading, pitch and bank are keyed, not aimed. When theme B
// comes round again the street lets go of a swarm of paper lanterns, and fireworks burst over the far
// end on every bar, with a boom each. In the second chorus camera "Roofs" glides low over the roofs
// out of a deep blue fade, among the risen lanterns, towards fireworks now bursting on every beat of
// each pattern's last bar as well.
#include "demo/recipes/scenes/show_scenes.h"
#include "demo/recipes/show_timing.h"

namespace ostrel::gen {

namespace {

// The free lane the city leaves along x = 0.
constexpr float kStreetHalfWidth = 1.7f;
constexpr float kStreetStart = -26.0f;
// The second pattern of the three this scene plays over.
constexpr float kSecondPattern = kBarFrames * 4;

// The lanterns: where they are let go, in scene units, and how far they may rise and wander.
constexpr int kLanternCount = 160;
const Vector3 kLanternsAt{0, 0.4f, 8.0f};
const Vector3 kLanternSpread{2.8f, 1.0f, 34.0f};
const Vector3 kLanternLimit{4.0f, 13.0f, 40.0f};

} // namespace

bool writeCityScene(const std::filesystem::path& folder) {
    SceneBuilder scene(static_cast<int>(kCityLength));
    LwsWriter& out = scene.lines();
    constexpr float kEnd = kCityLength;
    constexpr float kStreetEnd = kCityFirstLength;

    addStage(scene, 12, 0.5f, 0);

    scene.object("obj_city.lwo");
    writeObjectMotion(out, placed({0, 0, 0}));

    // The same hills beyond both ends of the street, the far ones turned round.
    scene.object("obj_terrain.lwo");
    writeObjectMotion(out, placed({0, -0.4f, 52}));
    scene.object("obj_terrain.lwo");
    writeObjectMotion(out, placed({0, -0.4f, -52}, {kPi, 0, 0}));

    for (float z = -12.0f; z <= 12.0f; z += 6.0f) {
        for (float side : {-1.0f, 1.0f}) {
            scene.object("obj_tree.lwo");
            writeObjectMotion(
                out, placed({side * (kStreetHalfWidth - 0.35f), 0, z + side * 1.5f}, {z, 0, 0}, 0.45f));
        }
    }

    scene.actor(
        swarmActor(kLanternSwarmScene, kLanternCount, kSecondPattern, kEnd, kLanternSpread, kLanternLimit),
        placed(kLanternsAt, {}, kSwarmScale));

    // Bursts on the first beat of every bar, taking turns, and on the third beat of the bars of the
    // last pattern; each held trigger is shorter than a run, so each starts one run.
    std::vector<float> downbeats, thirdBeats;
    for (float at = kSecondPattern; at < kEnd - 20; at += kBarFrames) {
        downbeats.push_back(at);
        if (at >= 2 * kSecondPattern)
            thirdBeats.push_back(at + 2 * kBeatFrames);
    }
    // The second chorus's last bars: a burst on every beat, high and to the sides.
    std::vector<float> lastBars;
    for (float bar = kStreetEnd + 3 * kBarFrames; bar < kEnd - 20; bar += 4 * kBarFrames)
        for (int beat = 0; beat < 4; ++beat)
            lastBars.push_back(bar + static_cast<float>(beat) * kBeatFrames);
    const struct {
        const char* line;
        Vector3 at;
        int parity;
    } bursts[] = {{"ACTBAMM spr_gold###.png spr_burstmask###.png 16 15", {-1.5f, 10.5f, 40}, 0},
                  {"ACTBAMM spr_aqua###.png spr_burstmask###.png 16 18", {1.8f, 13.5f, 46}, 1}};
    for (const auto& burst : bursts) {
        std::vector<float> mine;
        for (std::size_t i = burst.parity; i < downbeats.size(); i += 2)
            mine.push_back(downbeats[i]);
        scene.actor(burst.line, placed(burst.at).set(kScaleZ, triggers(mine, 1, 0, 8)));
    }
    scene.actor("ACTBAMM spr_gold###.png spr_burstmask###.png 16 12",
                placed({0.0f, 14.5f, 52}).set(kScaleZ, triggers(thirdBeats, 1, 0, 8)));
    scene.actor("ACTBAMM spr_aqua###.png spr_burstmask###.png 16 16",
                placed({-9.0f, 17.0f, 50}).set(kScaleZ, triggers(lastBars, 1, 0, 8)));
    Motion crackle = placed({0, 0, 0}, {}, 0.6f);
    crackle.set(kScaleY, triggers(lastBars, 0, -1, 12));
    scene.actor("ACTSFX smp_impact.wav", crackle);
    // A boom with each burst. Each trigger is held a little longer than the sample lasts (0.8 s), since
    // letting go stops it.
    Motion boom = placed({0, 0, 0}, {}, 1.0f);
    boom.set(kScaleY, triggers(downbeats, 0, -1, 28));
    scene.actor("ACTSFX smp_impact.wav", boom);
    Motion echo = placed({0, 0, 0}, {}, 0.7f);
    echo.set(kScaleY, triggers(thirdBeats, 0, -1, 28));
    scene.actor("ACTSFX smp_impact.wav", echo);

    scene.light("Moon", kDirectionalLight, {0.55f, 0.65f, 1.0f}, 0.55f);
    writeLightMotion(out, placed({-0.4f, 1.0f, 0.3f}));
    for (float lead : {3.0f, 9.0f}) {
        scene.light(lead < 5 ? "Lamp near" : "Lamp far", kPointLight, {1.0f, 0.75f, 0.45f}, 1.4f);
        out.lightRange(7.0f, 1);
        Motion lamp;
        lamp.set(kX, {key(0, 0)})
            .set(kY, {key(0, 2.4f)})
            .set(kZ, {key(0, kStreetStart + lead, SpanType::Linear),
                      key(kStreetEnd, 14 + lead, SpanType::Linear)});
        writeLightMotion(out, lamp);
    }

    // The second chorus comes up out of deep blue.
    scene.actor("ACTFADE 10 20 70",
                placed({0, 0, 0}).set(
                    kX, ramp({{kStreetEnd - 1, 0}, {kStreetEnd, 1}, {kStreetEnd + kBarFrames, 0}})));

    scene.camera("Flight");
    Motion flight;
    flight
        .set(kX, {hermite(0, 0, 0, 0), hermite(200, 0.35f, 0, 0), hermite(420, -0.35f, 0, 0),
                  hermite(kStreetEnd, 0, 0, 0)})
        .set(kY, {tcb(0, 1.1f, 0), tcb(300, 1.5f, 0), tcb(540, 2.0f, 0), tcb(kStreetEnd, 15.0f, -0.3f)})
        .set(kZ,
             {key(0, kStreetStart, SpanType::Linear), key(540, 0, SpanType::TCB), tcb(kStreetEnd, 3, 0.5f)})
        .set(kHeading, {hermite(0, 0, 0, 0), hermite(200, -0.12f, 0, 0), hermite(420, 0.12f, 0, 0),
                        hermite(540, 0, 0, 0), hermite(kStreetEnd, 0.9f, 0, 0)})
        .set(kPitch, {tcb(0, -0.05f, 0), tcb(540, -0.08f, 0), tcb(kStreetEnd, 1.3f, 0)})
        .set(kBank, {hermite(0, 0, 0, 0), hermite(200, 0.08f, 0, 0), hermite(420, -0.08f, 0, 0),
                     hermite(kStreetEnd, 0, 0, 0)});
    writeCameraMotion(out, flight);

    // Low over the roofs from behind the street's start, turning slowly towards the far end where
    // the fireworks burst, the lanterns rising around it.
    scene.camera("Roofs");
    Motion roofs;
    roofs.set(kX, {tcb(0, -7.5f, 0), tcb(kStreetEnd, -7.5f, 0), tcb(kEnd, -3.0f, 0)})
        .set(kY, {tcb(0, 6.5f, 0), tcb(kStreetEnd, 6.5f, 0), tcb(kEnd, 8.5f, 0)})
        .set(kZ, {tcb(0, -30, 0), tcb(kStreetEnd, -30, 0), tcb(kEnd, 2, 0)})
        .set(kHeading, {tcb(0, 0.3f, 0), tcb(kStreetEnd, 0.3f, 0), tcb(kEnd, 0.12f, 0)})
        .set(kPitch, {tcb(0, -0.12f, 0), tcb(kStreetEnd, -0.12f, 0), tcb(kEnd, -0.22f, 0)})
        .set(kBank, {tcb(0, -0.05f, 0), tcb(kStreetEnd, -0.05f, 0), tcb(kEnd, 0.04f, 0)});
    writeCameraMotion(out, roofs);

    return saveScene(folder, kCityScene, scene);
}

} // namespace ostrel::gen
