/*
 * Checks cameras and lights in a real OpenGL context made offscreen in SetUp: the letterboxed
 * viewport and projection a camera sets up, the view matrix EvaluateMotion builds from position
 * and rotation channels or from a target, and the attenuation, position and light slot
 * Light::apply gives OpenGL. Each test builds its own Camera, Light or Object; only the context
 * and the canvas layout are shared. The eye helper turns display-space points into eye space so
 * that expected views can be given as plain coordinates.
 */
#include "platform/offscreen_context.h"
#include "scene/camera.h"
#include "scene/canvas_layout.h"
#include "scene/light.h"
#include "scene/object.h"

#include "tests/unit/envelope_fixtures.h"
#include <GL/gl.h>
#include <GL/glu.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace ostrel {
namespace {

// Eye-space position of a display-space point under a view matrix (row vector times matrix).
Vector3 eye(const Matrix4& m, Vector3 p) {
    // With w taken as 1, elements 12 to 14 add the translation and the fourth column is never
    // read, so this holds only for affine view matrices.
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// A tolerance is needed because turns by pi/2 and pi/4 leave float round-off in the matrix.
void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class CameraLightTest : public ::testing::Test {
  protected:
    // The 64 by 64 surface only makes a context current; the 640 by 360 viewport that setup asks
    // for is larger than it, which glViewport accepts.
    void SetUp() override { ASSERT_TRUE(context.create(64, 64)); }
    OffscreenContext context;
    CanvasLayout canvas; // the compiled-in configuration: 640x480 with the letterbox
};

// 640 by 480 letterboxed to 640 by 360 leaves 120 rows, 60 below and 60 above, and the aspect is
// 640 / 360 = 1.7778.
TEST_F(CameraLightTest, SetupGivesTheLetterboxViewportAndAspect) {
    Camera camera;
    camera.setup(canvas);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 60);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 360);
    EXPECT_EQ(camera.viewportHeight, 360u);
    EXPECT_NEAR(camera.aspect, 1.7778f, 1e-4f);
    EXPECT_EQ(camera.fieldOfView, 34.71f);
}

TEST_F(CameraLightTest, RotationChainLooksAlongTheHeading) {
    Camera camera;
    camera.channels[0] = test::constantEnvelope(1.0f);
    camera.channels[1] = test::constantEnvelope(2.0f);
    camera.channels[2] = test::constantEnvelope(3.0f);
    camera.channels[3] =
        test::constantEnvelope(std::numbers::pi_v<float> / 2); // heading: LightWave +z turns to +x
    // The expected points take LightWave z negated: the camera at LightWave (1, 2, 3) sits at
    // display (1, 2, -3), so (6, 2, -3) lies five units along the heading.
    camera.EvaluateMotion(0.0f);
    // A point five units along LightWave +x from the camera is straight ahead: eye (0, 0, -5).
    expectNear(eye(camera.viewMatrix, {1.0f + 5.0f, 2.0f, -3.0f}), {0.0f, 0.0f, -5.0f});
    // Pitch looks down: a point below and ahead in LightWave is straight ahead.
    Camera pitched;
    // Position x is set, even to zero, because without it EvaluateMotion leaves the view alone, as
    // WithoutPositionXTheViewStays shows.
    pitched.channels[0] = test::constantEnvelope(0.0f);
    pitched.channels[4] = test::constantEnvelope(std::numbers::pi_v<float> / 4);
    pitched.EvaluateMotion(0.0f);
    // Pitched down by pi/4, LightWave (0, -1, 1), one below and one ahead, is straight ahead at
    // distance sqrt(2).
    expectNear(eye(pitched.viewMatrix, {0.0f, -1.0f, -1.0f}), {0.0f, 0.0f, -std::sqrt(2.0f)});
}

TEST_F(CameraLightTest, TargetIsAimedAtAndRotationChannelsIgnored) {
    Object target;
    target.position = {0.0f, 0.0f, 10.0f}; // its channel position, not its world matrix
    Camera camera;
    camera.channels[0] = test::constantEnvelope(0.0f);
    camera.channels[3] = test::constantEnvelope(1.0f); // ignored with a target
    camera.target = &target;
    camera.EvaluateMotion(0.0f);
    // The target at LightWave z 10 is display (0, 0, -10), ten units straight ahead of the camera
    // at the origin, although heading is set to 1 radian.
    expectNear(eye(camera.viewMatrix, {0.0f, 0.0f, -10.0f}), {0.0f, 0.0f, -10.0f});
    EXPECT_EQ(camera.rotation.x, 0.0f);
}

TEST_F(CameraLightTest, WithoutPositionXTheViewStays) {
    Camera camera;
    camera.viewMatrix.SetTranslation(1.0f, 2.0f, 3.0f);
    camera.channels[1] = test::constantEnvelope(5.0f);
    camera.EvaluateMotion(0.0f);
    // The preset translation survives and the y channel is not evaluated at all, so a channel
    // other than x on its own moves nothing.
    EXPECT_EQ(camera.viewMatrix.m[12], 1.0f);
    EXPECT_EQ(camera.position.y, 0.0f);
}

TEST_F(CameraLightTest, ApplyPutsTheViewIntoTheProjection) {
    Camera camera;
    camera.setup(canvas);
    camera.worldViewMatrix.SetTranslation(0.0f, 0.0f, -2.0f);
    camera.apply();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    Matrix4 expected;
    // The expected matrix is built between a push and a pop so that the matrix apply left is read
    // back unchanged afterwards.
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(camera.fieldOfView, camera.aspect, static_cast<double>(0.1f), -1.0);
    glMultMatrixf(camera.worldViewMatrix.m);
    glGetFloatv(GL_PROJECTION_MATRIX, expected.m);
    glPopMatrix();
    Matrix4 actual;
    glGetFloatv(GL_PROJECTION_MATRIX, actual.m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(actual.m[i], expected.m[i]) << i;
    // No far plane: a point a million units ahead still lands inside the depth range.
    const float z = -1.0e6f;
    // With near 0.1 and far -1, m[10] is about -0.82 and m[11] is -1; the translation by -2 adds
    // about 1.45 to m[14] and 2 to m[15], so z = -1e6 gives about 818183 / 1000002, roughly 0.82.
    const float clipZ = actual.m[10] * z + actual.m[14];
    const float clipW = actual.m[11] * z + actual.m[15];
    EXPECT_LT(clipZ / clipW, 1.0f);
}

TEST_F(CameraLightTest, LightAttenuationByFalloff) {
    struct Case {
        std::int32_t falloff;
        float range;
        float constant, linear, quadratic;
    };
    // Falloffs 2 and 3 expect the same quadratic term, and a zero range falls back to constant
    // attenuation 1, as falloff 0 gives.
    const Case cases[] = {
        {0, 10.0f, 1.0f, 0.0f, 0.0f}, {1, 10.0f, 0.0f, 0.2f, 0.0f}, {2, 10.0f, 0.0f, 0.0f, 0.1f},
        {3, 10.0f, 0.0f, 0.0f, 0.1f}, {1, 0.0f, 1.0f, 0.0f, 0.0f}, // no range: no division by zero
    };
    for (const Case& c : cases) {
        Light light;
        light.falloff = c.falloff;
        light.range = c.range;
        light.apply();
        GLfloat value = -1.0f;
        // A Light left at its default index is read from GL_LIGHT1; index 2 below lands on
        // GL_LIGHT3, so slots run one above the index.
        glGetLightfv(GL_LIGHT1, GL_CONSTANT_ATTENUATION, &value);
        EXPECT_FLOAT_EQ(value, c.constant) << c.falloff;
        glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &value);
        EXPECT_FLOAT_EQ(value, c.linear) << c.falloff;
        glGetLightfv(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, &value);
        EXPECT_FLOAT_EQ(value, c.quadratic) << c.falloff;
    }
}

TEST_F(CameraLightTest, LightFollowsParentsUnlessDirectional) {
    Object parent;
    parent.localMatrix.SetTranslation(10.0f, 0.0f, 0.0f);
    Light light;
    light.index = 2;
    light.color = {0.5f, 0.25f, 1.0f};
    light.channels[0] = test::constantEnvelope(1.0f);
    light.channels[2] = test::constantEnvelope(2.0f);
    light.parent = ItemRef::to(&parent);
    light.EvaluateMotion(0.0f);
    light.UpdateWorld();
    light.apply();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
    GLfloat position[4];
    glGetLightfv(GL_LIGHT3, GL_POSITION,
                 position); // eye coordinates = world, as the view is in the projection
    // The parent's x of 10 plus the light's own 1 gives 11, and z channel 2 becomes -2 in display
    // space; w 1 marks a positional light.
    EXPECT_FLOAT_EQ(position[0], 11.0f);
    EXPECT_FLOAT_EQ(position[2], -2.0f);
    EXPECT_FLOAT_EQ(position[3], 1.0f);
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[1], 0.25f);

    light.type = Light::kDirectional;
    light.apply();
    glGetLightfv(GL_LIGHT3, GL_POSITION, position);
    // Directional, the parent's 10 is dropped and w becomes 0, so only the light's own channels
    // give the direction.
    EXPECT_FLOAT_EQ(position[0], 1.0f);
    EXPECT_FLOAT_EQ(position[2], -2.0f);
    EXPECT_FLOAT_EQ(position[3], 0.0f);
}

TEST_F(CameraLightTest, LightsPastTheSeventhAreSkipped) {
    for (GLenum l = GL_LIGHT0; l <= GL_LIGHT7; ++l)
        glDisable(l);
    Light eighth;
    // Index 7 would need a slot past GL_LIGHT7, so apply must enable nothing and raise no OpenGL
    // error.
    eighth.index = 7;
    eighth.apply();
    for (GLenum l = GL_LIGHT0; l <= GL_LIGHT7; ++l)
        EXPECT_FALSE(glIsEnabled(l));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace ostrel
