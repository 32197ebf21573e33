// The camera switch and picture-in-picture actors on scenes read from LWS text: which camera a
// switch makes current, and what a picture-in-picture copies into its surface's texture (read back
// from OpenGL) and leaves on the canvas.
#include "actors/camera_switch_actor.h"
#include "actors/picture_in_picture_actor.h"
#include "tests/gl/actor_test_support.h"
#include "tests/gl/screen_object.h"
#include "tests/gl/texture_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace ostrel {
namespace {

using test::ActorsTest;
using test::Frame;
using test::kBlack;
using test::kTolerance;
using test::Rgb;
using test::Rgba;
using test::screenObject;

constexpr Rgb kGreen{0, 255, 0};
constexpr Rgba kGreenTexel{0, 255, 0, 255};
constexpr Rgba kBlueTexel{0, 0, 255, 255};
constexpr Rgba kBlackTexel{0, 0, 0, 255};

struct Screen {
    bool textured = true;
    std::uint32_t textureSide = 64;
    float transparency = 0.0f;
};

class CameraActorsTest : public ActorsTest {
  protected:
    // The screen plate at the origin seen by camera 1 from 5 units; a green plate 100 units to the
    // right that only camera 2 sees; the picture-in-picture null last.
    void loadPictureScene(const std::string& actorLine, float scaleX, const Screen& screen = {},
                          int pictures = 1) {
        members.resize(1);
        vfs.Close();
        addFile("screen.lwo", screenObject(screen.textured, screen.transparency));
        addFile("green.lwo", test::plateObject({0.0f, 1.0f, 0.0f}));
        addFile("screen.png",
                test::encode(test::flatPicture(screen.textureSide, screen.textureSide, kBlueTexel),
                             ImageFileType::Png));
        LwsWriter text;
        text.objectLayer(1, "screen.lwo").shadowOptions(4);
        text.objectLayer(1, "green.lwo")
            .shadowOptions(4)
            .motionHeader("ObjectMotion", 9)
            .channel(0, {test::keyAt(100.0f)});
        for (int i = 0; i < pictures; ++i)
            test::addPlacedNull(text, actorLine, {}, {scaleX, 1.0f, 1.0f});
        test::addCameraAt(text, "Front", {0.0f, 0.0f, -5.0f});
        test::addCameraAt(text, "Side", {100.0f, 0.0f, -5.0f});
        if (scene) {
            scene->destroy();
            scene.reset();
        }
        parts.textureCache.release();
        load(text);
    }

    const PictureInPictureActor& pictureActor() {
        return dynamic_cast<const PictureInPictureActor&>(*null("ACTPIP").actor);
    }

    test::TexImage screenTexture() {
        const Surface* surface = scene->findSurfaceByName("Screen");
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr || !surface->layers[0] || surface->layers[0]->texture == nullptr) {
            ADD_FAILURE() << "the screen has no texture";
            return {};
        }
        return test::readLevel(surface->layers[0]->texture->glName);
    }

    // Minifying, magnifying.
    static std::array<GLint, 2> textureFilters(GLuint name) {
        std::array<GLint, 2> filters{};
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filters[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filters[1]);
        return filters;
    }
};

TEST_F(CameraActorsTest, SwitchSelectsTheCameraNumberedByTheTruncatedScaleX) {
    struct Case {
        float scaleX;
        std::optional<std::size_t> chosen; // 0-based; none: the current camera stays
    };
    const Case cases[] = {{2.9f, 1},
                          {1.0f, 0},
                          {3.0f, 2},
                          {0.5f, std::nullopt},
                          {-1.0f, std::nullopt},
                          {4.0f, std::nullopt},
                          {-0.5f, std::nullopt}};
    for (const Case& c : cases) {
        members.resize(1);
        vfs.Close();
        if (scene) {
            scene->destroy();
            scene.reset();
        }
        LwsWriter text = test::sceneWithPlate();
        test::addPlacedNull(text, "ACTCAM", {}, {c.scaleX, 1.0f, 1.0f});
        for (const char* name : {"One", "Two", "Three"})
            test::addCameraAt(text, name, {0.0f, 0.0f, -5.0f});
        load(text);
        const auto& actor = dynamic_cast<const CameraSwitchActor&>(*null("ACTCAM").actor);
        EXPECT_TRUE(actor.parsed);
        // As PLAY does: the third camera current, so "no switch" is told apart from camera 1.
        scene->currentCamera = scene->cameras[2].get();
        frame(0.0f);
        const std::size_t expected = c.chosen.value_or(2);
        EXPECT_EQ(scene->currentCamera, scene->cameras[expected].get()) << "scale X " << c.scaleX;
        EXPECT_EQ(actor.cameraIndex(), static_cast<std::int32_t>(c.chosen.value_or(0)))
            << "scale X " << c.scaleX;
    }
}

TEST_F(CameraActorsTest, PictureShowsTheSecondCameraOnTheSurfaceAndTheCanvasIsClearedAroundIt) {
    loadPictureScene("ACTPIP Screen 64", 2.0f);
    ASSERT_TRUE(pictureActor().parsed);
    const Frame f = frame(0.0f);
    // The plate shows the green camera 2 sees, in the same frame.
    for (const Vector3& p :
         {Vector3{0.0f, 0.0f, 0.0f}, Vector3{-0.8f, 0.8f, 0.0f}, Vector3{0.8f, -0.8f, 0.0f}})
        EXPECT_TRUE(test::near(f.seen(p), kGreen, kTolerance)) << p.x << ", " << p.y;
    // Around the plate and in the bands, including where the square was drawn, only black is left.
    for (const auto& [x, y] : {std::pair{30, 50}, std::pair{30, 80}, std::pair{60, 100}, std::pair{320, 10},
                               std::pair{320, 470}, std::pair{600, 240}})
        EXPECT_EQ(f.at(x, y), kBlack) << x << ", " << y;
    // The main camera's letterboxed drawing area is back.
    EXPECT_EQ(f.viewport, (std::array<GLint, 4>{0, 60, 640, 360}));
    const test::TexImage texture = screenTexture();
    ASSERT_EQ(texture.width, 64);
    for (const auto& [s, t] : {std::pair{0, 0}, std::pair{63, 63}, std::pair{32, 20}})
        EXPECT_LE(test::maxChannelDifference(texture.texel(s, t), kGreenTexel), kTolerance) << s << ", " << t;
}

// Whether a camera's picture shows any of the screen's texture: the question that lets a skipped
// frame leave a picture undrawn. Front sees the screen whole, Side (100 units to the right) sees only
// the green plate; camera 1 moved so that the screen is just inside the edge of its view, or just
// outside it, sees it or not.
TEST_F(CameraActorsTest, ShowsTextureAnswersWhetherTheCamerasPictureReachesTheTexturedSurface) {
    loadPictureScene("ACTPIP Screen 64", 2.0f);
    const Frame drawn = frame(0.0f);
    const Surface* screen = scene->findSurfaceByName("Screen");
    ASSERT_TRUE(screen != nullptr && screen->layers[0] && screen->layers[0]->texture != nullptr);
    const Texture& texture = *screen->layers[0]->texture;
    Camera& front = *scene->cameras[0];
    Camera& side = *scene->cameras[1];
    EXPECT_TRUE(scene->showsTexture(texture, front, 0.0f));
    EXPECT_FALSE(scene->showsTexture(texture, side, 0.0f));
    // Nothing was drawn: the canvas keeps the frame.
    EXPECT_TRUE(Frame::capture(test::kWidth, test::kHeight).rgb == drawn.rgb);

    // The view's half width at the screen's depth, 5 units away, from the camera's own projection.
    const double halfWidth = 5.0 * std::tan(front.fieldOfView * 3.14159265358979 / 360.0) * front.aspect;
    for (const auto& [offset, shown] :
         {std::pair{halfWidth + 0.9, true}, std::pair{halfWidth + 1.1, false}}) {
        front.channels[0] = std::make_unique<Envelope>();
        front.channels[0]->keys.push_back({});
        front.channels[0]->keys.back().value = static_cast<float>(offset);
        EXPECT_EQ(scene->showsTexture(texture, front, 0.0f), shown) << "camera at x " << offset;
    }
}

// A drawing made only to ready the renderer copies the picture, so the scene after it samples the
// texture as the show's frames will; but the next frame's picture shows the texture where its camera
// sees the surface, so the image and the filters are put back exactly as they were.
TEST_F(CameraActorsTest, PictureDrawnUnseenLeavesTheTextureAsItWas) {
    struct Case {
        const char* what;
        const char* line;
        std::uint32_t textureSide;
    };
    const Case cases[] = {
        {"square as large as the texture", "ACTPIP Screen 64", 64},
        {"square smaller than the texture", "ACTPIP Screen 32", 64},
        {"texture smaller than the square", "ACTPIP Screen 64", 16},
    };
    for (const Case& c : cases) {
        loadPictureScene(c.line, 2.0f, {true, c.textureSide, 0.0f});
        const GLuint name = scene->findSurfaceByName("Screen")->layers[0]->texture->glName;
        const test::TexImage loaded = screenTexture();
        ASSERT_EQ(loaded.width, static_cast<GLint>(c.textureSide)) << c.what;
        ASSERT_LE(test::maxChannelDifference(loaded.texel(2, 2), kBlueTexel), kTolerance) << c.what;
        const std::array<GLint, 2> filters = textureFilters(name);
        ASSERT_EQ(filters[0], GL_LINEAR_MIPMAP_LINEAR) << c.what;

        // Another texture bound, as in the show: pushed attributes would give back the filters of the
        // one bound when they were pushed.
        glBindTexture(GL_TEXTURE_2D, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_TRUE(scene->warmUp(0.0f)) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        const Frame unseen = Frame::capture(test::kWidth, test::kHeight);
        EXPECT_TRUE(screenTexture().rgba == loaded.rgba) << c.what;
        EXPECT_EQ(textureFilters(name), filters) << c.what;

        // The frame the show draws next still copies its picture, and the unseen one drew just that.
        const Frame shown = frame(0.0f);
        EXPECT_LE(test::maxChannelDifference(screenTexture().texel(2, 2), kGreenTexel), kTolerance) << c.what;
        EXPECT_TRUE(test::near(shown.seen({-0.9f, -0.9f, 0.0f}), kGreen, kTolerance)) << c.what;
        EXPECT_TRUE(unseen.rgb == shown.rgb) << c.what;
    }
}

// The second picture keeps the texture as the first one's copy left it, so only giving back in the
// reverse order ends with the loaded image.
TEST_F(CameraActorsTest, TwoPicturesOnOneTextureDrawnUnseenLeaveItAsItWas) {
    loadPictureScene("ACTPIP Screen 64", 2.0f, {}, 2);
    ASSERT_EQ(scene->preActorItems.size(), 2u);
    const GLuint name = scene->findSurfaceByName("Screen")->layers[0]->texture->glName;
    const test::TexImage loaded = screenTexture();
    ASSERT_LE(test::maxChannelDifference(loaded.texel(2, 2), kBlueTexel), kTolerance);
    const std::array<GLint, 2> filters = textureFilters(name);

    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(scene->warmUp(0.0f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(screenTexture().rgba == loaded.rgba);
    EXPECT_EQ(textureFilters(name), filters);
}

TEST_F(CameraActorsTest, PictureCameraNumberFallsBackToTheFirst) {
    // Camera 1 sees the blue screen in the middle of the square and black around it.
    struct Case {
        float scaleX;
        Rgba corner;
        Rgba centre;
    };
    const Case cases[] = {{2.0f, kGreenTexel, kGreenTexel}, {2.9f, kGreenTexel, kGreenTexel},
                          {1.0f, kBlackTexel, kBlueTexel},  {0.0f, kBlackTexel, kBlueTexel},
                          {-3.0f, kBlackTexel, kBlueTexel}, {3.0f, kBlackTexel, kBlueTexel}};
    for (const Case& c : cases) {
        loadPictureScene("ACTPIP Screen 64", c.scaleX);
        frame(0.0f);
        const test::TexImage texture = screenTexture();
        ASSERT_EQ(texture.width, 64);
        EXPECT_LE(test::maxChannelDifference(texture.texel(2, 2), c.corner), kTolerance)
            << "scale X " << c.scaleX;
        EXPECT_LE(test::maxChannelDifference(texture.texel(32, 32), c.centre), kTolerance)
            << "scale X " << c.scaleX;
    }
}

TEST_F(CameraActorsTest, CopyIsHeldToTheTextureAndSkippedForATransparentSurface) {
    struct Case {
        const char* what;
        const char* line;
        Screen screen;
        int greenSide; // the lower-left square of texels that turns green
    };
    const Case cases[] = {
        {"square smaller than the texture", "ACTPIP Screen 32", {true, 64, 0.0f}, 32},
        {"texture smaller than the square", "ACTPIP Screen 64", {true, 16, 0.0f}, 16},
        {"square far beyond the canvas", "ACTPIP Screen 5000", {true, 32, 0.0f}, 32},
        {"fully transparent surface", "ACTPIP Screen 64", {true, 64, 1.0f}, 0},
        {"more than fully transparent", "ACTPIP Screen 64", {true, 64, 1.5f}, 0},
    };
    for (const Case& c : cases) {
        loadPictureScene(c.line, 2.0f, c.screen);
        frame(0.0f); // fails on any OpenGL error
        const test::TexImage texture = screenTexture();
        ASSERT_EQ(texture.width, static_cast<GLint>(c.screen.textureSide)) << c.what;
        for (GLint t = 0; t < texture.height; t += 3)
            for (GLint s = 0; s < texture.width; s += 3) {
                const bool inside = s < c.greenSide && t < c.greenSide;
                ASSERT_LE(test::maxChannelDifference(texture.texel(s, t), inside ? kGreenTexel : kBlueTexel),
                          kTolerance)
                    << c.what << ": texel " << s << ", " << t;
            }
    }
}

TEST_F(CameraActorsTest, PictureWithoutSurfaceSizeOrTextureDrawsNothingExtra) {
    struct Case {
        const char* line;
        bool textured;
        bool parsed;
    };
    const Case cases[] = {
        {"ACTPIP Nowhere 64", true, false}, {"ACTPIP Screen 0", true, false},
        {"ACTPIP Screen -8", true, false},  {"ACTPIP", true, false},
        {"ACTPIP Screen 64", false, true}, // drawn and cleared, nothing to copy into
    };
    for (const Case& c : cases) {
        loadPictureScene(c.line, 2.0f, {c.textured, 64, 0.0f});
        EXPECT_EQ(pictureActor().parsed, c.parsed) << c.line;
        const Frame f = frame(0.0f);
        const Rgb screen = c.textured ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
        EXPECT_TRUE(test::near(f.seen({0.0f, 0.0f, 0.0f}), screen, kTolerance)) << c.line;
        EXPECT_EQ(f.at(30, 80), kBlack) << c.line;
        EXPECT_EQ(f.viewport, (std::array<GLint, 4>{0, 60, 640, 360})) << c.line;
    }
}

} // namespace
} // namespace ostrel
