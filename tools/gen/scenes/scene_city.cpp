// CITY.LWS: a night flight down the street of a city of boxes, between trees, under two warm lamps
// that travel with the camera, towards hills at both ends; at the end the camera climbs out over the
// roofs to look down on them. The camera's heading, pitch and bank are keyed, not aimed.
#include "tools/gen/scenes/show_scenes.h"

namespace ostrel::gen {

namespace {

// The free lane the city leaves along x = 0.
constexpr float kStreetHalfWidth = 1.7f;
constexpr float kStreetStart = -26.0f;

} // namespace

bool writeCityScene(const std::filesystem::path& folder) {
    ShowScene scene(static_cast<int>(kCityLength));
    LwsWriter& out = scene.lines();
    constexpr float kEnd = kCityLength;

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

    scene.light("Moon", kDirectionalLight, {0.55f, 0.65f, 1.0f}, 0.55f);
    writeLightMotion(out, placed({-0.4f, 1.0f, 0.3f}));
    for (float lead : {3.0f, 9.0f}) {
        scene.light(lead < 5 ? "Lamp near" : "Lamp far", kPointLight, {1.0f, 0.75f, 0.45f}, 1.4f);
        out.lightRange(7.0f, 1);
        Motion lamp;
        lamp.set(kX, {key(0, 0)})
            .set(kY, {key(0, 2.4f)})
            .set(kZ, {key(0, kStreetStart + lead, SpanType::Linear), key(kEnd, 14 + lead, SpanType::Linear)});
        writeLightMotion(out, lamp);
    }

    scene.camera("Flight");
    Motion flight;
    flight
        .set(kX, {hermite(0, 0, 0, 0), hermite(200, 0.35f, 0, 0), hermite(420, -0.35f, 0, 0),
                  hermite(kEnd, 0, 0, 0)})
        .set(kY, {tcb(0, 1.1f, 0), tcb(300, 1.5f, 0), tcb(540, 2.0f, 0), tcb(kEnd, 15.0f, -0.3f)})
        .set(kZ, {key(0, kStreetStart, SpanType::Linear), key(540, 0, SpanType::TCB), tcb(kEnd, 3, 0.5f)})
        .set(kHeading, {hermite(0, 0, 0, 0), hermite(200, -0.12f, 0, 0), hermite(420, 0.12f, 0, 0),
                        hermite(540, 0, 0, 0), hermite(kEnd, 0.9f, 0, 0)})
        .set(kPitch, {tcb(0, -0.05f, 0), tcb(540, -0.08f, 0), tcb(kEnd, 1.3f, 0)})
        .set(kBank, {hermite(0, 0, 0, 0), hermite(200, 0.08f, 0, 0), hermite(420, -0.08f, 0, 0),
                     hermite(kEnd, 0, 0, 0)});
    writeCameraMotion(out, flight);

    return saveScene(folder, kCityScene, scene);
}

} // namespace ostrel::gen
