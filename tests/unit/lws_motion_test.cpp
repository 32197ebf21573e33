/*
 * Tests how the scene reader turns Envelope blocks, Key lines and LW_Oscillator parameter lines
 * into Envelope and Oscillator objects on the current item. Each case writes scene text with
 * LwsWriter. It loads the text either through the fixture's load helper or by packing it into a
 * tpf image mounted on a fresh VFS with its own Scene, then inspects the envelope in the item's
 * channel slot. Together the cases fix key times as seconds times the scene rate, the span
 * mapping, how the declared key count sizes and zero-fills an envelope, which item and slot a
 * block lands in, and the limits on key counts.
 */
#include "lws_test_support.h"

#include <cmath>

namespace ostrel::test {
namespace {

using lws::Key;
using lws::SpanType;

// Casts a SpanType enumerator to the raw integer a Key line carries, so the cases can mix named
// spans with arbitrary raw values such as 9 or 0x103.
constexpr std::int32_t code(SpanType type) {
    return static_cast<std::int32_t>(type);
}

// Each rate needs its own Scene and VFS because the frame rate belongs to the whole scene. Key {7,
// 2} is value 7 at 2 seconds. Worked: 25 fps gives frame 50, 60 fps gives frame 120, and the case
// without a FramesPerSecond line falls back to 30, giving 60.
TEST_F(LwsTest, KeyTimesAreSecondsTimesTheScenesFrameRate) {
    struct Case {
        std::int32_t rate; // 0: no FramesPerSecond line
        float frames;
    };
    const Case cases[] = {{25, 50.0f}, {30, 60.0f}, {0, 60.0f}, {60, 120.0f}};
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        LwsWriter writer;
        if (c.rate != 0)
            writer.framesPerSecond(c.rate);
        writer.nullObject("N").channel(0, {{7.0f, 2.0f}});
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(writer.text()), tpf::Compression::Never}}, image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        ASSERT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor));
        const Envelope& envelope = *fresh.objects[0]->channels[0];
        ASSERT_EQ(envelope.keyCount(), 1u);
        EXPECT_EQ(envelope.keys[0].time, c.frames) << c.rate;
        EXPECT_EQ(envelope.keys[0].value, 7.0f);
        // The envelope's index is the channel number it was read for, here 0.
        EXPECT_EQ(envelope.index, 0);
    }
}

// Unknown span values (9 and -1) map to None. For 0x103, only the low byte is used, so it maps
// like the Linear code. Tension, continuity, bias and both tangents are copied unchanged whatever
// the span, and bezierInTime stays 0.
TEST_F(LwsTest, SpanTypesMapToShapesAndParametersToTheirFields) {
    struct Case {
        std::int32_t span;
        SpanShape shape;
    };
    const Case cases[] = {
        {code(SpanType::TCB), SpanShape::TCB},
        {code(SpanType::Hermite), SpanShape::Hermite},
        {code(SpanType::Bezier), SpanShape::Bezier},
        {code(SpanType::Linear), SpanShape::Linear},
        {code(SpanType::Stepped), SpanShape::Stepped},
        {code(SpanType::Bezier2D), SpanShape::Bezier2D},
        {9, SpanShape::None},
        {0x103, SpanShape::Linear}, // low 8 bits only
        {-1, SpanShape::None},
    };
    std::vector<Key> keys;
    for (const Case& c : cases) {
        Key key;
        // Key i has value i and i seconds, so it must land at frame 30·i at the default rate,
        // which also proves the keys keep file order.
        key.value = static_cast<float>(keys.size());
        key.seconds = static_cast<float>(keys.size());
        key.span = c.span;
        key.tension = 0.5f;
        key.continuity = -0.25f;
        key.bias = 0.125f;
        key.inTangent = 2.0f;
        key.outTangent = -3.0f;
        keys.push_back(key);
    }
    ASSERT_TRUE(load(LwsWriter().nullObject("N").channel(3, keys)));
    const Envelope& envelope = *object(0).channels[3];
    ASSERT_EQ(envelope.keyCount(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EnvelopeKey& key = envelope.keys[i];
        EXPECT_EQ(key.shape, cases[i].shape) << cases[i].span;
        EXPECT_EQ(key.tension, 0.5f);
        EXPECT_EQ(key.continuity, -0.25f);
        EXPECT_EQ(key.bias, 0.125f);
        EXPECT_EQ(key.inTangent, 2.0f);
        EXPECT_EQ(key.outTangent, -3.0f);
        EXPECT_EQ(key.bezierInTime, 0.0f);
        // Worked: the ninth key (i = 8) at 8 seconds sits at frame 240.
        EXPECT_EQ(key.time, 30.0f * static_cast<float>(i));
    }
}

// The count line after "{ Envelope" fixes the size of the key array. Short declares 3 but writes
// 2, so its third key stays zeroed. Long declares 1, so its second and third key lines and the
// stray one after the block find no free slot. Empty declares 0 yet still gets an envelope.
TEST_F(LwsTest, KeyCountsBoundTheKeysWhateverTheKeyLinesSay) {
    LwsWriter writer;
    writer.nullObject("Short").channel(0, {{1.0f, 0.0f}, {2.0f, 1.0f}}, 3);
    writer.nullObject("Long").channel(0, {{1.0f, 0.0f}, {2.0f, 1.0f}, {3.0f, 2.0f}}, 1);
    writer.line("Key 9 9 0 0 0 0 0 0 0"); // after the block: still the latest envelope, still full
    writer.nullObject("Empty").channel(0, {{4.0f, 0.0f}}, 0);
    ASSERT_TRUE(load(writer));

    const Envelope& shortEnvelope = *object(0).channels[0];
    ASSERT_EQ(shortEnvelope.keyCount(), 3u);
    EXPECT_EQ(shortEnvelope.keys[1].value, 2.0f);
    // An unfilled key keeps time 0, value 0 and shape None.
    const EnvelopeKey& zeroed = shortEnvelope.keys[2];
    EXPECT_EQ(zeroed.time, 0.0f);
    EXPECT_EQ(zeroed.value, 0.0f);
    EXPECT_EQ(zeroed.shape, SpanShape::None);

    const Envelope& longEnvelope = *object(1).channels[0];
    ASSERT_EQ(longEnvelope.keyCount(), 1u);
    EXPECT_EQ(longEnvelope.keys[0].value, 1.0f);

    ASSERT_NE(object(2).channels[0], nullptr);
    EXPECT_EQ(object(2).channels[0]->keyCount(), 0u);
}

// The closing brace does not end the envelope for Key lines. "Key 6 1 3" after it still fills the
// second slot: value 6 at 1 second, which is frame 30 at the default rate.
TEST_F(LwsTest, KeyLinesAfterTheBlockStillFillTheLatestEnvelope) {
    LwsWriter writer;
    writer.nullObject("N").line("Channel 1").line("{ Envelope").line("  2").line("Key 5 0 3 0 0 0 0 0 0");
    writer.line("}").line("Key 6 1 3 0 0 0 0 0 0");
    ASSERT_TRUE(load(writer));
    const Envelope& envelope = *object(0).channels[1];
    ASSERT_EQ(envelope.keyCount(), 2u);
    EXPECT_EQ(envelope.keys[1].value, 6.0f);
    EXPECT_EQ(envelope.keys[1].time, 30.0f);
}

// Each Key line starts from a zeroed key and fills value, seconds, span, tension and the rest left
// to right until the line runs out. "Key 7" sets only the value, and "Key 8 1" adds 1 second,
// which is frame 30. "Key 9 1 1 0.25" gives span 1 (Hermite) and tension 0.25, and a bare "Key"
// still uses up a slot.
TEST_F(LwsTest, MissingKeyFieldsLeaveTheKeysZeroedValues) {
    LwsWriter writer;
    writer.nullObject("N").line("Channel 0").line("{ Envelope").line("5");
    writer.line("Key 1 2 3 0.5 0.5 0.5 0.5 0.5 0.5");
    writer.line("Key 7");
    writer.line("Key 8 1");
    writer.line("Key 9 1 1 0.25");
    writer.line("Key");
    ASSERT_TRUE(load(writer));
    const Envelope& envelope = *object(0).channels[0];
    ASSERT_EQ(envelope.keyCount(), 5u);
    EXPECT_EQ(envelope.keys[1].value, 7.0f);
    EXPECT_EQ(envelope.keys[1].time, 0.0f);
    EXPECT_EQ(envelope.keys[1].shape, SpanShape::None);
    EXPECT_EQ(envelope.keys[1].tension, 0.0f) << "nothing carries over from the previous key line";
    EXPECT_EQ(envelope.keys[2].time, 30.0f);
    EXPECT_EQ(envelope.keys[2].shape, SpanShape::None);
    EXPECT_EQ(envelope.keys[3].shape, SpanShape::Hermite);
    EXPECT_EQ(envelope.keys[3].tension, 0.25f);
    EXPECT_EQ(envelope.keys[3].continuity, 0.0f);
    EXPECT_EQ(envelope.keys[4].value, 0.0f);
}

// Channel numbers index the slots of the item read most recently. The null gets slot 2 and its
// morph slot, the camera slot 5 and the light slot 8. A number the item has no slot for, such as 6
// or -1 on a camera or 10 on an object, creates no envelope, and the keys of that block are
// dropped.
TEST_F(LwsTest, ChannelsSelectTheSlotsOfTheCurrentItem) {
    const std::vector<Key> keys{{1.0f, 0.0f}};
    LwsWriter writer;
    writer.nullObject("N").motionHeader("ObjectMotion", 9).channel(2, keys).morphAmount({{0.5f, 0.0f}});
    writer.camera("C").channel(5, keys);
    writer.light("L", 1, {}, 1.0f).channel(8, keys);
    // Out of the item's slots: no envelope, and the block's keys go nowhere.
    writer.camera("C2").channel(6, keys).channel(-1, keys);
    writer.nullObject("M").channel(10, keys);
    ASSERT_TRUE(load(writer));
    const Object& n = object(0);
    ASSERT_NE(n.channels[2], nullptr);
    ASSERT_NE(n.channels[Object::kMorphChannel], nullptr);
    EXPECT_EQ(n.channels[Object::kMorphChannel]->keys[0].value, 0.5f);
    // The motion header's 9 creates no slots: only the two channels with blocks exist on the null.
    for (std::size_t i : {0, 1, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(n.channels[i], nullptr) << i;
    ASSERT_NE(scene.cameras[0]->channels[5], nullptr);
    ASSERT_NE(scene.lights[0]->channels[8], nullptr);
    for (const auto& slot : scene.cameras[1]->channels)
        EXPECT_EQ(slot, nullptr);
    for (const auto& slot : object(1).channels)
        EXPECT_EQ(slot, nullptr);
}

// "Channel 4" sets a channel number that outlives the item it was read for. The block after
// AddCamera therefore fills slot 4 of the camera, not of the null.
TEST_F(LwsTest, TheChannelNumberCarriesOverToTheNextItem) {
    LwsWriter writer;
    writer.nullObject("N")
        .line("Channel 4")
        .camera("C")
        .line("{ Envelope")
        .line("1")
        .line("Key 3 0 0 0 0 0 0 0");
    ASSERT_TRUE(load(writer));
    ASSERT_NE(scene.cameras[0]->channels[4], nullptr);
    EXPECT_EQ(scene.cameras[0]->channels[4]->keys[0].value, 3.0f);
}

// A second block for slot 1 replaces the first one whole: one key of value 5 remains, not three
// keys.
TEST_F(LwsTest, ASecondBlockForTheSameChannelReplacesTheFirst) {
    ASSERT_TRUE(load(
        LwsWriter().nullObject("N").channel(1, {{1.0f, 0.0f}, {2.0f, 1.0f}}).channel(1, {{5.0f, 0.0f}})));
    ASSERT_EQ(object(0).channels[1]->keyCount(), 1u);
    EXPECT_EQ(object(0).channels[1]->keys[0].value, 5.0f);
}

// A key count that is negative, too large or overflowing fails the whole load with the ReadNumKeys
// diagnostic. 4000 loads, and a count that is no number gives an envelope without keys. Each case
// gets its own Scene and a cleared log, so no earlier case's line can satisfy the check.
TEST_F(LwsTest, AbsurdKeyCountsFailTheLoadWithoutAllocating) {
    struct Case {
        const char* count;
        bool loads;
    };
    const Case cases[] = {
        {"2000000000", false},     {"-1", false},  {"0x7FFFFFFF", false},
        {"99999999999999", false}, {"4000", true}, {"many", true}, // no number: an envelope without keys
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        const std::string text =
            LwsWriter().nullObject("N").line("{ Envelope").line(c.count).line("Key 1 0 0 0 0 0 0 0").text();
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(text), tpf::Compression::Never}}, image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        log.clear();
        EXPECT_EQ(LwsReader::Load(files, "s.lws", fresh, CreateActor), c.loads) << c.count;
        // The diagnostic must appear exactly when the load fails.
        EXPECT_EQ(logged("LWSLDR(ReadNumKeys) - \"s.lws\": Not enough memory available!"), !c.loads)
            << c.count;
    }
}

// 50 blocks of 3000 keys each, 150,000 in all, come from a text of short lines. The reader weighs
// the counts together against what the text could hold, so the load fails even though 4000 in a
// single block loads in the test above.
TEST_F(LwsTest, KeyCountsTogetherStayWithinWhatTheTextCouldHold) {
    // Each block alone is modest; together they would claim far more keys than such a file describes.
    LwsWriter writer;
    writer.nullObject("N");
    for (int i = 0; i < 50; ++i)
        writer.line("{ Envelope").line("3000");
    EXPECT_FALSE(load(writer));
    EXPECT_TRUE(logged("LWSLDR(ReadNumKeys) - \"scene.lws\": Not enough memory available!"));
}

// Key lines and a block read before any item go nowhere. The Key line after AddCamera has no
// envelope of its own and no earlier envelope to fill, so every camera slot stays empty.
TEST_F(LwsTest, KeyLinesWithoutAnEnvelopeAndBlocksWithoutAnItemAreIgnored) {
    LwsWriter writer;
    writer.line("Key 1 0 0 0 0 0 0 0").line("{ Envelope").line("2").line("Key 1 0 0 0 0 0 0 0");
    writer.camera("C").line("Key 2 0 0 0 0 0 0 0");
    ASSERT_TRUE(load(writer));
    for (const auto& slot : scene.cameras[0]->channels)
        EXPECT_EQ(slot, nullptr);
}

// The line after "{ Envelope" is consumed as the count whatever it says. "AddLight 2" is no
// number, so the envelope gets no keys and no light is added. The "{ Curve" and "7" lines after it
// add nothing.
TEST_F(LwsTest, AnyLineAfterAnEnvelopeOpeningIsItsKeyCount) {
    LwsWriter writer;
    writer.nullObject("N").line("{ Envelope").line("AddLight 2").line("{ Curve").line("7");
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(scene.lightCount(), 0u) << "the count line is not dispatched as a keyword";
    ASSERT_NE(object(0).channels[0], nullptr);
    EXPECT_EQ(object(0).channels[0]->keyCount(), 0u);
}

// Worked: frequency 2 at the engine's 30 frames per second gives a period of 30 / 2 = 15 frames,
// start 1 s gives frame 30 and end 3 s gives frame 90. The oscillator goes into the scene's list
// and is also attached to the envelope of channel 1 that it follows.
TEST_F(LwsTest, OscillatorIsBuiltFromTheEightLinesAfterIt) {
    lws::Oscillator wave;
    wave.frequency = 2.0f;
    wave.amplitude = 0.5f;
    wave.startSeconds = 1.0f;
    wave.endSeconds = 3.0f;
    ASSERT_TRUE(load(LwsWriter().nullObject("N").channel(1, {{1.0f, 0.0f}}, wave)));
    ASSERT_EQ(scene.oscillatorCount(), 1u);
    const Oscillator& oscillator = *scene.oscillators[0];
    EXPECT_EQ(oscillator.period, 15.0f);
    EXPECT_EQ(oscillator.amplitude, 0.5f);
    EXPECT_EQ(oscillator.startFrame, 30.0f);
    EXPECT_EQ(oscillator.endFrame, 90.0f);
    const Envelope& envelope = *object(0).channels[1];
    ASSERT_EQ(envelope.oscillatorCount(), 1u);
    EXPECT_EQ(envelope.oscillators[0], &oscillator);
    EXPECT_EQ(envelope.keyCount(), 1u) << "the parameter lines themselves have no further effect";
    EXPECT_EQ(scene.lightCount() + scene.cameraCount(), 0u);
}

// Key times use the scene's 25 fps, so a key at 2 s is frame 50. The oscillator's frames do not
// use that rate, as its end frame of 30 shows.
TEST_F(LwsTest, OscillatorsUseTheEngineRateWhateverTheScenesRate) {
    ASSERT_TRUE(
        load(LwsWriter().framesPerSecond(25).nullObject("N").channel(0, {{1.0f, 2.0f}}, lws::Oscillator{})));
    EXPECT_EQ(object(0).channels[0]->keys[0].time, 50.0f);
    EXPECT_EQ(scene.oscillators[0]->endFrame, 30.0f);
}

// Builds the plug-in lines: any prefix lines, the quoted LW_Oscillator name, then the eight
// parameter lines. One of them is replaced, and the list is cut to count. A replaced index of 8
// lies past the list and changes nothing.
TEST_F(LwsTest, OscillatorEdgeCases) {
    // The second entry is the frequency, which the "frequency 0" case replaces.
    const std::vector<std::string> eight{"0", "2", "0.5", "0", "0", "0", "1", "3"};
    const auto oscillatorLines = [&](std::vector<std::string> lines, std::size_t replaced, const char* with,
                                     std::size_t count = 8) {
        std::vector<std::string> parameters = eight;
        if (replaced < parameters.size())
            parameters[replaced] = with;
        parameters.resize(count);
        lines.push_back("\"LW_Oscillator\"");
        lines.insert(lines.end(), parameters.begin(), parameters.end());
        return lines;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::uint32_t oscillators; // in the scene's list
        std::uint32_t attached;    // to the envelope of channel 0
        bool endlessPeriod;
    };
    // "Channel 7" points at a slot without an envelope, so the oscillator is listed but attached
    // nowhere. Seven lines at the end of the file, a word, or an empty line among the parameters
    // build no oscillator, and the load still succeeds.
    const Case cases[] = {
        {"a slot without envelope", oscillatorLines({"Channel 7"}, 8, ""), 1, 0, false},
        {"seven lines at the end of the file", oscillatorLines({}, 8, "", 7), 0, 0, false},
        {"a word in place of a number", oscillatorLines({}, 7, "EndPlugin"), 0, 0, false},
        {"an empty line among them", oscillatorLines({}, 3, ""), 0, 0, false},
        {"frequency 0", oscillatorLines({}, 1, "0"), 1, 1, true},
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        LwsWriter writer;
        writer.nullObject("N").channel(0, {{1.0f, 0.0f}});
        for (const std::string& line : c.lines)
            writer.line(line);
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(writer.text()), tpf::Compression::Never}}, image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        ASSERT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.name;
        ASSERT_EQ(fresh.oscillatorCount(), c.oscillators) << c.name;
        const Envelope& envelope = *fresh.objects[0]->channels[0];
        EXPECT_EQ(envelope.oscillatorCount(), c.attached) << c.name;
        // With frequency 0 the period is infinite. Evaluating at frame 45 then returns the key's
        // value of 1, with the oscillator adding nothing.
        if (c.endlessPeriod) {
            EXPECT_TRUE(std::isinf(fresh.oscillators[0]->period)) << c.name;
            EXPECT_EQ(envelope.Evaluate(45.0f), 1.0f) << c.name << ": an endless period adds nothing";
        }
    }
}

} // namespace
} // namespace ostrel::test
