/*
 * Exercises TextureCache against a real offscreen GL context, end to end. Each test builds PNG
 * members in memory, packs them into a datafile image that the VFS mounts, registers scenes whose
 * surface layers name images, and requests those names. It then runs Load and inspects the
 * textures, GL names, layer links and uploaded pixels. DebugLog output is captured so exact
 * diagnostics can be asserted. The cases cover name matching, missing and undecodable files,
 * colour/mask combination into RGBA, scene order, repeated passes, scene destruction and release,
 * with combineColourAlpha also checked directly.
 */
#include "base/debug_log.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "platform/offscreen_context.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "tests/gl/texture_test_support.h"
#include "textures/image_combine.h"
#include "textures/texture_cache.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

using test::Rgba;

// A colour picture with four different quarters, and masks whose grey mean differs per quarter.
RgbaPicture colourPicture(std::uint32_t side, Rgba tint) {
    return test::makePicture(side, side, [&](std::uint32_t x, std::uint32_t y) {
        // x * 2 / side and y * 2 / side are each 0 or 1, so quarter runs 0..3; for side 4 the
        // pixel at (3,1) gives 6/4 = 1 and 2/4 = 0, so quarter 1, and its channels become tint
        // plus 10, 20 and 30.
        const std::uint8_t quarter = static_cast<std::uint8_t>((x * 2 / side) + 2 * (y * 2 / side));
        return Rgba{static_cast<std::uint8_t>(tint[0] + 10 * quarter),
                    static_cast<std::uint8_t>(tint[1] + 20 * quarter),
                    static_cast<std::uint8_t>(tint[2] + 30 * quarter), 255};
    });
}

RgbaPicture maskPicture(std::uint32_t side, std::uint8_t base) {
    return test::makePicture(side, side, [&](std::uint32_t x, std::uint32_t y) {
        // Unequal channels, so the mean (not one channel) is what becomes alpha.
        const auto v = static_cast<std::uint8_t>(base + 8 * x + 16 * y);
        // The channels are v, v + 1 and v + 5, so their mean is v + 2; with base 10 the pixel at
        // (1,0) has v = 18, channels 18, 19, 23 and mean 20.
        return Rgba{v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 5), 255};
    });
}

std::uint8_t meanOf(const Rgba& p) {
    // The sum is taken in int after promotion, so three channels near 255 cannot overflow, and the
    // division truncates: (18 + 19 + 23) / 3 = 20.
    return static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
}

class TextureCacheTest : public ::testing::Test {
  protected:
    // The GL context must exist before any texture call in the test, and the capture lambda stores
    // every DebugLog line so tests can compare them literally.
    void SetUp() override {
        ASSERT_TRUE(context.create(16, 16));
        DebugLog::instance().setCapture([this](std::string_view line) { diagnostics.emplace_back(line); });
    }
    // The capture is cleared first because its lambda holds this; release runs while the context
    // still exists, since context is declared before cache and so is destroyed after it.
    void TearDown() override {
        DebugLog::instance().setCapture(nullptr);
        cache.release();
    }

    void addFile(const std::string& name, std::vector<std::uint8_t> bytes) {
        // Members are stored uncompressed, so the datafile holds the encoded bytes exactly as
        // produced.
        members.push_back({name, std::move(bytes), tpf::Compression::Never});
    }
    void addPng(const std::string& name, const RgbaPicture& picture) {
        // The source picture is kept beside its encoded bytes so later checks compare uploaded
        // texels against it by name.
        pictures.emplace_back(name, picture);
        addFile(name, test::encode(picture, ImageFileType::Png));
    }
    const RgbaPicture& picture(const std::string& name) const {
        // A linear search is enough for a handful of names; an unknown name throws
        // std::out_of_range instead of returning a bogus picture.
        for (const auto& [known, p] : pictures)
            if (known == name)
                return p;
        throw std::out_of_range(name);
    }
    void mount() {
        // The image is written once from all members collected so far, so every addFile or addPng
        // must come before this call.
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
    }

    // A surface whose layers name the given images; each name is also requested, as the reader does.
    Surface* addSurface(Scene& scene, std::initializer_list<const char*> images) {
        // Layers are appended in list order, so index 0 is the first image, which the combination
        // tests use as colour and index 1 as the mask.
        Surface* surface = scene.newSurface();
        for (const char* image : images) {
            surface->addLayer()->imageName = image;
            // Every layer's name is requested, duplicates included, so tests also show how
            // repeated requests collapse.
            cache.requestImage(image);
        }
        return surface;
    }
    static Texture* layerTexture(const Surface* surface, std::size_t layer) {
        // Yields nullptr while the layer has not been resolved to a texture.
        return surface->layers[layer]->texture;
    }

    void expectOpaqueImage(const Texture* texture, const RgbaPicture& picture) {
        ASSERT_NE(texture, nullptr);
        const test::TexImage level0 = test::readLevel(texture->glName);
        ASSERT_EQ(level0.width, static_cast<GLint>(picture.width));
        ASSERT_EQ(level0.height, static_cast<GLint>(picture.height));
        // Level 0 may report its internal format either as the legacy component count 3 or as
        // GL_RGB, so both are accepted.
        EXPECT_TRUE(level0.internalFormat == 3 || level0.internalFormat == GL_RGB) << level0.internalFormat;
        for (std::uint32_t y = 0; y < picture.height; ++y)
            for (std::uint32_t x = 0; x < picture.width; ++x)
                ASSERT_EQ(level0.pictureTexel(x, y), test::opaque(test::pixelOf(picture, x, y)))
                    << "pixel " << x << "," << y;
    }

    // colour sampled at the nearest pixel when the sizes differ; alpha the mask's channel mean.
    void expectCombinedImage(const Texture* texture, const RgbaPicture& colour, const RgbaPicture& mask) {
        ASSERT_NE(texture, nullptr);
        const test::TexImage level0 = test::readLevel(texture->glName);
        // The combined image takes the mask's size, not the colour's.
        ASSERT_EQ(level0.width, static_cast<GLint>(mask.width));
        ASSERT_EQ(level0.height, static_cast<GLint>(mask.height));
        EXPECT_TRUE(level0.internalFormat == 4 || level0.internalFormat == GL_RGBA) << level0.internalFormat;
        for (std::uint32_t y = 0; y < mask.height; ++y)
            for (std::uint32_t x = 0; x < mask.width; ++x) {
                // The colour is sampled by integer scaling: with colour side 2 and mask side 8,
                // mask x = 5 reads colour x = 10 / 8 = 1; with colour side 8 and mask side 2, mask
                // x = 1 reads colour x = 4.
                Rgba expected =
                    test::pixelOf(colour, x * colour.width / mask.width, y * colour.height / mask.height);
                expected[3] = meanOf(test::pixelOf(mask, x, y));
                ASSERT_EQ(level0.pictureTexel(x, y), expected) << "pixel " << x << "," << y;
            }
    }

    // Declared first so that it outlives the cache and its GL names during destruction.
    OffscreenContext context;
    TextureCache cache;
    VFS vfs;
    std::vector<tpf::MemberSource> members;
    // Pairs of name and source picture, filled by addPng and searched by picture().
    std::vector<std::pair<std::string, RgbaPicture>> pictures;
    // Every DebugLog line produced while the fixture is alive, in arrival order.
    std::vector<std::string> diagnostics;
};

TEST_F(TextureCacheTest, EachDistinctNameBecomesOneTextureInOrderOfFirstRequest) {
    addPng("wall.png", colourPicture(4, {10, 20, 30, 255}));
    addPng("floor.png", colourPicture(4, {100, 60, 20, 255}));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* a = addSurface(scene, {"wall.png"});
    Surface* b = addSurface(scene, {"floor.png"});
    // An upper-case request for the same file adds no texture, so requested names are matched
    // without regard to case.
    Surface* c = addSurface(scene, {"WALL.PNG"});
    Surface* d = addSurface(scene, {"wall.png"});
    Surface* prefix = scene.newSurface();
    prefix->addLayer()->imageName = "FLO"; // layers match by prefix, not whole name
    // This layer's name is never requested, so it has no texture to resolve to and produces no
    // not-found report.
    Surface* unknown = scene.newSurface();
    unknown->addLayer()->imageName = "roof.png";

    EXPECT_TRUE(cache.Load(vfs));
    // Four requests collapse to two textures, wall and floor, in order of first request.
    ASSERT_EQ(cache.textures().size(), 2u);
    EXPECT_EQ(cache.textures()[0]->fileName, "wall.png") << "named as first requested";
    EXPECT_EQ(cache.textures()[1]->fileName, "floor.png");
    ASSERT_EQ(cache.glNames().size(), 2u);
    // Each texture gets its own GL name, and glNames() lists them in the same order as textures().
    EXPECT_NE(cache.glNames()[0], cache.glNames()[1]);
    EXPECT_EQ(cache.textures()[0]->glName, cache.glNames()[0]);
    EXPECT_EQ(cache.textures()[1]->glName, cache.glNames()[1]);

    Texture* wall = cache.textures()[0].get();
    Texture* floor = cache.textures()[1].get();
    EXPECT_EQ(layerTexture(a, 0), wall);
    EXPECT_EQ(layerTexture(b, 0), floor);
    EXPECT_EQ(layerTexture(c, 0), wall);
    EXPECT_EQ(layerTexture(d, 0), wall);
    EXPECT_EQ(layerTexture(prefix, 0), floor);
    for (const Surface* s : {a, b, c, d, prefix})
        EXPECT_FALSE(s->layers[0]->imageName.has_value()) << "a resolved layer drops its name";
    EXPECT_EQ(layerTexture(unknown, 0), nullptr);
    EXPECT_EQ(unknown->layers[0]->imageName, "roof.png") << "an unmatched layer keeps waiting";

    expectOpaqueImage(wall, picture("wall.png"));
    expectOpaqueImage(floor, picture("floor.png"));
    EXPECT_EQ(wall->bitmap(), nullptr) << "bitmaps are freed at the end of the pass";
    EXPECT_EQ(floor->bitmap(), nullptr);
    // No report appears for roof.png because only requested names are looked up in the VFS.
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(TextureCacheTest, ANameThatOnlyBeginsAnotherIsADifferentTexture) {
    mount();
    cache.requestImage("tile.png");
    cache.requestImage("tile");
    cache.requestImage("TILE.png");
    // No files are mounted here; only the naming is checked, not the return value or the images.
    cache.Load(vfs);
    // tile.png and TILE.png collapse into one texture, while "tile" stays separate even though it
    // begins the other name.
    ASSERT_EQ(cache.textures().size(), 2u);
    EXPECT_EQ(cache.textures()[1]->fileName, "tile");
}

TEST_F(TextureCacheTest, WithoutRequestsNothingIsNamedOrResolved) {
    addPng("wall.png", colourPicture(4, {10, 20, 30, 255}));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* surface = scene.newSurface();
    surface->addLayer()->imageName = "wall.png";

    // Load still succeeds with nothing requested; it simply has nothing to name or bind.
    EXPECT_TRUE(cache.Load(vfs));
    EXPECT_TRUE(cache.textures().empty());
    EXPECT_TRUE(cache.glNames().empty());
    EXPECT_EQ(layerTexture(surface, 0), nullptr);
    EXPECT_EQ(surface->layers[0]->imageName, "wall.png");
}

TEST_F(TextureCacheTest, AMissingFileIsReportedAndThePassGoesOn) {
    addPng("wall.png", colourPicture(4, {10, 20, 30, 255}));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* missing = addSurface(scene, {"ghost.png"});
    Surface* present = addSurface(scene, {"wall.png"});

    EXPECT_TRUE(cache.Load(vfs));
    // The missing file produces exactly one report, and wall.png is still loaded after it.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0], "[ 03 ] - TEXCACHE(Load) - Texture \"ghost.png\" not found in current "
                              "path/datafile, trying to continue...");
    const Texture* ghost = layerTexture(missing, 0);
    ASSERT_NE(ghost, nullptr) << "the layer still points at its texture";
    // A missing file still receives a GL name, so the layer can be bound, but level 0 has zero
    // width.
    EXPECT_NE(ghost->glName, 0u);
    EXPECT_EQ(test::readLevel(ghost->glName).width, 0) << "which holds no image";
    expectOpaqueImage(layerTexture(present, 0), picture("wall.png"));
}

TEST_F(TextureCacheTest, AnUndecodableFileLeavesAnEmptyTexture) {
    addFile("broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* surface = addSurface(scene, {"broken.png"});
    EXPECT_TRUE(cache.Load(vfs));
    ASSERT_EQ(diagnostics.size(), 1u);
    // This report comes from the texture loader rather than the cache, because the file was found
    // but could not be decoded.
    EXPECT_EQ(diagnostics[0], "[ 03 ] - TEXLDR(Load) - Error loading texture \"broken.png\"!");
    ASSERT_NE(layerTexture(surface, 0), nullptr);
    EXPECT_EQ(test::readLevel(layerTexture(surface, 0)->glName).width, 0);
}

TEST_F(TextureCacheTest, ATextureCombinedWithItselfTakesItsOwnMeanAsAlpha) {
    addPng("glass.png", colourPicture(4, {40, 90, 140, 255}));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    // The same image as both colour and mask still yields a single texture, which is combined with
    // its own mean as alpha.
    Surface* surface = addSurface(scene, {"glass.png", "glass.png"});
    cache.Load(vfs);
    ASSERT_EQ(cache.textures().size(), 1u);
    expectCombinedImage(layerTexture(surface, 0), picture("glass.png"), picture("glass.png"));
    EXPECT_TRUE(cache.textures()[0]->combined);
}

TEST_F(TextureCacheTest, AColourSharedWithTwoMasksEndsWithTheLastMask) {
    addPng("leaf.png", colourPicture(4, {20, 120, 20, 255}));
    addPng("mask1.png", maskPicture(4, 10));
    addPng("mask2.png", maskPicture(4, 100));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* first = addSurface(scene, {"leaf.png", "mask1.png"});
    addSurface(scene, {"leaf.png", "mask2.png"});
    // leaf.png is combined first with mask1 and then again with mask2, so its final image carries
    // mask2's alpha.
    cache.Load(vfs);
    expectCombinedImage(layerTexture(first, 0), picture("leaf.png"), picture("mask2.png"));
    // The combined flag is set on both masks as well as on the colour texture.
    for (const auto& texture : cache.textures())
        EXPECT_TRUE(texture->combined) << *texture->fileName;
}

TEST_F(TextureCacheTest, AMaskAlreadyCombinedLeavesTheNextColourOpaque) {
    addPng("red.png", colourPicture(4, {150, 10, 10, 255}));
    addPng("blue.png", colourPicture(4, {10, 10, 150, 255}));
    addPng("mask.png", maskPicture(4, 30));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* first = addSurface(scene, {"red.png", "mask.png"});
    Surface* second = addSurface(scene, {"blue.png", "mask.png"});
    // mask.png is paired with red first; once combined it is not used again for blue, so blue
    // stays RGB.
    cache.Load(vfs);
    expectCombinedImage(layerTexture(first, 0), picture("red.png"), picture("mask.png"));
    expectOpaqueImage(layerTexture(second, 0), picture("blue.png"));
    EXPECT_FALSE(layerTexture(second, 0)->combined);
    // The mask's own texture keeps its RGB image.
    expectOpaqueImage(layerTexture(first, 1), picture("mask.png"));
}

TEST_F(TextureCacheTest, ScenesAreCombinedInRegistrationOrder) {
    addPng("leaf.png", colourPicture(4, {20, 120, 20, 255}));
    addPng("mask1.png", maskPicture(4, 10));
    addPng("mask2.png", maskPicture(4, 100));
    mount();
    Scene later;
    Scene earlier;
    cache.registerUser(&earlier);
    cache.registerUser(&later);
    Surface* last = addSurface(later, {"leaf.png", "mask2.png"});
    addSurface(earlier, {"leaf.png", "mask1.png"});
    // Scenes are walked in the order they were registered, not the order their surfaces were
    // created, so later's mask2 pairing is applied last even though its surface was made first.
    cache.Load(vfs);
    expectCombinedImage(layerTexture(last, 0), picture("leaf.png"), picture("mask2.png"));
}

// Combination walks each bitmap with its own row pitch and never past either bitmap; a colour of
// another size is sampled at the nearest pixel over the mask's size.
struct SizeCase {
    const char* name;
    std::uint32_t colourSide;
    std::uint32_t maskSide;
};

// gtest calls this to print a parameter, so failure output shows the case name instead of raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureCacheSizeTest : public TextureCacheTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TextureCacheSizeTest, CombinesPixelForPixelWithinBothBitmaps) {
    addPng("colour.png", colourPicture(GetParam().colourSide, {60, 30, 90, 255}));
    addPng("mask.png", maskPicture(GetParam().maskSide, 20));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* surface = addSurface(scene, {"colour.png", "mask.png"});
    cache.Load(vfs);
    expectCombinedImage(layerTexture(surface, 0), picture("colour.png"), picture("mask.png"));
}

// Each case's name becomes the test's suffix; side 1 checks that a colour of one pixel is
// stretched over every mask pixel.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureCacheSizeTest,
                         ::testing::Values(SizeCase{"Equal", 4, 4},
                                           // 2 pixels: 6 bytes of a row, 2 fill bytes
                                           SizeCase{"PaddedRows", 2, 2}, SizeCase{"SmallerColour", 2, 8},
                                           SizeCase{"LargerColour", 8, 2}, SizeCase{"OnePixelColour", 1, 4}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(ImageCombineTest, RefusesBitmapsWhoseBytesDoNotCoverTheirRows) {
    // Two rows at pitch 8 need exactly 16 bytes, and a pitch of 8 covers a row of 2 × 3 = 6 bytes.
    Bitmap24 good{2, 2, 8, std::vector<std::uint8_t>(16, 7)};
    struct Case {
        const char* name;
        Bitmap24 bitmap;
    };
    const Case cases[] = {
        {"empty", Bitmap24{}},
        {"short bytes", Bitmap24{2, 2, 8, std::vector<std::uint8_t>(15, 7)}},
        {"pitch below a row", Bitmap24{2, 2, 4, std::vector<std::uint8_t>(16, 7)}},
    };
    for (const Case& c : cases) {
        // The output starts with three bytes so the test can see that a refusal leaves it
        // untouched.
        std::vector<std::uint8_t> rgba{1, 2, 3};
        EXPECT_FALSE(combineColourAlpha(c.bitmap, good, rgba)) << c.name << " as colour";
        EXPECT_FALSE(combineColourAlpha(good, c.bitmap, rgba)) << c.name << " as alpha";
        // A refused combination returns false before writing anything, whichever side is
        // malformed.
        EXPECT_EQ(rgba.size(), 3u) << c.name;
    }
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(combineColourAlpha(good, good, rgba));
    // A 2 × 2 result holds 4 bytes per pixel, 16 in all, with no row padding.
    EXPECT_EQ(rgba.size(), 16u);
}

TEST_F(TextureCacheTest, AFailedDecodeOnEitherSideCombinesNothing) {
    addPng("good.png", colourPicture(4, {60, 30, 90, 255}));
    addPng("mask.png", maskPicture(4, 20));
    addFile("bad.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    mount();
    Scene scene;
    cache.registerUser(&scene);
    Surface* badMask = addSurface(scene, {"good.png", "bad.png"});
    Surface* badColour = addSurface(scene, {"bad.png", "mask.png"});
    cache.Load(vfs);
    // When the mask fails to decode, the colour keeps its plain RGB image.
    expectOpaqueImage(layerTexture(badMask, 0), picture("good.png"));
    for (const auto& texture : cache.textures())
        EXPECT_FALSE(texture->combined) << *texture->fileName;
    // When the colour fails to decode, its texture holds no image, and nothing is combined with
    // the good mask.
    EXPECT_EQ(test::readLevel(layerTexture(badColour, 0)->glName).width, 0);
}

TEST_F(TextureCacheTest, ADestroyedSceneIsNotVisitedByALaterLoad) {
    addPng("wall.png", colourPicture(4, {10, 20, 30, 255}));
    mount();
    // The scenes point at these shared services, and parts.textureCache stands in for the
    // fixture's cache in this test.
    SceneServiceParts parts;
    auto gone = std::make_unique<Scene>();
    gone->services = &parts.services;
    Scene kept;
    kept.services = &parts.services;
    TextureCache& engineCache = parts.textureCache;
    engineCache.registerUser(gone.get());
    engineCache.registerUser(&kept);
    Surface* goneSurface = gone->newSurface();
    goneSurface->addLayer()->imageName = "wall.png";
    Surface* keptSurface = kept.newSurface();
    keptSurface->addLayer()->imageName = "wall.png";
    engineCache.requestImage("wall.png");

    // Destroying the scene removes it from the cache's users before the next Load, as the
    // assertions below check.
    gone.reset();
    ASSERT_EQ(engineCache.users().size(), 1u);
    EXPECT_EQ(engineCache.users()[0], &kept);
    EXPECT_TRUE(engineCache.Load(vfs)); // a dangling visit would be caught by the address sanitizer
    EXPECT_EQ(layerTexture(keptSurface, 0), engineCache.textures()[0].get());
    // This cache is not the fixture's, so TearDown would not release its GL names; they are
    // released here.
    engineCache.release();
}

TEST_F(TextureCacheTest, ASecondPassKeepsEarlierTexturesAndAddsOnlyNewOnes) {
    addPng("leaf.png", colourPicture(4, {20, 120, 20, 255}));
    addPng("mask1.png", maskPicture(4, 10));
    addPng("stone.png", colourPicture(4, {90, 90, 90, 255}));
    addPng("mask2.png", maskPicture(4, 100));
    addPng("sky.png", colourPicture(4, {30, 60, 200, 255}));
    mount();

    Scene first;
    cache.registerUser(&first);
    Surface* leaf = addSurface(first, {"leaf.png", "mask1.png"});
    Surface* stone = addSurface(first, {"stone.png"});
    cache.Load(vfs);
    // The first pass creates leaf, mask1 and stone, so three textures.
    ASSERT_EQ(cache.textures().size(), 3u);
    // The names are copied so that the second pass can be checked for keeping them unchanged at
    // the same positions.
    const std::vector<std::uint32_t> firstNames = cache.glNames();
    Texture* leafTexture = layerTexture(leaf, 0);
    Texture* stoneTexture = layerTexture(stone, 0);

    Scene second;
    cache.registerUser(&second);
    Surface* reuse = addSurface(second, {"LEAF.png"});
    Surface* newOverOld = addSurface(second, {"sky.png", "stone.png"});
    Surface* oldOverNew = addSurface(second, {"leaf.png", "mask2.png"});
    EXPECT_TRUE(cache.Load(vfs));

    // Only sky.png and mask2.png are new in the second pass; LEAF.png, leaf.png and stone.png
    // reuse the earlier textures.
    ASSERT_EQ(cache.textures().size(), 5u);
    ASSERT_EQ(cache.glNames().size(), 5u);
    for (std::size_t i = 0; i < firstNames.size(); ++i)
        EXPECT_EQ(cache.glNames()[i], firstNames[i]) << "earlier textures keep their GL names";
    EXPECT_EQ(layerTexture(reuse, 0), leafTexture) << "new layers resolve to earlier textures";
    EXPECT_EQ(layerTexture(oldOverNew, 0), leafTexture);
    // Earlier images stay as they were, combined or not.
    expectCombinedImage(leafTexture, picture("leaf.png"), picture("mask1.png"));
    expectOpaqueImage(stoneTexture, picture("stone.png"));
    // Their bitmaps are gone, so pairs with an earlier texture are not combined.
    expectOpaqueImage(layerTexture(newOverOld, 0), picture("sky.png"));
    EXPECT_FALSE(layerTexture(newOverOld, 0)->combined);
    EXPECT_FALSE(stoneTexture->combined);
    expectOpaqueImage(layerTexture(oldOverNew, 1), picture("mask2.png"));
    EXPECT_FALSE(layerTexture(oldOverNew, 1)->combined);
    EXPECT_TRUE(diagnostics.empty());
}

TEST_F(TextureCacheTest, ReleaseDeletesEveryNameAndForgetsEverything) {
    addPng("wall.png", colourPicture(4, {10, 20, 30, 255}));
    mount();
    Scene scene;
    cache.registerUser(&scene);
    // ghost.png is not mounted, yet it still gets a GL name, so two names exist.
    addSurface(scene, {"wall.png", "ghost.png"});
    cache.Load(vfs);
    const std::vector<std::uint32_t> names = cache.glNames();
    ASSERT_EQ(names.size(), 2u);
    // glIsTexture is true only for a name that is bound to a texture object, so it shows the name
    // is live before release.
    EXPECT_TRUE(glIsTexture(names[0]));
    cache.release();
    EXPECT_FALSE(glIsTexture(names[0]));
    EXPECT_FALSE(glIsTexture(names[1]));
    EXPECT_TRUE(cache.textures().empty());
    EXPECT_TRUE(cache.glNames().empty());
    EXPECT_TRUE(cache.users().empty());
    // After release the cache holds no textures, names, users or requested names, so it could
    // start over from nothing.
    EXPECT_TRUE(cache.requestedNames().empty());
}

} // namespace
} // namespace ostrel
