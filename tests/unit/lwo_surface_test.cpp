/*
 * Exercises the LWO reader's surface path. Each test builds an object with quadObject, appends
 * CLIP, SURF and envelope chunks through LwoWriter, and loads it. It then checks the resulting
 * Surface and TextureLayer fields, the names the texture cache was asked for, and the diagnostic
 * lines in the log. Single-shot tests use the fixture's load, scene and parts. Looped tests build
 * a fresh Scene per case, call LwoReader::Load directly and clear log first, so logged sees only
 * that case's lines.
 */
#include "tests/unit/lwo_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Bytes;
using test::LwoLoad;
using test::quadObject;

using SurfaceLoad = LwoLoad;

// Surface descriptor named "Skin" with every other field at its default; loading it succeeds,
// whereas other names fail in ASurfaceChunkForATagNoPolygonUsesFailsTheLoad.
lwo::SurfaceDesc skin() {
    lwo::SurfaceDesc surface;
    surface.name = "Skin";
    return surface;
}

// Image block that points at the clip with the given index; transform, projection and channel
// fields keep the descriptor's defaults.
lwo::ImageBlockDesc imageBlock(std::uint32_t clip) {
    lwo::ImageBlockDesc block;
    block.clip = clip;
    return block;
}

// Counts how often name appears among the names the cache was asked for, so a test can tell a
// single request from a duplicate.
std::size_t requests(const TextureCache& cache, std::string_view name) {
    const auto& names = cache.requestedNames();
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

TEST_F(SurfaceLoad, ClipImageReachesTheLayerAndIsRequestedOnce) {
    LwoWriter w = quadObject();
    w.clip(1, "Images\\wood.jpg");
    lwo::SurfaceDesc surface = skin();
    surface.blocks = {imageBlock(1)};
    w.surface(surface);
    ASSERT_TRUE(load(w.finish())) << logText();
    const Surface& s = *scene.surfaces[0];
    ASSERT_EQ(s.layerCount, 1u);
    EXPECT_EQ(s.layers[0]->imageName, "wood.jpg");
    // Loading only records the request; the layer is expected to hold no texture yet.
    EXPECT_EQ(s.layers[0]->texture, nullptr);
    // Both counts are needed: the first proves wood.jpg was asked for once, the second that
    // nothing else was, such as the full path "Images\\wood.jpg".
    EXPECT_EQ(requests(parts.textureCache, "wood.jpg"), 1u);
    EXPECT_EQ(parts.textureCache.requestedNames().size(), 1u);
}

TEST_F(SurfaceLoad, ImageNameIsThePartAfterTheLastSeparator) {
    // The name is whatever follows the last '/', '\\' or ':'. "dir\\sub/x\\c.bmp" gives "c.bmp",
    // and a path ending in a separator, such as "tex/", yields an empty name that is still
    // requested.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:/tex/a.png", "a.png"},
        {"plain.png", "plain.png"},
        {"dir\\sub/x\\c.bmp", "c.bmp"},
        {"Drive:pic.pcx", "pic.pcx"},
        {"tex/", ""},
    };
    // Clip indices run 1 to 5 in case order, and the cache is expected to list requested names in
    // that same order, so names[i] pairs with cases[i]; no surface references these clips, yet
    // each is requested.
    std::uint32_t index = 1;
    LwoWriter w = quadObject();
    for (const auto& c : cases)
        w.clip(index++, c.path);
    ASSERT_TRUE(load(w.finish())) << logText();
    const auto& names = parts.textureCache.requestedNames();
    ASSERT_EQ(names.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(names[i], cases[i].name) << cases[i].path;
}

TEST_F(SurfaceLoad, WithoutServicesLayersStillGetTheirImageNames) {
    // With no services there is no cache to ask, yet the name is still cut from the path:
    // "x/y.png" gives "y.png".
    scene.services = nullptr;
    LwoWriter w = quadObject();
    w.clip(3, "x/y.png");
    lwo::SurfaceDesc surface = skin();
    surface.blocks = {imageBlock(3)};
    w.surface(surface);
    ASSERT_TRUE(load(w.finish())) << logText();
    EXPECT_EQ(scene.surfaces[0]->layers[0]->imageName, "y.png");
    EXPECT_TRUE(parts.textureCache.requestedNames().empty());
}

TEST_F(SurfaceLoad, ClipKindsAndTheImageALayerGets) {
    // Each case writes its own CLIP chunks, then a surface whose only block points at clip 1.
    // image is the name the layer should get, and requested is the exact list the cache should
    // see. diagnostic is a line that must appear, or null when no ReadBLOK line may appear.
    const struct {
        const char* name;
        std::function<void(LwoWriter&)> clips;
        std::optional<std::string> image;
        std::vector<std::string> requested;
        const char* diagnostic;
    } cases[] = {
        {"second still wins",
         [](LwoWriter& w) {
             // Two STIL sub-chunks in one clip: only the later name is kept, and only it is
             // requested.
             w.beginChunk("CLIP")
                 .u4(1)
                 .beginSubchunk("STIL")
                 .s0("a.png")
                 .end()
                 .beginSubchunk("STIL")
                 .s0("b.png")
                 .end()
                 .end();
         },
         "b.png",
         {"b.png"},
         nullptr},
        {"sequence only is no clip",
         [](LwoWriter& w) {
             // An ISEQ sub-chunk alone does not make clip 1 usable, so the block's reference is
             // reported as missing.
             w.beginChunk("CLIP").u4(1).beginSubchunk("ISEQ").u1(3).u1(0).s0("seq").end().end();
         },
         std::nullopt,
         {},
         "LWOLDR(ReadBLOK) - Object \"obj.lwo\" tried to assign a non-existant texture!"},
        {"no clips at all",
         [](LwoWriter&) {},
         std::nullopt,
         {},
         "LWOLDR(ReadBLOK) - Object \"obj.lwo\" tried to assign a non-existant texture!"},
        {"another index", [](LwoWriter& w) { w.clip(2, "two.png"); }, std::nullopt, {"two.png"}, nullptr},
        {"ignored and unknown sub-chunks",
         [](LwoWriter& w) {
             // An unknown XYZW sub-chunk is reported but does not end the clip: the STIL after it
             // still sets c.png.
             w.beginChunk("CLIP")
                 .u4(1)
                 .beginSubchunk("XYZW")
                 .u2(0)
                 .end()
                 .beginSubchunk("STIL")
                 .s0("c.png")
                 .end();
             // Continues the same CLIP chunk with GAMM and NEGA sub-chunks; the final end() closes
             // the chunk opened above.
             w.beginSubchunk("GAMM").f4(1).u2(0).end().beginSubchunk("NEGA").u2(1).end().end();
         },
         "c.png",
         {"c.png"},
         "LWOLDR(ReadCLIP) - Clip chunk in LWO obj.lwo contains unrecognized subchunks!"},
        {"trailing bytes shorter than a sub-chunk header",
         [](LwoWriter& w) {
             // The two stray bytes after STIL are fewer than a six-byte sub-chunk header
             // (four-byte id plus two-byte length); the load still succeeds and d.png still
             // counts.
             w.beginChunk("CLIP").u4(1).beginSubchunk("STIL").s0("d.png").end().u1(1).u1(2).end();
         },
         "d.png",
         {"d.png"},
         nullptr},
    };
    // In "another index", clip 2 is still requested, but the block asks for clip 1, so the layer
    // gets no image; unlike the no-clip cases, no ReadBLOK line is expected.
    for (const auto& c : cases) {
        SceneServiceParts owner; // outlives the scene, which leaves its texture cache
        Scene fresh;
        fresh.services = &owner.services;
        // Clearing the fixture log per case keeps an earlier case's lines from deciding this
        // case's check.
        log.clear();
        LwoWriter w = quadObject();
        c.clips(w);
        lwo::SurfaceDesc surface = skin();
        surface.blocks = {imageBlock(1)};
        w.surface(surface);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << c.name << "\n" << logText();
        ASSERT_EQ(fresh.surfaces[0]->layerCount, 1u) << c.name;
        EXPECT_EQ(fresh.surfaces[0]->layers[0]->imageName, c.image) << c.name;
        EXPECT_EQ(owner.textureCache.requestedNames(), c.requested) << c.name;
        if (c.diagnostic != nullptr)
            EXPECT_TRUE(logged(c.diagnostic)) << c.name << "\n" << logText();
        else
            EXPECT_FALSE(logged("LWOLDR(ReadBLOK)")) << c.name << "\n" << logText();
    }
}

TEST_F(SurfaceLoad, SurfaceValuesFillTheSurfaceOfTheUsedTag) {
    LwoWriter w = quadObject();
    lwo::SurfaceDesc surface = skin();
    surface.color = Vector3{0.25f, 0.5f, 0.75f};
    // Each entry is a sub-chunk id, its value and an envelope index of 0, and the envelope
    // pointers checked below are expected to stay null.
    surface.values = {{"DIFF", 0.8f, 0}, {"LUMI", 0.1f, 0}, {"SPEC", 0.2f, 0},
                      {"REFL", 0.3f, 0}, {"TRAN", 0.4f, 0}, {"TRNL", 0.6f, 0}};
    surface.smoothingAngle = 1.5f;
    w.surface(surface);
    ASSERT_TRUE(load(w.finish())) << logText();
    const Surface& s = *scene.surfaces[0];
    EXPECT_EQ(s.color.x, 0.25f);
    EXPECT_EQ(s.color.y, 0.5f);
    EXPECT_EQ(s.color.z, 0.75f);
    EXPECT_EQ(s.diffuse, 0.8f);
    EXPECT_EQ(s.luminosity, 0.1f);
    EXPECT_EQ(s.specular, 0.2f);
    EXPECT_EQ(s.reflection, 0.3f);
    EXPECT_EQ(s.transparency, 0.4f);
    EXPECT_EQ(s.translucency, 0.6f);
    EXPECT_EQ(s.smoothingAngle, 1.5f);
    EXPECT_EQ(s.diffuseEnvelope, nullptr);
    EXPECT_EQ(s.transparencyEnvelope, nullptr);
    EXPECT_EQ(s.layerCount, 0u);
    // The unused tag's surface is untouched.
    EXPECT_EQ(scene.surfaces[1]->diffuse, 0.0f);
}

TEST_F(SurfaceLoad, LaterColourAndLaterSurfaceChunkOverride) {
    LwoWriter w = quadObject();
    // Hand-written SURF for Skin with a second, empty string: COLR sets white, then LCOL in the
    // same chunk replaces it with (0, 0.5, 0).
    w.beginChunk("SURF").s0("Skin").s0("");
    w.beginSubchunk("COLR").vec12({1, 1, 1}).vx(0).end();
    w.beginSubchunk("LCOL").vec12({0, 0.5f, 0}).vx(0).end();
    w.end();
    lwo::SurfaceDesc again = skin();
    again.values = {{"DIFF", 0.3f, 0}};
    // A second SURF for the same tag sets only DIFF. The colour from the first chunk is expected
    // to survive, so a later chunk overrides field by field rather than resetting the surface.
    w.surface(again);
    ASSERT_TRUE(load(w.finish())) << logText();
    EXPECT_EQ(scene.surfaces[0]->color.x, 0.0f);
    EXPECT_EQ(scene.surfaces[0]->color.y, 0.5f);
    EXPECT_EQ(scene.surfaces[0]->diffuse, 0.3f);
}

TEST_F(SurfaceLoad, SidednessSetsOrClearsTheDoubleSidedFlag) {
    // A first SIDE of 1 or 3 sets up the flag, then a second SIDE is applied. 3 sets kDoubleSided
    // and 1 clears it, while 2 or 0 leave whatever the first chunk gave.
    const struct {
        std::uint8_t before;
        std::uint16_t side;
        std::uint8_t after;
    } cases[] = {
        {0, 3, Surface::kDoubleSided},
        {Surface::kDoubleSided, 1, 0},
        {0, 2, 0},
        {Surface::kDoubleSided, 2, Surface::kDoubleSided},
        {Surface::kDoubleSided, 0, Surface::kDoubleSided},
    };
    for (const auto& c : cases) {
        Scene fresh;
        LwoWriter w = quadObject();
        lwo::SurfaceDesc first = skin();
        // before is only 0 or kDoubleSided, written as SIDE 1 or 3 respectively.
        first.sidedness = c.before == 0 ? 1 : 3;
        w.surface(first);
        lwo::SurfaceDesc second = skin();
        second.sidedness = c.side;
        w.surface(second);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        EXPECT_EQ(fresh.surfaces[0]->flags, c.after) << int(c.before) << " then SIDE " << c.side;
    }
}

TEST_F(SurfaceLoad, ASurfaceChunkForATagNoPolygonUsesFailsTheLoad) {
    // "skin" differs from the working name "Skin" only in case and still fails the load, so tag
    // lookup is case-sensitive.
    const char* names[] = {"Spare", "Nothing", "skin"};
    for (const char* name : names) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        lwo::SurfaceDesc surface;
        surface.name = name;
        w.surface(surface);
        VfsFile file = test::vfsFile(w.finish());
        EXPECT_FALSE(LwoReader::Load(&file, &fresh)) << name;
        EXPECT_TRUE(
            logged("LWOLDR(ReadSURF) - LWO obj.lwo specified surface which couldn't be located in internal "
                   "object database!"))
            << logText();
    }
}

TEST_F(SurfaceLoad, UnrecognizedAndIgnoredSubchunks) {
    LwoWriter w = quadObject();
    w.beginChunk("SURF").s0("Skin").s0("");
    // Of GLOS and QQQQ, exactly one unrecognized-subchunk line is expected, and DIFF written after
    // both is still read.
    w.beginSubchunk("GLOS").f4(0.5f).vx(0).end();
    w.beginSubchunk("QQQQ").u4(1).end();
    w.beginSubchunk("DIFF").f4(0.9f).vx(0).end();
    w.end();
    ASSERT_TRUE(load(w.finish())) << logText();
    EXPECT_EQ(scene.surfaces[0]->diffuse, 0.9f);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find(
                                           "LWOLDR(ReadSURF) - LWO obj.lwo contains unrecognized surface "
                                           "subchunk") != std::string::npos;
                            }),
              1);
}

TEST_F(SurfaceLoad, ASubchunkRunningPastItsChunkEndsTheSurfaceButNotTheLoad) {
    LwoWriter w = quadObject();
    w.beginChunk("SURF").s0("Skin").s0("");
    w.beginSubchunk("DIFF").f4(0.9f).vx(0).end();
    // GLOS header written by hand, claiming 200 bytes while only four follow before the chunk
    // ends, so the sub-chunk overruns the SURF chunk.
    w.id4("GLOS").u2(200).f4(0.5f);
    w.end();
    // Layer chunk after the broken SURF. objectCount of 2 shows reading resumed at the next chunk,
    // and the DIFF read before the overrun is kept.
    w.layer(1, "after");
    ASSERT_TRUE(load(w.finish())) << logText();
    EXPECT_EQ(scene.surfaces[0]->diffuse, 0.9f);
    EXPECT_EQ(scene.objectCount(), 2u);
    EXPECT_TRUE(logged("LWOLDR(ReadSURF) - Subchunk GLOS in LWO obj.lwo runs past the end of its chunk"))
        << logText();
}

TEST_F(SurfaceLoad, MalformedSurfaceDataIsRefused) {
    // Each case writes one short sub-chunk into a SURF for Skin. DIFF lacks its envelope index,
    // and SPEC declares six bytes but the chunk ends after four. COLR has two of three components,
    // SIDE has one byte of its two-byte value, and the IMAP ordinal has no zero terminator.
    const struct {
        const char* name;
        std::function<void(LwoWriter&)> write;
        const char* diagnostic;
    } cases[] = {
        {"value without envelope index", [](LwoWriter& w) { w.beginSubchunk("DIFF").f4(0.5f).end(); },
         "LWOLDR(ReadSURF) - File obj.lwo: data of DIFF ends before its last value!"},
        {"value cut by its chunk", [](LwoWriter& w) { w.id4("SPEC").u2(6).f4(0.5f); },
         "LWOLDR(ReadSURF) - File obj.lwo: data of SPEC ends before its last value!"},
        {"colour cut", [](LwoWriter& w) { w.beginSubchunk("COLR").f4(1).f4(1).end(); },
         "LWOLDR(ReadSURF) - File obj.lwo: data of COLR ends before its last value!"},
        {"sides cut", [](LwoWriter& w) { w.beginSubchunk("SIDE").u1(3).end(); },
         "LWOLDR(ReadSURF) - File obj.lwo: data of SIDE ends before its last value!"},
        {"ordinal without terminator",
         [](LwoWriter& w) { w.beginSubchunk("BLOK").beginSubchunk("IMAP").u1('x').u1('y').end().end(); },
         "LWOLDR(ReadIMAP) - File obj.lwo holds a string without terminator or longer than 255 characters!"},
        {"centre cut",
         [](LwoWriter& w) {
             // The block needs an IMAP header before its TMAP; the CNTR inside has only two of its
             // three floats.
             w.beginSubchunk("BLOK").beginSubchunk("IMAP").s0("o").end();
             w.beginSubchunk("TMAP").beginSubchunk("CNTR").f4(1).f4(2).end().end().end();
         },
         "LWOLDR(ReadTMAP) - File obj.lwo: data of CNTR ends before its last value!"},
        {"image index cut",
         [](LwoWriter& w) {
             // IMAG holds a single byte, too short for its clip index.
             w.beginSubchunk("BLOK")
                 .beginSubchunk("IMAP")
                 .s0("o")
                 .end()
                 .beginSubchunk("IMAG")
                 .u1(0)
                 .end()
                 .end();
         },
         "LWOLDR(ReadBLOK) - File obj.lwo: data of IMAG ends before its last value!"},
    };
    for (const auto& c : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        w.beginChunk("SURF").s0("Skin").s0("");
        c.write(w);
        w.end();
        VfsFile file = test::vfsFile(w.finish());
        // Unlike the overrunning GLOS in the earlier test, each of these truncations fails the
        // whole load.
        EXPECT_FALSE(LwoReader::Load(&file, &fresh)) << c.name;
        EXPECT_TRUE(logged(c.diagnostic)) << c.name << "\n" << logText();
        // A fault inside a block is reported where it is, not again for the block.
        EXPECT_FALSE(logged("data of BLOK")) << c.name << "\n" << logText();
    }
}

// LightWave writes a texture-map vector with one envelope index, not a flag and three indices: the
// object loads with the vectors and without envelopes, and says so.
TEST_F(SurfaceLoad, TextureTransformWithOneEnvelopeIndexKeepsItsValueWithoutEnvelope) {
    LwoWriter w = quadObject();
    // Envelopes 1 and 2 exist, so the indices 1 on CNTR and 2 on ROTA name real envelopes; the
    // layer is still expected to link none.
    w.envelope({1, {{0.0f, 5.0f}}, {}});
    w.envelope({2, {{0.0f, 6.0f}}, {}});
    w.beginChunk("SURF").s0("Skin").s0("");
    // The first end() closes CHAN and the second closes IMAP, leaving BLOK open for TMAP.
    w.beginSubchunk("BLOK").beginSubchunk("IMAP").s0("\x80").beginSubchunk("CHAN").id4("COLR").end().end();
    w.beginSubchunk("TMAP");
    w.beginSubchunk("CNTR").vec12({1, 2, 3}).vx(1).end();
    w.beginSubchunk("SIZE").vec12({4, 5, 6}).vx(0).end();
    w.beginSubchunk("ROTA").vec12({7, 8, 9}).vx(2).end();
    // Closes TMAP, BLOK and SURF, in that order.
    w.end().end().end();
    ASSERT_TRUE(load(w.finish())) << logText();
    ASSERT_EQ(scene.surfaces[0]->layerCount, 1u);
    const TextureLayer& layer = *scene.surfaces[0]->layers[0];
    EXPECT_EQ(layer.center.x, 1.0f);
    EXPECT_EQ(layer.center.z, 3.0f);
    EXPECT_EQ(layer.size.y, 5.0f);
    EXPECT_EQ(layer.rotation.z, 9.0f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(layer.centerEnvelopes[axis], nullptr);
        EXPECT_EQ(layer.rotationEnvelopes[axis], nullptr);
    }
    // Two notes are expected, matching the two vectors that carry a nonzero envelope index, CNTR
    // and ROTA; SIZE has index 0.
    std::size_t notes = 0;
    for (const std::string& line : log)
        notes += line.starts_with("[ 03 ] - LWOLDR(ReadTMAP) - File obj.lwo: ") &&
                 line.find("holds one envelope index") != std::string::npos;
    EXPECT_EQ(notes, 2u) << logText();
}

TEST_F(SurfaceLoad, UnsupportedBlocksAreDroppedAndTheNextImageBlockCounts) {
    const struct {
        const char* header;
        const char* diagnostic;
    } cases[] = {
        {"PROC", "LWOLDR(ReadBLOK) - File \"obj.lwo\" contains procedural textures which are not supported!"},
        {"GRAD", "LWOLDR(ReadBLOK) - File \"obj.lwo\" contains gradient textures which are not supported!"},
        {"SHDR", "LWOLDR(ReadBLOK) - File \"obj.lwo\" contains shader which isn't supported!"},
    };
    for (const auto& c : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        w.clip(1, "a.png");
        lwo::SurfaceDesc surface = skin();
        // The dropped block carries distinctive values (centre 9, projection 5), so any leak into
        // the layer would show.
        lwo::ImageBlockDesc dropped = imageBlock(1);
        dropped.header = c.header;
        dropped.center.value = {9, 9, 9};
        dropped.projection = 5;
        lwo::ImageBlockDesc kept = imageBlock(1);
        kept.center.value = {1, 2, 3};
        kept.size.value = {4, 5, 6};
        kept.rotation.value = {0.5f, 0.25f, 0.125f};
        // The expected projection 2 and axis 1 below match the low byte of 0x0102 and of 0x0301.
        kept.projection = 0x0102;
        kept.axis = 0x0301;
        surface.blocks = {dropped, kept};
        w.surface(surface);
        VfsFile file = test::vfsFile(w.finish());
        // The load succeeds, since an unsupported block only logs.
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << c.header << "\n" << logText();
        EXPECT_TRUE(logged(c.diagnostic)) << logText();
        const Surface& s = *fresh.surfaces[0];
        // The unsupported block makes no layer, so the kept block fills layer 0.
        ASSERT_EQ(s.layerCount, 1u) << c.header;
        const TextureLayer& layer = *s.layers[0];
        EXPECT_EQ(layer.center.x, 1.0f);
        EXPECT_EQ(layer.center.z, 3.0f);
        EXPECT_EQ(layer.size.y, 5.0f);
        EXPECT_EQ(layer.rotation.z, 0.125f);
        EXPECT_EQ(layer.projection, 2u);
        EXPECT_EQ(layer.axis, 1u);
        EXPECT_EQ(layer.channel, 1u);
        EXPECT_EQ(layer.ordinal, "\x80");
        EXPECT_EQ(layer.imageName, "a.png");
    }
}

TEST_F(SurfaceLoad, ChannelOfTheBlockHeader) {
    // An empty channel gives 0, COLR gives 1 and TRAN gives 2; other ids such as BUMP and DIFF
    // fall back to 1 and log the solid-texturing line.
    const struct {
        const char* channel;
        std::uint8_t expected;
        bool diagnostic;
    } cases[] = {
        {"", 0, false}, {"COLR", 1, false}, {"TRAN", 2, false}, {"BUMP", 1, true}, {"DIFF", 1, true}};
    for (const auto& c : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        lwo::SurfaceDesc surface = skin();
        // Built without imageBlock, so clip stays at the descriptor default, and the layer is
        // expected to get no image name.
        lwo::ImageBlockDesc block;
        block.channel = c.channel;
        surface.blocks = {block};
        w.surface(surface);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        EXPECT_EQ(fresh.surfaces[0]->layers[0]->channel, c.expected) << c.channel;
        EXPECT_EQ(
            logged(
                "LWOLDR(ReadIMAP) - Surface \"Skin\" contains unsupported texture layer type, layer is set "
                "to solid texturing"),
            c.diagnostic)
            << c.channel;
        EXPECT_FALSE(fresh.surfaces[0]->layers[0]->imageName.has_value());
    }
}

TEST_F(SurfaceLoad, AThirdImageBlockIsIgnored) {
    LwoWriter w = quadObject();
    w.clip(1, "one.png");
    w.clip(2, "two.png");
    w.clip(3, "three.png");
    lwo::SurfaceDesc surface = skin();
    // Only the first two image blocks become layers; the third, with centre 3 and projection 4,
    // must leave layer 1 unchanged.
    surface.blocks = {imageBlock(1), imageBlock(2), imageBlock(3)};
    surface.blocks[1].center.value = {2, 2, 2};
    surface.blocks[2].center.value = {3, 3, 3};
    surface.blocks[2].projection = 4;
    w.surface(surface);
    // Reuses the descriptor for a second SURF with DIFF and no blocks; the two existing layers are
    // expected to remain.
    surface.values = {{"DIFF", 0.7f, 0}};
    surface.blocks.clear();
    w.surface(surface);
    ASSERT_TRUE(load(w.finish())) << logText();
    const Surface& s = *scene.surfaces[0];
    ASSERT_EQ(s.layerCount, 2u);
    EXPECT_EQ(s.layers[0]->imageName, "one.png");
    EXPECT_EQ(s.layers[1]->imageName, "two.png");
    EXPECT_EQ(s.layers[1]->center.x, 2.0f);
    EXPECT_EQ(s.layers[1]->projection, 0u);
    EXPECT_EQ(s.diffuse, 0.7f);
}

TEST_F(SurfaceLoad, BlockAttributesWithoutAnImageHeaderChangeNoLayer) {
    LwoWriter w = quadObject();
    w.clip(1, "one.png");
    lwo::SurfaceDesc surface = skin();
    surface.blocks = {imageBlock(1)};
    w.surface(surface);
    w.beginChunk("SURF").s0("Skin").s0("");
    // A BLOK with PROJ, TMAP and IMAG but no IMAP header; the layer from the first SURF keeps
    // projection 0 and centre 0.
    w.beginSubchunk("BLOK");
    w.beginSubchunk("PROJ").u2(3).end();
    w.beginSubchunk("TMAP").beginSubchunk("CNTR").vec12({7, 7, 7}).vx(0).end().end();
    w.beginSubchunk("IMAG").vx(1).end();
    w.end().end();
    ASSERT_TRUE(load(w.finish())) << logText();
    const Surface& s = *scene.surfaces[0];
    ASSERT_EQ(s.layerCount, 1u);
    EXPECT_EQ(s.layers[0]->projection, 0u);
    EXPECT_EQ(s.layers[0]->center.x, 0.0f);
}

} // namespace
} // namespace ostrel
