// A scene drawn once while loading, only to get the renderer ready, must leave the show's frames
// exactly as they would have been: a camera that aims at where its target stood the frame before,
// actors that keep state from frame to frame (particles, a sprite run, a camera switch) and the
// random sequence they share all stand where they stood, and so does the OpenGL state.
#include "actors/camera_switch_actor.h"
#include "actors/sprite_animation_actor.h"
#include "actors/sub_scene_particle_actor.h"
#include "tests/gl/actor_test_support.h"
#include "tests/gl/texture_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Frame;

constexpr auto kStepped = static_cast<std::int32_t>(lws::SpanType::Stepped);
constexpr auto kLinear = static_cast<std::int32_t>(lws::SpanType::Linear);

// A null whose channel holds value until the given frame and later from it on.
void addSwitchingNull(LwsWriter& scene, const std::string& line, int channel, float value, float later,
                      float frame) {
    scene.line("AddNullObject " + line).motionHeader("ObjectMotion", 9);
    for (int c = 0; c < 9; ++c) {
        if (c == channel)
            scene.channel(c, {lws::Key{value, 0.0f, kStepped}, lws::Key{later, frame / 30.0f, kStepped}});
        else
            scene.channel(c, {lws::Key{c >= 6 ? 1.0f : (c == 2 ? -1.0f : 0.0f)}});
    }
}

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

class WarmUpTest : public test::ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        addFile("dot.lwo", test::dotObject());
        LwsWriter dots;
        dots.previewRange(0, 45);
        dots.objectLayer(1, "dot.lwo").shadowOptions(4);
        addFile("dot.lws", dots.bytes());
        const test::Rgba colours[] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string number = "00" + std::to_string(i + 1);
            addFile("spr" + number + ".png",
                    test::encode(test::flatPicture(8, 8, colours[i]), ImageFileType::Png));
            addFile("mask" + number + ".png",
                    test::encode(test::flatPicture(8, 8, {255, 255, 255, 255}), ImageFileType::Png));
        }

        // The plate slides from left to right over the first 30 frames, and the camera follows it.
        LwsWriter text = test::sceneWithPlate();
        text.motionHeader("ObjectMotion", 9);
        text.channel(0, {lws::Key{-1.5f, 0.0f, kLinear}, lws::Key{1.5f, 1.0f, kLinear}});
        for (int c = 1; c < 9; ++c)
            text.channel(c, {lws::Key{c >= 6 ? 1.0f : 0.0f}});
        test::addPlacedNull(text, "ACTSPS dot.lws 24 0 700 2 2 2 0.8 0.6 0.7", {});
        addSwitchingNull(text, "ACTBAMM spr###.png mask###.png 3 1.5", 8, 1.0f, 0.0f, 10.0f);
        addSwitchingNull(text, "ACTCAM", 6, 1.0f, 2.0f, 20.0f);
        test::addCamera(text);
        text.targetItem(lws::ItemType::Object, 0);
        test::addCameraAt(text, "Near", {0.3f, 0.2f, -3.0f});
        addFile("test.lws", text.bytes());
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
    }
    void TearDown() override {
        for (auto* made : {&plain, &warmed})
            if (*made)
                (*made)->destroy();
        ActorsTest::TearDown();
    }

    // The scene as LOAD makes it, its particles scattered from the sequence's start.
    std::unique_ptr<Scene> loadScene() {
        parts.random = RandomSequence{};
        auto made = std::make_unique<Scene>();
        made->attach(parts.services);
        EXPECT_TRUE(LwsReader::Load(vfs, "test.lws", *made, CreateActor));
        made->Precalc(vfs);
        return made;
    }

    Frame draw(Scene& target, float t) {
        resetLights();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.render(t);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return Frame::capture(test::kWidth, test::kHeight);
    }

    template <typename A> static const A& actorOf(const Scene& of) {
        for (const auto& object : of.objects)
            if (const auto* actor = dynamic_cast<const A*>(object->actor.get()))
                return *actor;
        ADD_FAILURE() << "no such actor";
        static const A none;
        return none;
    }

    std::unique_ptr<Scene> plain;
    std::unique_ptr<Scene> warmed;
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
