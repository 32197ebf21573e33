// ACTBAMM's reading of its line: the image names its patterns give, what it asks of the texture
// cache and the scene, and the values it refuses rather than build thousands of surfaces from.
#include "actors/sprite_animation_actor.h"
#include "datafile/vfs.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(SpriteFrameName, TheMarkAndTwoCharactersAfterItBecomeTheNumber) {
    struct Case {
        const char* pattern;
        std::uint32_t number;
        const char* name;
    };
    const Case cases[] = {
        {"boom###.tga", 1, "boom001.tga"},
        {"boom#xy.tga", 3, "boom003.tga"},
        {"#xyboom.tga", 12, "012boom.tga"},
        {"boom###.tga", 999, "boom999.tga"},
        {"boom###.tga", 1000, "boom1000.tga"}, // from the thousandth frame the number takes four
        {"boom###.tga", 9999, "boom9999.tga"},
        {"a#b#c.png", 7, "a007c.png"}, // only the first mark counts
        {"spark.png", 2, "spark.png"}, // without a mark every frame names the pattern
        {"boom#", 4, "boom004"},       // a mark too near the end takes what there is
        {"boom#x", 5, "boom005"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spriteFrameName(c.pattern, c.number), c.name) << c.pattern << " " << c.number;

    // The longest pattern loses nothing around a four-digit number: its name is one longer.
    const std::string prefix(60, 'p');
    const std::string suffix(64, 's');
    const std::string longest = prefix + "#xy" + suffix;
    ASSERT_EQ(longest.size(), SpriteAnimationActor::kMaxPattern);
    EXPECT_EQ(spriteFrameName(longest, SpriteAnimationActor::kMaxFrames), prefix + "9999" + suffix);
    EXPECT_EQ(spriteFrameName(longest, 1), prefix + "001" + suffix);
}

TEST(ActorArithmetic, TruncationTowardZeroNeverLeavesThirtyTwoBits) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        float value;
        std::int32_t result;
    } cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {-0.5f, 0},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {-2147483648.0f, kMin},
        {2147483648.0f, kMin}, // scene times and volumes out of range, as the processor gives them
        {-3e9f, kMin},
        {std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncToInt32(c.value), c.result) << c.value;
}

class SpriteParseTest : public ::testing::Test {
  protected:
    void SetUp() override { scene.attach(parts.services); }

    SceneServiceParts parts;
    VFS vfs;
    Scene scene;
};

TEST_F(SpriteParseTest, RequestsEveryColourNameThenEveryAlphaNameAndMakesOneSurfacePerFrame) {
    SpriteAnimationActor actor;
    ASSERT_TRUE(actor.Parse(" boom###.tga mask### 3 2.5", vfs, scene));
    EXPECT_EQ(actor.frameCount(), 3u);
    EXPECT_EQ(actor.size(), 2.5f);
    EXPECT_EQ(parts.textureCache.requestedNames(),
              (std::vector<std::string>{"boom001.tga", "boom002.tga", "boom003.tga", "mask001", "mask002",
                                        "mask003"}));
    ASSERT_EQ(scene.surfaceCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Surface& surface = *scene.surfaces[i];
        EXPECT_EQ(actor.frames()[i].surface, &surface);
        ASSERT_EQ(surface.layerCount, 2u);
        EXPECT_EQ(surface.layers[0]->imageName, actor.frames()[i].colourName);
        EXPECT_EQ(surface.layers[0]->channel, 1);
        EXPECT_EQ(surface.layers[1]->imageName, actor.frames()[i].alphaName);
        EXPECT_EQ(surface.layers[1]->channel, 2);
    }
}

TEST_F(SpriteParseTest, FourDigitCountsBuildEveryFrame) {
    SpriteAnimationActor actor;
    ASSERT_TRUE(actor.Parse(" a###.png b###.png 9999 1", vfs, scene));
    ASSERT_EQ(actor.frameCount(), 9999u);
    ASSERT_EQ(actor.frames().size(), 9999u);
    EXPECT_EQ(scene.surfaceCount(), 9999u);
    EXPECT_EQ(actor.frames()[998].colourName, "a999.png");
    EXPECT_EQ(actor.frames()[999].colourName, "a1000.png");
    EXPECT_EQ(actor.frames()[9998].alphaName, "b9999.png");
    EXPECT_EQ(actor.frames()[9998].surface, scene.surfaces[9998].get());
    const std::vector<std::string>& requested = parts.textureCache.requestedNames();
    ASSERT_EQ(requested.size(), 2u * 9999u);
    EXPECT_EQ(requested[9998], "a9999.png");
    EXPECT_EQ(requested[9999], "b001.png");
}

TEST_F(SpriteParseTest, RefusedOrMissingValuesBuildNothing) {
    struct Case {
        std::string text;
        bool parsed;
    };
    const std::string longPattern(128, 'p');
    const Case cases[] = {
        {" a###.png b###.png 10000 1", false}, // more than 9,999 frames
        {" a###.png b###.png 2147483647 1", false},
        {" a###.png b###.png -1 1", false}, // a negative count is a huge unsigned one
        {" a###.png b###.png -2147483648 1", false},
        {" a###.png b###.png 3 inf", false},
        {" a###.png b###.png 3 nan", false},
        {" " + longPattern + " b###.png 3 1", false},
        {" a###.png b###.png 0 1", true},
        {" a###.png b###.png", true}, // missing values stay 0
        {"", true},
    };
    for (const Case& c : cases) {
        SpriteAnimationActor actor;
        EXPECT_EQ(actor.Parse(c.text, vfs, scene), c.parsed) << c.text;
        EXPECT_EQ(actor.frameCount(), 0u) << c.text;
        EXPECT_TRUE(actor.frames().empty()) << c.text;
        // Triggered, it runs through its (empty) sequence without drawing anything.
        Object item;
        item.scale.z = 0.0f;
        for (float t : {0.0f, 1.0f, 2.0f, 3.0f}) {
            actor.Advance(item, t);
            actor.Render(item, t);
        }
        actor.Delete();
    }
    EXPECT_EQ(scene.surfaceCount(), 0u);
    EXPECT_TRUE(parts.textureCache.requestedNames().empty());
}

} // namespace
} // namespace ostrel
