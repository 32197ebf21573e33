// Frames skipped on the way to a later time: a scene whose actors keep state from frame to frame
// (particles that freeze at their limits, a sprite run, a camera switch) advanced without drawing
// up to a time must stand exactly where the same scene drawn frame by frame stands, and draw the
// same picture there.
#include "tests/gl/stateful_scene_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Frame;

class SkippedFramesTest : public test::StatefulSceneTest {
  protected:
    void SetUp() override {
        StatefulSceneTest::SetUp();
        writeScene(false);
    }

    Scene* drawn = nullptr;
    Scene* skipped = nullptr;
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
