/*
 * Tests how an Object turns its motion channels into matrices, judged by where drawing would put a
 * point. Each test fills channels with constant or ramp envelopes and calls EvaluateMotion at a
 * time to set the local matrix. It then calls UpdateWorld to compose the world matrix through the
 * parent chain and reads a point back through display. By the tests' own notes, channels 0 to 2
 * are position, 3 to 5 heading, pitch and bank, and 6 to 8 scale; nearly every test sets channel
 * 0, as one test shows evaluation changes nothing without it.
 */
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/object.h"

#include "tests/unit/envelope_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace ostrel {
namespace {

// Where drawing puts a LightWave point: z negated, then the row vector times the world matrix.
Vector3 display(const Matrix4& m, Vector3 p) {
    const float x = p.x, y = p.y, z = -p.z;
    // Output column j takes m[j], m[4 + j], m[8 + j] and the translation m[12 + j]; a matrix that
    // only translates by (1, 3, 0) sends the origin to (1, 3, 0).
    return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
            x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The order matters: UpdateWorld builds worldMatrix from the localMatrix that EvaluateMotion has
// just set for time t.
Vector3 placed(Object& object, Vector3 point, float t = 0.0f) {
    object.EvaluateMotion(t);
    object.UpdateWorld();
    return display(object.worldMatrix, point);
}

// With zero position and no rotation, a point equal to the pivot lands on the origin, whether the
// pivot lies on one axis or off all three.
TEST(ObjectMotion, PivotMovesThatPointToTheOrigin) {
    Object object;
    object.channels[0] = test::constantEnvelope(0.0f);
    object.pivot = {1.0f, 0.0f, 0.0f};
    expectNear(placed(object, {1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 0.0f});
    object.pivot = {1.0f, 2.0f, 3.0f};
    expectNear(placed(object, {1.0f, 2.0f, 3.0f}), {0.0f, 0.0f, 0.0f});
}

// Heading pi/2 first turns (0, 0, 1) to (1, 0, 0), then the x scale of 2 stretches it to (2, 0,
// 0); scaling first would leave the point's zero x at zero and give (1, 0, 0).
TEST(ObjectMotion, ScaleActsAfterTheRotation) {
    Object object;
    object.channels[0] = test::constantEnvelope(0.0f);
    object.channels[3] = test::constantEnvelope(std::numbers::pi_v<float> / 2); // heading
    object.channels[6] = test::constantEnvelope(2.0f);                          // scale x
    object.channels[7] = test::constantEnvelope(1.0f);
    object.channels[8] = test::constantEnvelope(1.0f);
    expectNear(placed(object, {0.0f, 0.0f, 1.0f}), {2.0f, 0.0f, 0.0f});
}

TEST(ObjectMotion, ChannelsAreEvaluatedAtTheGivenTime) {
    struct Case {
        const char* what;
        std::size_t channel;
        Vector3 point;    // LightWave point
        Vector3 expected; // display point at t = 5 (channel halfway from 0 to its end value)
    };
    const float quarterTurn = std::numbers::pi_v<float>; // halfway to pi is pi/2
    const Case cases[] = {
        {"position x", 0, {0, 0, 0}, {3, 0, 0}},
        {"position y", 1, {0, 0, 0}, {0, 3, 0}},
        {"position z mirrors", 2, {0, 0, 0}, {0, 0, -3}},
        {"heading turns +z toward +x", 3, {0, 0, 1}, {1, 0, 0}},
        {"pitch turns +z toward -y", 4, {0, 0, 1}, {0, -1, 0}},
        {"bank turns +x toward +y", 5, {1, 0, 0}, {0, 1, 0}},
        {"scale y", 7, {0, 1, 0}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object object;
        object.channels[0] = test::constantEnvelope(0.0f);
        // Only channels 3 to 5 are angles: they ramp to pi and read pi/2 at t = 5, while the
        // others ramp to 6 and read 3, e.g. scale y 3 sends (0, 1, 0) to (0, 3, 0) with the unset
        // scales at 1.
        const bool rotation = c.channel >= 3 && c.channel <= 5;
        object.channels[c.channel] = test::rampEnvelope(0.0f, rotation ? quarterTurn : 6.0f);
        expectNear(placed(object, c.point, 5.0f), c.expected);
    }
}

TEST(ObjectMotion, MissingChannelsMeanZeroAndUnitScale) {
    Object object;
    object.channels[0] = test::constantEnvelope(4.0f);
    object.EvaluateMotion(0.0f);
    EXPECT_EQ(object.position.x, 4.0f);
    EXPECT_EQ(object.position.y, 0.0f);
    EXPECT_EQ(object.rotation.x, 0.0f);
    EXPECT_EQ(object.scale.x, 1.0f);
    EXPECT_EQ(object.scale.z, 1.0f);
}

// Channel 0 is absent: evaluating at t = 3 neither reads channel 1's 9 into position nor changes
// any of the 16 entries of a local matrix set by hand.
TEST(ObjectMotion, WithoutPositionXNothingChanges) {
    Object object;
    object.channels[1] = test::constantEnvelope(9.0f);
    object.localMatrix.SetTranslation(7.0f, 8.0f, 9.0f);
    const Matrix4 before = object.localMatrix;
    object.EvaluateMotion(3.0f);
    EXPECT_EQ(object.position.y, 0.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(object.localMatrix.m[i], before.m[i]);
}

TEST(ObjectMotion, WorldComposesOwnThenParentThenGrandparent) {
    Object child, parent, grandparent;
    child.channels[0] = test::constantEnvelope(1.0f);
    parent.channels[0] = test::constantEnvelope(0.0f);
    parent.channels[5] = test::constantEnvelope(std::numbers::pi_v<float> / 2); // bank: +x toward +y
    grandparent.channels[0] = test::constantEnvelope(0.0f);
    grandparent.channels[1] = test::constantEnvelope(10.0f);
    child.parent = ItemRef::to(&parent);
    parent.parent = ItemRef::to(&grandparent);
    // Every object is evaluated first, as only the child's UpdateWorld is called and the expected
    // matrix uses the parents' local matrices as they stand.
    for (Object* o : {&child, &parent, &grandparent})
        o->EvaluateMotion(0.0f);
    child.UpdateWorld();
    // Equality is exact: the world matrix is the child's local matrix times its parent's times its
    // grandparent's, so with row vectors the child's own motion applies first.
    const Matrix4 expected = Product(Product(child.localMatrix, parent.localMatrix), grandparent.localMatrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(child.worldMatrix.m[i], expected.m[i]) << i;
    // The child's origin sits at x = 1, the parent turns it onto y = 1, the grandparent lifts it by 10.
    expectNear(display(child.worldMatrix, {0, 0, 0}), {0, 11, 0});
}

TEST(ObjectMotion, FollowsCameraPlacementAndLightTranslation) {
    Camera camera;
    camera.viewMatrix.SetTranslation(-5.0f, 0.0f, 0.0f); // the view of a camera standing at x = 5
    camera.viewMatrix.RotateY(0.3f);
    Object onCamera;
    onCamera.channels[0] = test::constantEnvelope(0.0f);
    onCamera.channels[2] = test::constantEnvelope(-2.0f); // LightWave z -2 is display z +2
    onCamera.parent = ItemRef::to(&camera);
    // The expectation below holds only if the camera contributes the inverse of its view: mapping
    // the world point back through viewMatrix, with z negated first because display negates it
    // again, recovers display z 2.
    const Vector3 world = placed(onCamera, {0, 0, 0});
    // Mapping back through the view must give the object's own local position.
    expectNear(display(camera.viewMatrix, {world.x, world.y, -world.z}), {0, 0, 2});

    Light light;
    light.localMatrix.SetTranslation(0.0f, 3.0f, 0.0f);
    Object onLight;
    onLight.channels[0] = test::constantEnvelope(1.0f);
    onLight.parent = ItemRef::to(&light);
    // The light's localMatrix applies as it is: the child's x = 1 plus the light's (0, 3, 0) gives
    // (1, 3, 0).
    expectNear(placed(onLight, {0, 0, 0}), {1, 3, 0});
}

TEST(ObjectMotion, ParentCycleEndsTheWalk) {
    Object a, b;
    a.channels[0] = test::constantEnvelope(1.0f);
    b.channels[0] = test::constantEnvelope(1.0f);
    a.parent = ItemRef::to(&b);
    b.parent = ItemRef::to(&a);
    a.EvaluateMotion(0.0f);
    b.EvaluateMotion(0.0f);
    a.UpdateWorld(); // must return
    EXPECT_TRUE(std::isfinite(a.worldMatrix.m[12]));
}

} // namespace
} // namespace ostrel
