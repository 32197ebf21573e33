// A scene drawn once while loading, only to get the renderer ready, must leave the show's frames
// exactly as they would have been: a camera that aims at where its target stood the frame before,
// actors that keep state from frame to frame (particles, a sprite run, a camera switch) and the
// random sequence they share all stand where they stood, and so does the OpenGL state.
#include "tests/gl/stateful_scene_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Frame;

// The OpenGL state a frame changes and the frames after it inherit.
struct GLSnapshot {
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 16> modelView{};
    std::array<GLfloat, 4> colour{};
    std::array<GLboolean, 13> enabled{};
    GLint matrixMode = 0;
    GLint texture = 0;
    GLboolean depthMask = GL_FALSE;

    static GLSnapshot take() {
        GLSnapshot s;
        glGetIntegerv(GL_VIEWPORT, s.viewport.data());
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
        glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
        const GLenum caps[] = {GL_LIGHTING,       GL_LIGHT0,     GL_LIGHT1,     GL_LIGHT2,     GL_LIGHT3,
                               GL_BLEND,          GL_ALPHA_TEST, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_CULL_FACE,
                               GL_COLOR_MATERIAL, GL_NORMALIZE,  GL_FOG};
        for (std::size_t i = 0; i < s.enabled.size(); ++i)
            s.enabled[i] = glIsEnabled(caps[i]);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        return s;
    }
    bool operator==(const GLSnapshot&) const = default;
};

class WarmUpTest : public test::StatefulSceneTest {
  protected:
    void SetUp() override {
        StatefulSceneTest::SetUp();
        writeScene(true);
    }

    Scene* plain = nullptr;
    Scene* warmed = nullptr;
};

TEST_F(WarmUpTest, TheFramesAfterAWarmUpAreTheFramesWithoutOne) {
    plain = loadScene();
    warmed = loadScene();
    parts.textureCache.Load(vfs);
    ASSERT_NE(warmed->objects.front()->channels[0], nullptr) << "the plate moves";
    ASSERT_NE(warmed->cameras.front()->target, nullptr) << "the camera follows the plate";

    // State of its own that the frame after must find again.
    glViewport(3, 5, 300, 200);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glEnable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    const GLSnapshot glBefore = GLSnapshot::take();
    RandomSequence randomBefore = parts.random;

    // At frame 30 the plate has moved, the sprite runs, the camera has switched and the copies
    // drift: every kind of state a frame could leave behind differs from frame 0's.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(warmed->warmUp(30.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Frame warmUpPicture = Frame::capture(test::kWidth, test::kHeight);
    EXPECT_TRUE(GLSnapshot::take() == glBefore) << "the OpenGL state is put back";
    EXPECT_EQ(parts.random.next(), randomBefore.next()) << "no random number drawn";
    EXPECT_EQ(actorOf<CameraSwitchActor>(*warmed).cameraIndex(),
              actorOf<CameraSwitchActor>(*plain).cameraIndex());
    EXPECT_EQ(actorOf<SpriteAnimationActor>(*warmed).running(),
              actorOf<SpriteAnimationActor>(*plain).running());
    EXPECT_EQ(warmed->currentCamera, warmed->cameras.front().get());

    glViewport(0, 0, test::kWidth, test::kHeight);
    glDisable(GL_BLEND);
    bool differsFromWarmUp = false;
    for (float t = 0.0f; t <= 32.0f; t += 1.0f) {
        const Frame expected = draw(*plain, t);
        const Frame seen = draw(*warmed, t);
        EXPECT_TRUE(seen.rgb == expected.rgb) << "the picture at " << t;
        differsFromWarmUp = differsFromWarmUp || expected.rgb != warmUpPicture.rgb;
        const auto& a = actorOf<SubSceneParticleActor>(*plain).particles();
        const auto& b = actorOf<SubSceneParticleActor>(*warmed).particles();
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            EXPECT_EQ(a[i].position.x, b[i].position.x) << "copy " << i << " at " << t;
    }
    // The warm-up drew a picture of its own, so the frames above would have shown it had it left
    // anything behind.
    EXPECT_TRUE(differsFromWarmUp);
    EXPECT_EQ(actorOf<CameraSwitchActor>(*warmed).cameraIndex(), 1);
    EXPECT_GT(actorOf<SpriteAnimationActor>(*warmed).startFrame(), 10);
}

TEST_F(WarmUpTest, ASceneWithoutACameraDrawsNothing) {
    warmed = loadScene();
    warmed->currentCamera = nullptr;
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE(warmed->warmUp(0.0f));
    const Frame frame = Frame::capture(test::kWidth, test::kHeight);
    EXPECT_TRUE(std::all_of(frame.rgb.begin(), frame.rgb.end(), [](std::uint8_t v) { return v == 0; }));
}

} // namespace
} // namespace ostrel
