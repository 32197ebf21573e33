// The actor suites' fixture: scenes written as LWS text over tiny objects and pictures, loaded
// as LOAD and LOADINGEND load them and drawn as PLAY draws a frame, into a 640 x 480 offscreen
// canvas with the 16:9 letterbox (the picture runs from row 60 to row 419).
#pragma once

#include "actors/actor_factory.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_reader.h"
#include "lightwave/lws_writer.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "tests/gl/draw_test_support.h"
#include "tests/unit/plate_object.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ostrel::test {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kTolerance = 3;
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};

inline lws::Key keyAt(float value) {
    return lws::Key{value};
}

// A null named by the whole rest of its line, with position X and scale Z held at these values.
inline void addNull(LwsWriter& scene, const std::string& nameAndParameters, float positionX,
                    float scaleZ = 1.0f, const Vector3& position = {}) {
    scene.line("AddNullObject " + nameAndParameters)
        .motionHeader("ObjectMotion", 9)
        .channel(0, {keyAt(positionX == 0.0f ? position.x : positionX)})
        .channel(1, {keyAt(position.y)})
        .channel(2, {keyAt(position.z)})
        .channel(6, {keyAt(1.0f)})
        .channel(7, {keyAt(1.0f)})
        .channel(8, {keyAt(scaleZ)});
}

// A null whose position and scale are held at these values (rotation 0).
inline void addPlacedNull(LwsWriter& scene, const std::string& nameAndParameters, const Vector3& position,
                          const Vector3& scale = {1.0f, 1.0f, 1.0f}) {
    scene.line("AddNullObject " + nameAndParameters)
        .motionHeader("ObjectMotion", 9)
        .channel(0, {keyAt(position.x)})
        .channel(1, {keyAt(position.y)})
        .channel(2, {keyAt(position.z)})
        .channel(6, {keyAt(scale.x)})
        .channel(7, {keyAt(scale.y)})
        .channel(8, {keyAt(scale.z)});
}

// A camera at position, looking along +z.
inline void addCameraAt(LwsWriter& scene, const std::string& name, const Vector3& position) {
    scene.camera(name)
        .motionHeader("CameraMotion", 6)
        .channel(0, {keyAt(position.x)})
        .channel(1, {keyAt(position.y)})
        .channel(2, {keyAt(position.z)});
}

// A red plate, when asked for, and a camera 5 units in front of it.
inline LwsWriter sceneWithPlate(bool plate = true) {
    LwsWriter scene;
    if (plate)
        scene.objectLayer(1, "Objects/plate.lwo").shadowOptions(4);
    return scene;
}

// A green square of edge 0.1 at the origin, in the x-y plane, drawn unlit from both sides.
inline std::vector<std::uint8_t> dotObject() {
    lwo::SurfaceDesc paint;
    paint.name = "Dot";
    paint.color = Vector3{0.0f, 1.0f, 0.0f};
    paint.values = {{"DIFF", 1.0f, 0}};
    paint.sidedness = 3;
    LwoWriter writer;
    writer.tags({"Dot"})
        .layer(0, "dot")
        .points({{-0.05f, -0.05f, 0}, {0.05f, -0.05f, 0}, {0.05f, 0.05f, 0}, {-0.05f, 0.05f, 0}})
        .triangles({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface(paint);
    return writer.finish();
}

inline void addCamera(LwsWriter& scene) {
    scene.camera("Camera")
        .motionHeader("CameraMotion", 6)
        .channel(0, {keyAt(0.0f)})
        .channel(2, {keyAt(-5.0f)});
}

class ActorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.create(kWidth, kHeight));
        applyDefaultGLState();
        addFile("plate.lwo", plateObject({1.0f, 0.0f, 0.0f}));
    }
    void TearDown() override {
        if (scene)
            scene->destroy();
        scene.reset();
        parts.textureCache.release();
    }

    void addFile(const std::string& name, std::vector<std::uint8_t> bytes) {
        members.push_back({name, std::move(bytes), tpf::Compression::Never});
    }

    // Loads the scene as LOAD and LOADINGEND do.
    void load(const LwsWriter& text) {
        addFile("test.lws", text.bytes());
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
        scene = std::make_unique<Scene>();
        scene->attach(parts.services);
        ASSERT_TRUE(LwsReader::Load(vfs, "test.lws", *scene, CreateActor));
        scene->Precalc(vfs);
        parts.textureCache.Load(vfs);
    }

    Frame frame(float t) {
        resetLights();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(t);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return Frame::capture(kWidth, kHeight);
    }

    Object& null(const std::string& name) {
        for (auto& object : scene->objects)
            if (object->nullName == name)
                return *object;
        ADD_FAILURE() << "no null " << name;
        return *scene->objects.front();
    }

    OffscreenContext context; // first made, last gone
    SceneServiceParts parts;  // the default canvas: 640 x 480 with the 16:9 letterbox
    VFS vfs;
    std::vector<tpf::MemberSource> members;
    std::unique_ptr<Scene> scene;
};

} // namespace ostrel::test
