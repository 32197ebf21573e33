/*
 * Tests how a Scene joins a set of scene services and how a camera aimed at a target is placed
 * during animation. The second test animates twice, then passes points through the camera's
 * world-view matrix to show which object position the camera aimed at.
 */
#include "platform/offscreen_context.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include "tests/unit/envelope_fixtures.h"
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel {
namespace {

// Where a LightWave point lands in the camera's eye space.
Vector3 eyeOf(const Camera& camera, Vector3 p) {
    const Matrix4& m = camera.worldViewMatrix;
    // z is negated before the transform. The matrix is read column-major, with its translation in
    // elements 12, 13 and 14.
    const float x = p.x, y = p.y, z = -p.z;
    return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
            x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

TEST(SceneFrame, AttachesOnceAndLeavesTheTextureCacheWhenDestroyed) {
    SceneServiceParts parts;
    SceneServiceParts others;
    {
        Scene scene;
        scene.attach(parts.services);
        // The second attach has no effect: the services pointer and the cache registration both
        // stay with parts.
        scene.attach(others.services);
        EXPECT_EQ(scene.services, &parts.services);
        ASSERT_EQ(parts.textureCache.users().size(), 1u);
        EXPECT_EQ(parts.textureCache.users()[0], &scene);
        EXPECT_TRUE(others.textureCache.users().empty());
    }
    // Leaving the block destroys the scene, and the scene must then remove itself from the cache
    // it joined.
    EXPECT_TRUE(parts.textureCache.users().empty());
}

TEST(SceneFrame, CameraTargetLagsOneFrameBehindTheObject) {
    OffscreenContext context;
    ASSERT_TRUE(context.create(16, 16));
    Scene scene;
    Object* target = scene.newObject();
    target->channels[0] = test::rampEnvelope(0.0f, 10.0f); // moves along x
    target->channels[2] = test::rampEnvelope(10.0f, 10.0f);
    Camera* camera = scene.newCamera();
    camera->channels[0] = test::rampEnvelope(0.0f, 0.0f);
    camera->target = target;
    scene.currentCamera = camera;

    // After these two calls the object stands at x = 5, but the camera aims at x = 2, where the
    // first call left it.
    scene.animateItems(2.0f);
    scene.animateItems(5.0f);
    EXPECT_EQ(target->position.x, 5.0f);
    // The camera aimed at x = 2, where the object stood after the previous frame.
    const Vector3 seen = eyeOf(*camera, {2.0f, 0.0f, 10.0f});
    EXPECT_NEAR(seen.x, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.y, 0.0f, 1e-4f);
    // A negative eye-space z puts the point in front of the camera, not behind it on the same
    // axis.
    EXPECT_LT(seen.z, 0.0f);
    EXPECT_GT(std::abs(eyeOf(*camera, {5.0f, 0.0f, 10.0f}).x), 0.1f);
}

} // namespace
} // namespace ostrel
