/*
 * These tests check how the LightWave object reader loads ENVL chunks and hangs them on surfaces
 * and texture layers. Key times are stored in seconds and turned into frames at the scene
 * services' rate. SPAN sub-chunks shape the key before them, and LW_Oscillator channels become
 * oscillators owned by the scene. Each reference gets its own copy of an envelope, and an unknown
 * index falls back to the first envelope read so far. A malformed envelope loses only its own
 * content. Each test writes an object with LwoWriter on top of quadObject, loads it, and inspects
 * the surfaces and the log lines the fixture collects.
 */
#include "tests/unit/lwo_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::LwoLoad;
using test::quadObject;

using EnvelopeLoad = LwoLoad;

// The exact line the reader logs when a surface names an envelope index not read so far; the tests
// use it to tell whether the fallback was taken.
constexpr const char* kFallback =
    "LWOLDR(FindEnvelope) - LWO \"obj.lwo\" referenced to non-existing envelope. I'm "
    "trying to fake that envelope with an other one!";
// The exact line logged when an ENVL chunk's content does not parse to its end; the tests expect
// it for malformed envelopes and never for well-formed ones.
constexpr const char* kBlocksize =
    "LWOLDR(ReadENVL) - Something strange occured in LWO \"obj.lwo\" Envelope Loader -> Blocksize invalid. "
    "I'm "
    "trying to continue but this may be caused by authors lazyness after midnight";

// The surface "Skin" of the quad object with its diffuse value referring to the given envelope.
void diffuseFrom(LwoWriter& w, std::uint32_t envelope) {
    lwo::SurfaceDesc surface;
    surface.name = "Skin";
    // DIFF at 0.5 with the envelope index; the tests read the result through the surface's
    // diffuseEnvelope.
    surface.values = {{"DIFF", 0.5f, envelope}};
    w.surface(surface);
}

// The key at 2 s becomes frame 60 at 30 frames/s, which is also what a scene with no services
// gets, and frame 50 at 25 frames/s.
TEST_F(EnvelopeLoad, KeyTimesBecomeFramesOfTheEngineRate) {
    const struct {
        unsigned rate; // 0: no services
        float secondKey;
    } cases[] = {{0, 60.0f}, {30, 60.0f}, {25, 50.0f}};
    for (const auto& c : cases) {
        SceneServiceParts owner; // outlives the scene, which leaves its texture cache
        Scene fresh;
        if (c.rate != 0) {
            owner.services.framesPerSecond = static_cast<float>(c.rate);
            fresh.services = &owner.services;
        }
        LwoWriter w = quadObject();
        // Envelope index 1, keys (time 0 s, value 1) and (time 2 s, value -3), and no oscillators.
        w.envelope({1, {{0.0f, 1.0f}, {2.0f, -3.0f}}, {}});
        diffuseFrom(w, 1);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        const Envelope* e = fresh.surfaces[0]->diffuseEnvelope.get();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->keyCount(), 2u);
        EXPECT_EQ(e->keys[0].time, 0.0f);
        EXPECT_EQ(e->keys[0].value, 1.0f);
        EXPECT_EQ(e->keys[1].time, c.secondKey) << c.rate;
        EXPECT_EQ(e->keys[1].value, -3.0f);
        EXPECT_EQ(e->keys[1].shape, SpanShape::None);
        // The copy on the surface carries index 0, not the index 1 it was written with.
        EXPECT_EQ(e->index, 0u);
        EXPECT_EQ(fresh.surfaces[0]->diffuse, 0.5f);
    }
}

// A SPAN sets the shape and tangents of the last key read before it. A later SPAN replaces an
// earlier one, and TCB, STEP and BEZ2 leave the shape None with zero tangents.
TEST_F(EnvelopeLoad, SpanShapesOfTheKeyTheyFollow) {
    const struct {
        const char* name;
        std::function<void(LwoWriter&)> spans; // written after the first key
        SpanShape shape;
        float in, out;
    } cases[] = {
        {"hermite", [](LwoWriter& w) { w.beginSubchunk("SPAN").id4("HERM").f4(0.5f).f4(-0.25f).end(); },
         SpanShape::Hermite, 0.5f, -0.25f},
        {"linear", [](LwoWriter& w) { w.beginSubchunk("SPAN").id4("LINE").f4(7).end(); }, SpanShape::Linear,
         0, 0},
        {"hermite then linear",
         [](LwoWriter& w) {
             w.beginSubchunk("SPAN").id4("HERM").f4(0.5f).f4(-0.25f).end();
             w.beginSubchunk("SPAN").id4("LINE").end();
         },
         SpanShape::Linear, 0, 0},
        {"tcb", [](LwoWriter& w) { w.beginSubchunk("SPAN").id4("TCB ").f4(1).f4(2).f4(3).end(); },
         SpanShape::None, 0, 0},
        {"stepped", [](LwoWriter& w) { w.beginSubchunk("SPAN").id4("STEP").end(); }, SpanShape::None, 0, 0},
        {"bezier 2d", [](LwoWriter& w) { w.beginSubchunk("SPAN").id4("BEZ2").f4(1).f4(2).f4(3).f4(4).end(); },
         SpanShape::None, 0, 0},
    };
    for (const auto& c : cases) {
        Scene fresh;
        LwoWriter w = quadObject();
        w.beginChunk("ENVL").u2(1);
        w.beginSubchunk("SPAN").id4("HERM").f4(9).f4(9).end(); // before any key: no key to act on
        w.beginSubchunk("KEY ").f4(0).f4(1).end();
        w.beginSubchunk("KEY ").f4(1).f4(2).end();
        c.spans(w);
        // A PRE sub-chunk between the spans and the third key must be skipped without touching key
        // 1 or logging a block size error.
        w.beginSubchunk("PRE ").u2(3).end();
        w.beginSubchunk("KEY ").f4(2).f4(4).end();
        w.end();
        diffuseFrom(w, 1);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        const Envelope& e = *fresh.surfaces[0]->diffuseEnvelope;
        ASSERT_EQ(e.keyCount(), 3u) << c.name;
        EXPECT_EQ(e.keys[0].shape, SpanShape::None) << c.name;
        EXPECT_EQ(e.keys[0].inTangent, 0.0f) << c.name;
        EXPECT_EQ(e.keys[1].shape, c.shape) << c.name;
        EXPECT_EQ(e.keys[1].inTangent, c.in) << c.name;
        EXPECT_EQ(e.keys[1].outTangent, c.out) << c.name;
        // The third key, at 2 s, lands on frame 60 at the default rate.
        EXPECT_EQ(e.keys[2].time, 60.0f) << c.name;
        EXPECT_EQ(e.keys[2].value, 4.0f) << c.name;
        EXPECT_FALSE(logged("ReadENVL")) << logText();
    }
}

// A CHAN for LW_Noise is skipped whole, all 12 floats of it. Each LW_Oscillator CHAN becomes a
// scene oscillator, and the keys around them are still read.
TEST_F(EnvelopeLoad, OscillatorValuesAndForeignPluginsSkippedWhole) {
    LwoWriter w = quadObject();
    w.beginChunk("ENVL").u2(1);
    w.beginSubchunk("KEY ").f4(0).f4(1).end();
    w.beginSubchunk("CHAN").s0("LW_Noise").u2(0);
    for (int i = 0; i < 12; ++i)
        w.f4(100.0f);
    w.end();
    w.beginSubchunk("CHAN").s0("LW_Oscillator").u2(0);
    // The first of these eight floats is the frequency, the second the amplitude, the sixth the
    // start and the seventh the end in seconds. A frequency of 2 gives a period of 30 / 2 = 15
    // frames, start 1 s gives frame 30, and end 3 s gives frame 90.
    for (float value : {2.0f, 0.75f, 11.0f, 12.0f, 13.0f, 1.0f, 3.0f, 14.0f})
        w.f4(value);
    w.end();
    w.beginSubchunk("CHAN").s0("LW_Oscillator").u2(1);
    for (float value : {0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f})
        w.f4(value);
    w.end();
    w.beginSubchunk("KEY ").f4(1).f4(2).end();
    w.end();
    diffuseFrom(w, 1);
    ASSERT_TRUE(load(w.finish())) << logText();
    ASSERT_EQ(scene.oscillatorCount(), 2u);
    const Oscillator& first = *scene.oscillators[0];
    EXPECT_EQ(first.period, 15.0f);
    EXPECT_EQ(first.amplitude, 0.75f);
    EXPECT_EQ(first.startFrame, 30.0f);
    EXPECT_EQ(first.endFrame, 90.0f);
    // A frequency of 0 leaves an oscillator that adds nothing.
    EXPECT_EQ(scene.oscillators[1]->period, 0.0f);
    // A start of 0.5 s gives frame 15 at 30 frames/s.
    EXPECT_EQ(scene.oscillators[1]->startFrame, 15.0f);
    const Envelope& e = *scene.surfaces[0]->diffuseEnvelope;
    ASSERT_EQ(e.oscillatorCount(), 2u);
    // The envelope points at the oscillator the scene owns and does not hold a copy of it.
    EXPECT_EQ(e.oscillators[0], &first);
    EXPECT_EQ(e.keyCount(), 2u);
    // The key after the CHAN sub-chunks, at 1 s, is still read as frame 30.
    EXPECT_EQ(e.keys[1].time, 30.0f);
    EXPECT_FALSE(logged("ReadENVL")) << logText();
}

// One ENVL named by both DIFF and LUMI yields two envelope objects with separate key storage but
// equal values. Both point at the same single scene oscillator.
TEST_F(EnvelopeLoad, EveryReferenceGetsItsOwnCopySharingTheOscillators) {
    LwoWriter w = quadObject();
    w.envelope({1, {{0, 1}, {1, 2}}, {{2, 1, 0, 1}}});
    lwo::SurfaceDesc surface;
    surface.name = "Skin";
    surface.values = {{"DIFF", 0.5f, 1}, {"LUMI", 0.5f, 1}};
    w.surface(surface);
    ASSERT_TRUE(load(w.finish())) << logText();
    const Surface& s = *scene.surfaces[0];
    ASSERT_NE(s.diffuseEnvelope, nullptr);
    ASSERT_NE(s.luminosityEnvelope, nullptr);
    EXPECT_NE(s.diffuseEnvelope.get(), s.luminosityEnvelope.get());
    EXPECT_NE(s.diffuseEnvelope->keys.data(), s.luminosityEnvelope->keys.data());
    EXPECT_EQ(s.diffuseEnvelope->keys[1].value, s.luminosityEnvelope->keys[1].value);
    ASSERT_EQ(s.diffuseEnvelope->oscillatorCount(), 1u);
    EXPECT_EQ(s.diffuseEnvelope->oscillators, s.luminosityEnvelope->oscillators);
    EXPECT_EQ(s.diffuseEnvelope->oscillators[0], scene.oscillators[0].get());
    EXPECT_EQ(scene.oscillatorCount(), 1u);
}

// Lookup takes the first envelope whose index matches. An unmatched index falls back to the first
// envelope read so far; when there is none, the surface gets no envelope and the fallback line is
// still logged.
TEST_F(EnvelopeLoad, FindEnvelopeAndItsFallback) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> indices; // one ENVL per entry, key value = its position + 1
        bool surfaceFirst;
        std::uint32_t reference;
        float value; // of the copy's key; 0: no envelope
        bool fallback;
    } cases[] = {
        {"exact match", {1, 2}, false, 2, 2.0f, false},
        {"first of equal indices", {3, 3}, false, 3, 1.0f, false},
        {"missing index falls back to the first", {1, 2}, false, 7, 1.0f, true},
        {"no envelopes", {}, false, 1, 0.0f, true},
        {"only envelopes read so far count", {1}, true, 1, 0.0f, true},
        {"four-byte index", {1, 0x12345}, false, 0x12345, 2.0f, false},
        {"four-byte index just past the short form", {0xFF00, 2}, false, 0xFF00, 1.0f, false},
    };
    for (const auto& c : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        if (c.surfaceFirst)
            diffuseFrom(w, c.reference);
        float value = 1.0f;
        for (std::uint32_t index : c.indices)
            w.envelope({index, {{0, value++}}, {}});
        if (!c.surfaceFirst)
            diffuseFrom(w, c.reference);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << c.name << "\n" << logText();
        const Envelope* copy = fresh.surfaces[0]->diffuseEnvelope.get();
        if (c.value == 0.0f) {
            EXPECT_EQ(copy, nullptr) << c.name;
        } else {
            ASSERT_NE(copy, nullptr) << c.name;
            ASSERT_EQ(copy->keyCount(), 1u) << c.name;
            EXPECT_EQ(copy->keys[0].value, c.value) << c.name;
            EXPECT_EQ(copy->index, 0u) << c.name;
        }
        // The fallback line is logged both when a substitute is found and when none exists.
        EXPECT_EQ(logged(kFallback), c.fallback) << c.name << "\n" << logText();
        EXPECT_FALSE(logged("ReadENVL")) << c.name << "\n" << logText();
    }
}

// A texture block's centre and rotation envelopes are read only when the block is animated. The
// size envelopes stay empty in both cases.
TEST_F(EnvelopeLoad, TextureCentreEnvelopesOnlyWithTheFlag) {
    for (bool animated : {false, true}) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        w.envelope({1, {{0, 10}}, {}});
        w.envelope({2, {{0, 20}}, {}});
        w.envelope({3, {{0, 30}}, {}});
        lwo::SurfaceDesc surface;
        surface.name = "Skin";
        lwo::ImageBlockDesc block;
        block.center.value = {0, 0, 0};
        if (animated) {
            block.center.envelopes = std::array<std::uint32_t, 3>{1, 2, 3};
            block.rotation.envelopes = std::array<std::uint32_t, 3>{3, 9, 1};
        }
        surface.blocks = {block};
        w.surface(surface);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        const TextureLayer& layer = *fresh.surfaces[0]->layers[0];
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(layer.sizeEnvelopes[axis], nullptr);
            if (!animated) {
                EXPECT_EQ(layer.centerEnvelopes[axis], nullptr);
                EXPECT_EQ(layer.rotationEnvelopes[axis], nullptr);
                continue;
            }
            ASSERT_NE(layer.centerEnvelopes[axis], nullptr) << axis;
            // The centre envelopes 1, 2 and 3 give key values 10, 20 and 30 on the three axes.
            EXPECT_EQ(layer.centerEnvelopes[axis]->keys[0].value, 10.0f * static_cast<float>(axis + 1));
        }
        if (animated) {
            // Index 9 has no envelope: the first one stands in.
            EXPECT_EQ(layer.rotationEnvelopes[0]->keys[0].value, 30.0f);
            EXPECT_EQ(layer.rotationEnvelopes[1]->keys[0].value, 10.0f);
            EXPECT_EQ(layer.rotationEnvelopes[2]->keys[0].value, 10.0f);
            // Rotation axis 2 and centre axis 0 both come from envelope 1, yet each holds its own
            // copy.
            EXPECT_NE(layer.centerEnvelopes[0].get(), layer.rotationEnvelopes[2].get());
        }
        EXPECT_EQ(logged(kFallback), animated);
    }
}

// Each case breaks the envelope after its index. The block size line is logged, the well-formed
// key with value 5 survives, no oscillator is kept, and the layer written after the surface is
// still loaded.
TEST_F(EnvelopeLoad, MalformedEnvelopesCostOnlyTheirOwnContent) {
    const struct {
        const char* name;
        std::function<void(LwoWriter&)> body; // after the index
        std::uint32_t keys;
    } cases[] = {
        {"key cut short",
         [](LwoWriter& w) { w.beginSubchunk("KEY ").f4(1).end().beginSubchunk("KEY ").f4(0).f4(5).end(); },
         1},
        {"sub-chunk past the chunk",
         [](LwoWriter& w) { w.beginSubchunk("KEY ").f4(0).f4(5).end().id4("KEY ").u2(40).f4(1); }, 1},
        {"trailing bytes", [](LwoWriter& w) { w.beginSubchunk("KEY ").f4(0).f4(5).end().u1(0).u1(1); }, 1},
        {"hermite span cut",
         [](LwoWriter& w) {
             w.beginSubchunk("KEY ").f4(0).f4(5).end().beginSubchunk("SPAN").id4("HERM").f4(1).end();
         },
         1},
        {"oscillator cut",
         [](LwoWriter& w) {
             w.beginSubchunk("KEY ")
                 .f4(0)
                 .f4(5)
                 .end()
                 .beginSubchunk("CHAN")
                 .s0("LW_Oscillator")
                 .u2(0)
                 .f4(1)
                 .end();
         },
         1},
        {"server name without terminator",
         [](LwoWriter& w) {
             w.beginSubchunk("KEY ").f4(0).f4(5).end().beginSubchunk("CHAN").u1('L').u1('W').end();
         },
         1},
    };
    for (const auto& c : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        w.beginChunk("ENVL").u2(1);
        c.body(w);
        w.end();
        diffuseFrom(w, 1);
        w.layer(1, "after");
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << c.name << "\n" << logText();
        EXPECT_TRUE(logged(kBlocksize)) << c.name << "\n" << logText();
        ASSERT_NE(fresh.surfaces[0]->diffuseEnvelope, nullptr) << c.name;
        EXPECT_EQ(fresh.surfaces[0]->diffuseEnvelope->keyCount(), c.keys) << c.name;
        EXPECT_EQ(fresh.surfaces[0]->diffuseEnvelope->keys[0].value, 5.0f) << c.name;
        EXPECT_EQ(fresh.oscillatorCount(), 0u) << c.name;
        // The count of 2 includes the layer named "after", so the reader went on past the broken
        // envelope.
        EXPECT_EQ(fresh.objectCount(), 2u) << c.name;
    }
}

// An ENVL with no content at all, not even an index, logs the block size line. It still counts as
// the first envelope read, so reference 7 falls back to it: the result has no keys instead of
// taking index 2's key.
TEST_F(EnvelopeLoad, AnEmptyEnvelopeChunkStillCountsForTheFallback) {
    LwoWriter w = quadObject();
    w.beginChunk("ENVL").end();
    w.envelope({2, {{0, 5}}, {}});
    diffuseFrom(w, 7);
    ASSERT_TRUE(load(w.finish())) << logText();
    ASSERT_NE(scene.surfaces[0]->diffuseEnvelope, nullptr);
    EXPECT_EQ(scene.surfaces[0]->diffuseEnvelope->keyCount(), 0u);
    EXPECT_TRUE(logged(kBlocksize));
    EXPECT_TRUE(logged(kFallback));
}

} // namespace
} // namespace ostrel
