// Frames skipped on the way to a later time: a scene whose actors keep state from frame to frame
// (particles that freeze at their limits, a sprite run, a camera switch) advanced without drawing
// up to a time must stand exactly where the same scene drawn frame by frame stands, and draw the
// same picture there.
#include "actors/camera_switch_actor.h"
#include "actors/sprite_animation_actor.h"
#include "actors/sub_scene_particle_actor.h"
#include "tests/gl/actor_test_support.h"
#include "tests/gl/texture_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::dotObject;
using test::Frame;

// A null whose channels hold value from time 0 and then, stepped, switch to later at the given frame.
void addSwitchingNull(LwsWriter& scene, const std::string& line, int channel, float value, float later,
                      float frame) {
    const auto stepped = static_cast<std::int32_t>(lws::SpanType::Stepped);
    scene.line("AddNullObject " + line).motionHeader("ObjectMotion", 9);
    for (int c = 0; c < 9; ++c) {
        const float held = c >= 6 ? 1.0f : 0.0f;
        if (c == channel)
            scene.channel(c, {lws::Key{value, 0.0f, stepped}, lws::Key{later, frame / 30.0f, stepped}});
        else
            scene.channel(c, {lws::Key{c == 2 ? -1.0f : held}});
    }
}

class SkippedFramesTest : public test::ActorsTest {
  protected:
    void SetUp() override {
        ActorsTest::SetUp();
        addFile("dot.lwo", dotObject());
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

        LwsWriter text = test::sceneWithPlate();
        // Copies that drift and freeze at small limits, each axis at its own frame.
        test::addPlacedNull(text, "ACTSPS dot.lws 24 0 700 2 2 2 0.8 0.6 0.7", {});
        // A sprite run triggered from frame 10 on, looping three images and two empty frames.
        addSwitchingNull(text, "ACTBAMM spr###.png mask###.png 3 1.5", 8, 1.0f, 0.0f, 10.0f);
        // The second camera from frame 20 on; nothing sets the camera back between frames here.
        addSwitchingNull(text, "ACTCAM", 6, 1.0f, 2.0f, 20.0f);
        test::addCamera(text);
        test::addCameraAt(text, "Near", {0.3f, 0.2f, -3.0f});
        addFile("test.lws", text.bytes());
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
    }
    void TearDown() override {
        for (auto* made : {&drawn, &skipped})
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

    std::unique_ptr<Scene> drawn;
    std::unique_ptr<Scene> skipped;
};

TEST_F(SkippedFramesTest, AdvancingWithoutDrawingLeavesTheSceneWhereDrawingEveryFrameDoes) {
    drawn = loadScene();
    skipped = loadScene();
    parts.textureCache.Load(vfs);
    ASSERT_EQ(actorOf<SubSceneParticleActor>(*drawn).particles().size(), 24u);
    ASSERT_EQ(actorOf<SpriteAnimationActor>(*drawn).frameCount(), 3u);

    // Targets before the sprite starts, inside a run, in the gap between runs, after the camera
    // switch and after every copy has frozen; each frame one clock unit apart, as PLAY steps them.
    float last = -1.0f;
    for (const float target : {4.0f, 11.0f, 15.0f, 27.0f, 160.0f}) {
        Frame drawnFrame;
        for (float t = last + 1.0f; t <= target; t += 1.0f) {
            drawnFrame = draw(*drawn, t);
            if (t < target)
                skipped->advance(t);
        }
        const Frame skippedFrame = draw(*skipped, target);
        last = target;

        const auto& a = actorOf<SubSceneParticleActor>(*drawn).particles();
        const auto& b = actorOf<SubSceneParticleActor>(*skipped).particles();
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].position.x, b[i].position.x) << "copy " << i << " at " << target;
            EXPECT_EQ(a[i].position.y, b[i].position.y) << "copy " << i << " at " << target;
            EXPECT_EQ(a[i].position.z, b[i].position.z) << "copy " << i << " at " << target;
            EXPECT_EQ(a[i].sceneTime, b[i].sceneTime) << "copy " << i << " at " << target;
        }
        const auto& spriteA = actorOf<SpriteAnimationActor>(*drawn);
        const auto& spriteB = actorOf<SpriteAnimationActor>(*skipped);
        EXPECT_EQ(spriteA.running(), spriteB.running()) << "at " << target;
        EXPECT_EQ(spriteA.startFrame(), spriteB.startFrame()) << "at " << target;
        EXPECT_EQ(actorOf<CameraSwitchActor>(*drawn).cameraIndex(),
                  actorOf<CameraSwitchActor>(*skipped).cameraIndex())
            << "at " << target;
        EXPECT_TRUE(drawnFrame.rgb == skippedFrame.rgb) << "the picture at " << target;
    }
    // The targets reached every state the fixture has, so the comparison was not of idle actors.
    EXPECT_EQ(actorOf<CameraSwitchActor>(*skipped).cameraIndex(), 1);
    EXPECT_GT(actorOf<SpriteAnimationActor>(*skipped).startFrame(), 10);
    std::size_t moved = 0;
    for (const auto& p : actorOf<SubSceneParticleActor>(*skipped).particles())
        moved += p.position.x != p.offset.x ? 1 : 0;
    EXPECT_GT(moved, 0u) << "copies drifted from where they started";
}

} // namespace
} // namespace ostrel
