// A small scene whose actors keep state from frame to frame (copies that drift and freeze at small
// limits, a sprite run, a camera switch) and whose particles take numbers from the shared random
// sequence: the fixture of tests that load it twice and compare one copy, driven one way, with
// the other driven another.
#pragma once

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

namespace ostrel::test {

// A null whose channel holds value from time 0 and then, stepped, switches to later at the given
// frame; its other channels stand still.
inline void addSwitchingNull(LwsWriter& scene, const std::string& line, int channel, float value, float later,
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

class StatefulSceneTest : public ActorsTest {
  protected:
    // followedPlate: the plate slides from left to right over the first 30 frames and the first
    // camera aims at it, so a frame depends on where the plate stood the frame before.
    void writeScene(bool followedPlate) {
        addFile("dot.lwo", dotObject());
        LwsWriter dots;
        dots.previewRange(0, 45);
        dots.objectLayer(1, "dot.lwo").shadowOptions(4);
        addFile("dot.lws", dots.bytes());
        const Rgba colours[] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string number = "00" + std::to_string(i + 1);
            addFile("spr" + number + ".png", encode(flatPicture(8, 8, colours[i]), ImageFileType::Png));
            addFile("mask" + number + ".png",
                    encode(flatPicture(8, 8, {255, 255, 255, 255}), ImageFileType::Png));
        }

        LwsWriter text = sceneWithPlate();
        if (followedPlate) {
            const auto linear = static_cast<std::int32_t>(lws::SpanType::Linear);
            text.motionHeader("ObjectMotion", 9);
            text.channel(0, {lws::Key{-1.5f, 0.0f, linear}, lws::Key{1.5f, 1.0f, linear}});
            for (int c = 1; c < 9; ++c)
                text.channel(c, {lws::Key{c >= 6 ? 1.0f : 0.0f}});
        }
        addPlacedNull(text, "ACTSPS dot.lws 24 0 700 2 2 2 0.8 0.6 0.7", {});
        // A sprite run triggered from frame 10 on, looping three images and two empty frames.
        addSwitchingNull(text, "ACTBAMM spr###.png mask###.png 3 1.5", 8, 1.0f, 0.0f, 10.0f);
        // The second camera from frame 20 on; nothing sets the camera back between frames here.
        addSwitchingNull(text, "ACTCAM", 6, 1.0f, 2.0f, 20.0f);
        addCamera(text);
        if (followedPlate)
            text.targetItem(lws::ItemType::Object, 0);
        addCameraAt(text, "Near", {0.3f, 0.2f, -3.0f});
        addFile("test.lws", text.bytes());
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
    }

    void TearDown() override {
        for (const auto& made : loaded_)
            made->destroy();
        loaded_.clear();
        ActorsTest::TearDown();
    }

    // The scene as LOAD makes it, its particles scattered from the sequence's start; the fixture
    // keeps it until the test ends.
    Scene* loadScene() {
        parts.random = RandomSequence{};
        auto made = std::make_unique<Scene>();
        made->attach(parts.services);
        EXPECT_TRUE(LwsReader::Load(vfs, "test.lws", *made, CreateActor));
        made->Precalc(vfs);
        loaded_.push_back(std::move(made));
        return loaded_.back().get();
    }

    Frame draw(Scene& target, float t) {
        resetLights();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.render(t);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return Frame::capture(kWidth, kHeight);
    }

    template <typename A> static const A& actorOf(const Scene& of) {
        for (const auto& object : of.objects)
            if (const auto* actor = dynamic_cast<const A*>(object->actor.get()))
                return *actor;
        ADD_FAILURE() << "no such actor";
        static const A none;
        return none;
    }

  private:
    std::vector<std::unique_ptr<Scene>> loaded_;
};

} // namespace ostrel::test
