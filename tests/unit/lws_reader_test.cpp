/*
 * Tests LwsScanner's parsing of integer, hex, real and word fields, then the scene reader on whole
 * files. The file tests cover line framing, header and missing-file refusals, loading object
 * layers and their clones, nulls, lights and cameras, ParentItem, TargetObject and MorphTarget
 * links, and per-object options. Most cases write text with LwsWriter and load it through the
 * fixture, or through a fresh Scene on a mounted tpf image when each case needs its own files.
 * They then check counts, fields and the lines logged by DebugLog. A recurring rule is that lines
 * about an item act on the latest item of that kind, and are dropped when there is none yet.
 */
#include "lws_test_support.h"
#include "scene/lws_scanner.h"

#include <cmath>
#include <optional>

namespace ostrel::test {
namespace {

using lws::ItemType;

// ---- field scanner --------------------------------------------------------------------------

TEST(LwsScannerTest, IntegersFollowTheBasePrefixesOfC) {
    // Prefixes follow C: 0x means hex and a leading 0 means octal. "08" yields 0 because the octal
    // scan stops at 8. "4294967297" is 2^32 + 1 and keeps its low 32 bits, 1. A saturated 64-bit
    // value keeps all-ones low bits, so it reads as -1. A sign must touch its digits.
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"25", 25},
        {"-5", -5},
        {"+7", 7},
        {"0x10", 16},
        {"010", 8},
        {"08", 0},
        {"4294967297", 1},
        {"99999999999999999999999", -1},
        {"abc", std::nullopt},
        {"- 5", std::nullopt},
        {"--5", std::nullopt},
        {"", std::nullopt},
        {"  \t12", 12},
        {"0x", 0},
    };
    for (const Case& c : cases) {
        LwsScanner scan(c.text);
        // 1234 is a marker that shows whether a failed field wrote to its variable.
        std::int32_t value = 1234;
        const bool ok = scan.integer(value);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
        } else {
            EXPECT_EQ(value, 1234) << c.text << ": a failed field leaves its variable alone";
        }
    }
}

TEST(LwsScannerTest, HexAndRealFields) {
    struct HexCase {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    // Hex fields need no prefix but accept one. Nine digits keep the low 32 bits, so 123456789
    // gives 0x23456789.
    const HexCase hexCases[] = {{"10000000", 0x10000000u},
                                {"0x1F", 0x1Fu},
                                {"4000ffff", 0x4000FFFFu},
                                {"123456789", 0x23456789u},
                                {"zz", std::nullopt}};
    for (const HexCase& c : hexCases) {
        LwsScanner scan(c.text);
        std::uint32_t value = 0;
        EXPECT_EQ(scan.hex(value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
    }
    struct RealCase {
        const char* text;
        std::optional<float> value;
    };
    const RealCase realCases[] = {
        {"1.5", 1.5f}, {"-.25", -0.25f}, {"1e3", 1000.0f}, {"1e40", INFINITY}, {"x1", std::nullopt}};
    for (const RealCase& c : realCases) {
        LwsScanner scan(c.text);
        float value = 0.0f;
        EXPECT_EQ(scan.real(value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
    }
}

// After "x" fails as a real, the next word is missing too, because a failed field ends the scan.
TEST(LwsScannerTest, AFailedFieldEndsTheScanAndTheLineEndsAtItsLimitOrAZeroByte) {
    LwsScanner scan("Key x 5");
    std::string word;
    float value = 0.0f;
    ASSERT_TRUE(scan.word(word));
    EXPECT_FALSE(scan.real(value));
    EXPECT_FALSE(scan.word(word)) << "after a failed field every later one is missing";

    const std::string longLine = "Name " + std::string(400, 'x') + " 7";
    LwsScanner cut(longLine);
    ASSERT_TRUE(cut.word(word));
    ASSERT_TRUE(cut.word(word));
    // "Name " takes 5 of the line's kMaxLine characters, so the second word keeps the rest:
    // kMaxLine - 5 characters.
    EXPECT_EQ(word.size(), LwsScanner::kMaxLine - 5);
    std::int32_t n = 0;
    EXPECT_FALSE(cut.integer(n)) << "the number lies beyond the line's 255 characters";

    // An embedded zero byte ends the line, so "Name" after it is never seen.
    LwsScanner zero(std::string_view("Light\0Name", 10));
    ASSERT_TRUE(zero.word(word));
    EXPECT_EQ(word, "Light");
    EXPECT_FALSE(zero.word(word));
}

// ---- file framing ---------------------------------------------------------------------------

TEST_F(LwsTest, FramesPerSecond25IsTakenAndReported) {
    // A rate other than 30 is stored and also reported, along with the loading line.
    ASSERT_TRUE(load(std::string_view("LWSC\r\n3\r\nFramesPerSecond 25\r\n")));
    EXPECT_EQ(scene.framesPerSecond, 25.0f);
    EXPECT_TRUE(logged(
        "LWSLDR(PC_FramesPerSecond) - LWS player speed(25) is not the same as the demo engine uses(30)"));
    EXPECT_TRUE(logged("LWSLDR(Load) - Now loading \"scene.lws\"..."));
}

// A rate equal to the engine's 30 is stored without a report.
TEST_F(LwsTest, FramesPerSecondOfTheEngineIsNotReported) {
    ASSERT_TRUE(load(LwsWriter().framesPerSecond(30)));
    EXPECT_EQ(scene.framesPerSecond, 30.0f);
    EXPECT_EQ(loggedCount("PC_FramesPerSecond"), 0u);
}

// Each text loads into its own Scene and VFS and every load succeeds. Only the counts show which
// lines were read as lines, including that a final line without CR LF is not read.
TEST_F(LwsTest, LinesEndOnlyAtCarriageReturnLineFeed) {
    struct Case {
        const char* text;
        std::uint32_t lights;
        std::uint32_t cameras;
    };
    const Case cases[] = {
        {"LWSC\n3\nAddLight\nAddCamera\nAddLight\n", 0, 0}, // LF only: one long line, no keyword known
        {"LWSC\r\n3\r\nAddLight\r\nAddCamera", 1, 0},       // the last line has no CR LF
        {"LWSC\r\n3\r\nAddLight\rAddCamera\r\n", 1, 0},     // a bare CR is white space inside the line
        {"LWSC\r\n3\r\n\r\n\r\nAddLight\r\n\r\n", 1, 0},    // empty lines are skipped
        {"LWSC\r\n3\r\n  \tAddCamera\r\n", 0, 1},           // indentation is free
        {"LWSC", 0, 0},                                     // the header alone, cut short
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        std::vector<tpf::MemberSource> members{{"s.lws", bytesOf(c.text), tpf::Compression::Never}};
        Bytes image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        VFS files;
        ASSERT_TRUE(files.MountImage(std::move(image)));
        EXPECT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.text;
        EXPECT_EQ(fresh.lightCount(), c.lights) << c.text;
        EXPECT_EQ(fresh.cameraCount(), c.cameras) << c.text;
    }
}

// Three refusals. A header other than the scene header adds no items. A name missing from the VFS
// fails. A Scene whose services were never set fails with the NULL pointer diagnostic.
TEST_F(LwsTest, RefusesWhatIsNoSceneFile) {
    EXPECT_FALSE(load(std::string_view("LWOB\r\n3\r\nAddLight\r\n")));
    EXPECT_TRUE(logged("LWSLDR(Load) - File \"scene.lws\" is not a valid LWS file"));
    EXPECT_EQ(scene.lightCount(), 0u);

    EXPECT_FALSE(LwsReader::Load(vfs, "missing.lws", scene, CreateActor));
    EXPECT_TRUE(logged("LWSLDR(Load) - Couldn't find LWS \"missing.lws\" in path/datafile"));

    Scene orphan;
    EXPECT_FALSE(LwsReader::Load(vfs, "scene.lws", orphan, CreateActor));
    EXPECT_TRUE(logged("LWSLDR(Load) - Internal NULL pointer exception in \"scene.lws\""));
}

// Every prefix of the file loads from 4 bytes on, when the "LWSC" header is complete. A cut last
// line lacks its CR LF and is not read, so no half-written path is ever looked up. The item count
// never falls, and the whole file gives 4 items: layer, null, light and camera.
TEST_F(LwsTest, EveryPrefixOfAValidFileLoadsTheItemsOfItsCompleteLines) {
    LwsWriter writer;
    writer.framesPerSecond(30).objectLayer(1, "ship.lwo").channel(0, {{1.0f, 0.0f}, {2.0f, 1.0f}});
    writer.nullObject("Pivot").parent(ItemType::Object, 0).pointCache(3, "wave.mdd");
    writer.light("Sun", 1, {1, 1, 1}, 1.0f).camera("Cam").targetItem(ItemType::Object, 0);
    const std::string& full = writer.text();
    std::uint32_t previousItems = 0;
    for (std::size_t size = 0; size <= full.size(); ++size) {
        Scene partial;
        partial.services = &parts.services;
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(full.substr(0, size)), tpf::Compression::Never},
                                     {"ship.lwo", triangleObject(), tpf::Compression::Never}},
                                    image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        const bool loaded = LwsReader::Load(files, "s.lws", partial, CreateActor);
        // Up to 3 bytes the header itself is cut; from then on every complete line is valid.
        EXPECT_EQ(loaded, size >= 4) << size;
        const std::uint32_t items = partial.objectCount() + partial.lightCount() + partial.cameraCount();
        EXPECT_GE(items, previousItems) << size;
        previousItems = items;
    }
    EXPECT_EQ(previousItems, 4u);
}

// ---- object layers --------------------------------------------------------------------------

TEST_F(LwsTest, RepeatedLayersAreClonedFromTheFirstPlacementAndTheFileIsReadOnce) {
    // Three placements of layer 1 of ship.lwo read the file once, as the single "Loading" line
    // shows. The first placement is the loaded object itself. Each later one is a clone named
    // "Clone ID n", with layer 0 and its own copy of the points.
    ASSERT_TRUE(
        load(LwsWriter().objectLayer(1, "ship.lwo").objectLayer(1, "ship.lwo").objectLayer(1, "ship.lwo"),
             {{"ship.lwo", triangleObject()}}));
    EXPECT_EQ(loggedCount("LWOLDR(Load) - Loading"), 1u);
    ASSERT_EQ(scene.objectCount(), 3u);
    const Object& first = object(0);
    EXPECT_EQ(first.fileName, "ship.lwo");
    EXPECT_EQ(first.layer, 1);
    EXPECT_TRUE(first.flags & Object::kPlaced);
    for (std::int32_t number : {1, 2}) {
        const Object& clone = object(number);
        const std::string name = "Clone ID " + std::to_string(number);
        EXPECT_EQ(clone.fileName, name);
        EXPECT_EQ(clone.nullName, name);
        EXPECT_EQ(clone.layer, 0);
        EXPECT_TRUE(clone.flags & Object::kPlaced);
        ASSERT_EQ(clone.vertexCount(), first.vertexCount());
        ASSERT_EQ(clone.faceCount(), 1u);
        EXPECT_EQ(clone.vertices[1].x, first.vertices[1].x);
        EXPECT_NE(clone.vertices.data(), first.vertices.data()) << "a clone owns its own points";
    }
}

TEST_F(LwsTest, ItemNumbersFollowFileOrderAndUnplacedLayersHaveNone) {
    ASSERT_TRUE(load(LwsWriter().objectLayer(2, "two.lwo").nullObject("Helper").objectLayer(1, "one.lwo"),
                     {{"two.lwo", triangleObject(2)}, {"one.lwo", triangleObject()}}));
    ASSERT_EQ(scene.objectCount(), 4u);
    EXPECT_EQ(object(0).fileName, "two.lwo");
    EXPECT_EQ(object(0).layer, 2);
    EXPECT_EQ(object(1).nullName, "Helper");
    EXPECT_EQ(object(2).fileName, "one.lwo");
    const Object& unplaced = *scene.findObjectByFileAndLayer("two.lwo", 1);
    EXPECT_EQ(unplaced.itemNumber, -1);
    EXPECT_FALSE(unplaced.flags & Object::kPlaced);
    EXPECT_EQ(scene.findObjectByNumber(3), nullptr);
}

// Whatever mix of '/', '\\', ':' and spaces the path has, the file is looked up by the part after
// its last separator.
TEST_F(LwsTest, ObjectPathsResolveToTheNameAfterTheLastSeparator) {
    const char* paths[] = {"Objects/ship.lwo", "C:\\scenes\\ship.lwo", "C:ship.lwo", "my objects/ship.lwo",
                           "ship.lwo",         "a/b\\c:d e/ship.lwo"};
    for (const char* path : paths) {
        Scene fresh;
        fresh.services = &parts.services;
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage(
            {{"s.lws", bytesOf(LwsWriter().objectLayer(1, path).text()), tpf::Compression::Never},
             {"ship.lwo", triangleObject(), tpf::Compression::Never}},
            image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        EXPECT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << path;
        ASSERT_NE(fresh.findObjectByNumber(0), nullptr) << path;
        EXPECT_EQ(fresh.findObjectByNumber(0)->fileName, "ship.lwo") << path;
    }
}

// Each failure ends the load, and the light written after the failing line is never read. The
// cases are a layer the file lacks (2, or 0 when the number is missing), a file absent from the
// VFS, and a file that is not LWO2.
TEST_F(LwsTest, ObjectLayerFailuresEndTheLoad) {
    struct Case {
        std::string line;
        std::string diagnostic;
    };
    const Case cases[] = {
        {"LoadObjectLayer 2 ship.lwo", "LWSLDR(LoadObjectLayer) - File \"ship.lwo\" was loaded/found but the "
                                       "database returned an error. This "
                                       "should not happen. Better write me a mail :)"},
        {"LoadObjectLayer ship.lwo", // no layer number: layer 0, which no file has
         "LWSLDR(LoadObjectLayer) - File \"ship.lwo\" was loaded/found but the database returned an error. "
         "This "
         "should not happen. Better write me a mail :)"},
        {"LoadObjectLayer 1 Objects/boat.lwo", "LWSLDR(LoadObjectLayer) - File \"boat.lwo\" not found in "
                                               "current path/datafile, VFS returned error!"},
        {"LoadObjectLayer 1 junk.lwo",
         "LWSLDR(LoadObjectLayer) - File \"junk.lwo\" could not be loaded, LWS parser canceled"},
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        VFS files;
        Bytes image;
        const std::string text = LwsWriter().line(c.line).light("After", 1, {}, 1.0f).text();
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(text), tpf::Compression::Never},
                                     {"ship.lwo", triangleObject(), tpf::Compression::Never},
                                     {"junk.lwo", bytesOf("FORM0000LWOB"), tpf::Compression::Never}},
                                    image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        log.clear();
        EXPECT_FALSE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.line;
        EXPECT_TRUE(logged(c.diagnostic)) << c.line;
        EXPECT_EQ(fresh.lightCount(), 0u) << c.line << ": no line after the failure is read";
    }
}

// The reload names the first refusal of a load: the reason the file is not used, not a complaint
// about an actor that refuses nothing, and the object reader's own reason before the scene's.
TEST_F(LwsTest, TheFirstRefusalIsTheReasonTheSceneIsNotUsed) {
    // The first refusal wins. An ACTMOD null with a missing file does not refuse, so the missing
    // object is the first refusal. For junk.lwo, the object reader's refusal, naming junk.lwo,
    // comes before the scene's. A key count of -1 refuses with lws.key-count.
    struct Case {
        std::vector<std::string> lines;
        NoteCode code;
        std::string file;
        std::string text;
    };
    const Case cases[] = {
        {{"AddNullObject ACTMOD gone.it 0 0 0", "LoadObjectLayer 1 Objects/boat.lwo"},
         {"lws.object-missing"},
         "s.lws",
         "LWSLDR(LoadObjectLayer) - File \"boat.lwo\" not found in current path/datafile, VFS returned "
         "error!"},
        {{"LoadObjectLayer 1 junk.lwo"},
         {"lwo.not-lwo2"},
         "junk.lwo",
         "LWOLDR(Load) - Version of file junk.lwo is not supported by this loader!"},
        {{"LoadObjectLayer 1 ship.lwo", "ObjectMotion", "NumChannels 1", "Channel 0", "{ Envelope", "  -1"},
         {"lws.key-count"},
         "s.lws",
         "LWSLDR(ReadNumKeys) - \"s.lws\": Not enough memory available!"},
    };
    for (const Case& c : cases) {
        // The listener is set on a copy of the services, so only this case's scene reports to it.
        FirstRefusal refusal;
        SceneServices listened = parts.services;
        listened.notes = &refusal;
        Scene fresh;
        fresh.services = &listened;
        LwsWriter writer;
        for (const std::string& line : c.lines)
            writer.line(line);
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(writer.text()), tpf::Compression::Never},
                                     {"ship.lwo", triangleObject(), tpf::Compression::Never},
                                     {"junk.lwo", bytesOf("FORM0000LWOB"), tpf::Compression::Never}},
                                    image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        EXPECT_FALSE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.text;
        ASSERT_TRUE(refusal.any()) << c.text;
        EXPECT_EQ(refusal.first().code, c.code) << c.text;
        EXPECT_EQ(refusal.first().file, c.file) << c.text;
        EXPECT_EQ(refusal.first().text, c.text);
        fresh.destroy();
    }
}

// ---- nulls, lights, cameras -----------------------------------------------------------------

TEST_F(LwsTest, NullsAreHiddenNamedItemsOfTheObjectNumbering) {
    // A null is named by the first word after AddNullObject, and a bare AddNullObject gives an
    // empty name. Every null carries exactly kHidden and kNullItem.
    ASSERT_TRUE(load(LwsWriter().nullObject("ACTFADE 1 2 3").nullObject("Plain").line("AddNullObject")));
    ASSERT_EQ(scene.objectCount(), 3u);
    EXPECT_EQ(object(0).nullName, "ACTFADE");
    EXPECT_EQ(object(1).nullName, "Plain");
    EXPECT_EQ(object(2).nullName, "");
    for (std::int32_t number : {0, 1, 2})
        EXPECT_EQ(object(number).flags, Object::kHidden | Object::kNullItem) << number;
}

// A null factory that makes plain nulls and notes the lines it was handed.
std::vector<std::string> nullLines;
// Records each line it is handed, then returns a plain object from the scene with no actor.
Object* plainNull(std::string_view line, const VFS&, Scene& scene) {
    nullLines.emplace_back(line);
    return scene.newObject();
}

// The factory receives the whole line, keyword included. Because the engine's CreateActor is not
// passed, even the ACTFADE null gets no actor. The scene keeps the name it was loaded from.
TEST_F(LwsTest, NullLinesGoWholeToTheCallersFactoryAndTheSceneKeepsItsFileName) {
    nullLines.clear();
    Bytes image;
    ASSERT_TRUE(
        tpf::writeImage({{"s.lws", LwsWriter().nullObject("ACTFADE 1 2 3").nullObject("Plain").bytes(),
                          tpf::Compression::Never}},
                        image));
    VFS files;
    ASSERT_TRUE(files.MountImage(std::move(image)));
    ASSERT_TRUE(LwsReader::Load(files, "s.lws", scene, plainNull));
    EXPECT_EQ(nullLines, (std::vector<std::string>{"AddNullObject ACTFADE 1 2 3", "AddNullObject Plain"}));
    ASSERT_EQ(scene.objectCount(), 2u);
    EXPECT_EQ(object(0).actor, nullptr) << "the factory given, not the engine's, made the nulls";
    EXPECT_EQ(object(1).itemNumber, 1);
    EXPECT_EQ(scene.fileName, "s.lws");
}

// Light lines fill the light added most recently. Key is type 2, directional, with range 12 and
// falloff 2. For Fill, the later "LightName Fill Light" keeps only "Fill", and type 3, like type
// 0, leaves the light positional. Lights are indexed in file order.
TEST_F(LwsTest, LightLinesFillTheLatestLight) {
    LwsWriter writer;
    writer.light("Key", 2, {1.0f, 0.5f, 0.25f}, 0.75f).lightRange(12.0f, 2);
    writer.light("Fill", 0, {0.1f, 0.2f, 0.3f}, 1.0f).line("LightName Fill Light").line("LightType 3");
    ASSERT_TRUE(load(writer));
    ASSERT_EQ(scene.lightCount(), 2u);
    const Light& key = *scene.lights[0];
    EXPECT_EQ(key.index, 0);
    EXPECT_EQ(key.name, "Key");
    EXPECT_EQ(key.type, Light::kDirectional);
    EXPECT_EQ(key.color.y, 0.5f);
    EXPECT_EQ(key.intensity, 0.75f);
    EXPECT_EQ(key.range, 12.0f);
    EXPECT_EQ(key.falloff, 2);
    const Light& fill = *scene.lights[1];
    EXPECT_EQ(fill.index, 1);
    EXPECT_EQ(fill.name, "Fill") << "names keep their first word";
    EXPECT_EQ(fill.type, Light::kPositional) << "types 0 and 3 keep the default";
    EXPECT_EQ(fill.color.z, 0.3f);
}

// With the default services, each camera's viewport is 640×360. The same scene.lws is then loaded
// again from the fixture's VFS with a 320×240 canvas whose third field is false, and the viewport
// takes the whole canvas.
TEST_F(LwsTest, CamerasAreSetUpForTheCanvasOfTheServicesAndNumbered) {
    ASSERT_TRUE(load(LwsWriter().camera("Main").camera("Side")));
    ASSERT_EQ(scene.cameraCount(), 2u);
    for (std::int32_t i : {0, 1}) {
        const Camera& camera = *scene.cameras[static_cast<std::size_t>(i)];
        EXPECT_EQ(camera.itemNumber, i);
        EXPECT_EQ(camera.viewportWidth, 640u);
        EXPECT_EQ(camera.viewportHeight, 360u) << "the letterboxed band of the default canvas";
    }
    EXPECT_EQ(scene.cameras[1]->name, "Side");

    SceneServiceParts unboxed;
    unboxed.services.canvas = {320, 240, false, 180};
    Scene fresh;
    fresh.services = &unboxed.services;
    ASSERT_TRUE(LwsReader::Load(vfs, "scene.lws", fresh, CreateActor));
    ASSERT_EQ(fresh.cameraCount(), 2u);
    EXPECT_EQ(fresh.cameras[0]->viewportWidth, 320u);
    EXPECT_EQ(fresh.cameras[0]->viewportHeight, 240u) << "without the letterbox, the whole canvas";
}

// Preview range, ambient colour and ambient intensity go straight to the scene.
TEST_F(LwsTest, SceneValues) {
    ASSERT_TRUE(load(LwsWriter().previewRange(5, 250).ambient({0.5f, 0.25f, 1.0f}, 0.4f)));
    EXPECT_EQ(scene.previewFirstFrame, 5.0f);
    EXPECT_EQ(scene.previewLastFrame, 250.0f);
    EXPECT_EQ(scene.ambientColor.x, 0.5f);
    EXPECT_EQ(scene.ambientColor.y, 0.25f);
    EXPECT_EQ(scene.ambientColor.z, 1.0f);
    EXPECT_EQ(scene.ambientIntensity, 0.4f);
}

// ---- links ----------------------------------------------------------------------------------

TEST_F(LwsTest, ParentItemNamesTheParentByKindDigitAndLowBits) {
    // Objects A, B and C are numbers 0 to 2 and Child is 3. The top hex digit picks the kind: 1
    // object, 3 camera, 2 light. Only the low bits pick the number, so 1FFF0001 still means object
    // 1. Top digit 4, 0 or F, an object past C, and a non-hex id all leave no parent.
    struct Case {
        const char* id;
        const char* expected; // "o<n>", "c<n>", "l<n>" or "" for none
    };
    const Case cases[] = {
        {"10000000", "o0"}, {"10000002", "o2"}, {"1FFF0001", "o1"}, {"30000000", "c0"}, {"20000001", "l1"},
        {"40000000", ""},   {"10000009", ""},   {"00000001", ""},   {"F0000000", ""},   {"junk", ""},
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        LwsWriter writer;
        writer.nullObject("A").nullObject("B").nullObject("C");
        writer.camera("Cam").light("L0", 1, {}, 1.0f).light("L1", 1, {}, 1.0f);
        writer.nullObject("Child").line(std::string("ParentItem ") + c.id);
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(writer.text()), tpf::Compression::Never}}, image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        ASSERT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.id;
        const ItemRef parent = fresh.findObjectByNumber(3)->parent;
        const std::string expected = c.expected;
        if (expected.empty()) {
            EXPECT_FALSE(parent.present()) << c.id;
            continue;
        }
        // Every expected number is a single digit.
        const std::int32_t n = expected[1] - '0';
        switch (expected[0]) {
        case 'o':
            EXPECT_EQ(parent.object(), fresh.findObjectByNumber(n)) << c.id;
            break;
        case 'c':
            EXPECT_EQ(parent.camera(), fresh.findCameraByNumber(n)) << c.id;
            break;
        case 'l':
            EXPECT_EQ(parent.light(), fresh.findLightByNumber(n)) << c.id;
            break;
        }
        EXPECT_TRUE(parent.present()) << c.id;
    }
}

// Parents are resolved after the last line, so a parent later in the file is found and any kind
// can parent any kind. The lamp's first ParentItem names missing object 7, and its second line
// replaces that link with object 0.
TEST_F(LwsTest, ParentsAreResolvedAfterTheLastLineForEverySortOfItem) {
    LwsWriter writer;
    writer.nullObject("Child").parent(ItemType::Object, 1);        // a parent later in the file
    writer.camera("Cam").parent(ItemType::Light, 0);               // a camera on a later light
    writer.nullObject("Parent").parent(ItemType::Camera, 0);       // an object on a camera
    writer.light("Lamp", 1, {}, 1.0f).parent(ItemType::Object, 7); // first a missing parent,
    writer.parent(ItemType::Object, 0);                            // then replaced by the child
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(object(0).parent.object(), &object(1));
    EXPECT_EQ(object(1).parent.camera(), scene.cameras[0].get());
    EXPECT_EQ(scene.cameras[0]->parent.light(), scene.lights[0].get());
    EXPECT_EQ(scene.lights[0]->parent.object(), &object(0));
    EXPECT_EQ(scene.lights[0]->parentKind(), ItemKind::Object);
}

// TargetObject counts objects from 1 and only sees objects already read: "TargetObject 1" gives
// object 0, and "TargetObject 3" fails because object 2 comes later. A TargetItem id resolves to
// an object whatever its kind digit. After AddLight, the TargetObject line no longer reaches the
// camera, so Kept keeps object 1.
TEST_F(LwsTest, CameraTargetsAreObjectsPlacedBeforeTheCamera) {
    LwsWriter writer;
    writer.nullObject("Target0").nullObject("Target1");
    writer.camera("ByNumber").line("TargetObject 1");
    writer.camera("ById").targetItem(ItemType::Light, 1); // kind digits are not examined
    writer.camera("Late").line("TargetObject 3");         // object 2 comes after the camera
    writer.nullObject("Target2");
    writer.camera("Kept").line("TargetObject 2").light("Lamp", 1, {}, 1.0f).line("TargetObject 1");
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(scene.cameras[0]->target, &object(0));
    EXPECT_EQ(scene.cameras[1]->target, &object(1));
    EXPECT_EQ(scene.cameras[2]->target, nullptr);
    EXPECT_TRUE(
        logged("LWSLDR(TargetObject) - LWS \"scene.lws\": Camera \"Late\"'s target object not found in "
               "database!"));
    EXPECT_EQ(scene.cameras[3]->target, &object(1)) << "a TargetObject line after AddLight is ignored";
    EXPECT_EQ(loggedCount("target object not found"), 1u);
}

// MorphTarget counts from 1: 2 gives object 1, and 0 names no target. Any nonzero MorphTarget
// makes the object dynamic, even when the target, like 9, does not exist. The target itself stays
// static.
TEST_F(LwsTest, MorphTargetsAreResolvedAndMakeTheObjectDynamic) {
    LwsWriter writer;
    writer.nullObject("Base").morphTarget(2).nullObject("Target").nullObject("Lost").morphTarget(9);
    writer.nullObject("Plain").morphTarget(0);
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(object(0).morphTarget, &object(1));
    EXPECT_TRUE(object(0).flags & Object::kDynamic);
    EXPECT_EQ(object(2).morphTarget, nullptr);
    EXPECT_TRUE(object(2).flags & Object::kDynamic) << "dynamic whether or not the target exists";
    EXPECT_FALSE(object(1).flags & Object::kDynamic);
    EXPECT_FALSE(object(3).flags & Object::kDynamic) << "MorphTarget 0 names no target";
}

// ---- object options -------------------------------------------------------------------------

TEST_F(LwsTest, ObjectOptionsActOnTheLatestObjectEvenAfterOtherItems) {
    // UnseenByCamera hides the object whatever its value. ShadowOptions 4 (or 0x4) marks the
    // object unlit, but 6 does not, so the value is not tested by that one bit alone. Both lines
    // reach the layer even after the camera.
    struct Case {
        const char* line;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"UnseenByCamera 0", Object::kHidden}, {"UnseenByCamera 1", Object::kHidden},
        {"ShadowOptions 4", Object::kUnlit},   {"ShadowOptions 6", 0},
        {"ShadowOptions 0x4", Object::kUnlit}, {"ShadowOptions", 0},
    };
    for (const Case& c : cases) {
        Scene fresh;
        fresh.services = &parts.services;
        const std::string text = LwsWriter().objectLayer(1, "ship.lwo").camera("Cam").line(c.line).text();
        VFS files;
        Bytes image;
        ASSERT_TRUE(tpf::writeImage({{"s.lws", bytesOf(text), tpf::Compression::Never},
                                     {"ship.lwo", triangleObject(), tpf::Compression::Never}},
                                    image));
        ASSERT_TRUE(files.MountImage(std::move(image)));
        ASSERT_TRUE(LwsReader::Load(files, "s.lws", fresh, CreateActor)) << c.line;
        EXPECT_EQ(fresh.findObjectByNumber(0)->flags, Object::kPlaced | c.flags) << c.line;
    }
}

TEST_F(LwsTest, PivotPositionSetsTheLatestObjectsPivot) {
    // The pivot goes to the latest object even though a light came after it.
    ASSERT_TRUE(load(LwsWriter().nullObject("A").light("L", 1, {}, 1.0f).pivot({1.0f, -2.0f, 3.5f})));
    EXPECT_EQ(object(0).pivot.x, 1.0f);
    EXPECT_EQ(object(0).pivot.y, -2.0f);
    EXPECT_EQ(object(0).pivot.z, 3.5f);
}

TEST_F(LwsTest, LinesForItemsThatDoNotExistYetAreIgnored) {
    // None of these lines finds its item, so the first null keeps its defaults: its flags, pivot
    // 0, no parent, morph target number -1 and no cache.
    LwsWriter writer;
    writer.line("LightColor 1 1 1").line("LightName Early").line("CameraName Early");
    writer.line("PivotPosition 1 2 3").line("ParentItem 10000000").line("UnseenByCamera");
    writer.line("MorphTarget 1").line("TargetObject 1").line("Plugin DisplacementHandler 1 MD_Plug");
    writer.nullObject("First");
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(object(0).flags, Object::kHidden | Object::kNullItem);
    EXPECT_EQ(object(0).pivot.x, 0.0f);
    EXPECT_FALSE(object(0).parent.present());
    EXPECT_EQ(object(0).morphTargetNumber, -1);
    EXPECT_EQ(object(0).pointCache, nullptr);
}

TEST_F(LwsTest, UnknownKeywordsAndMalformedFieldsAreIgnored) {
    // Unknown keywords, the 100-K keyword and malformed fields are skipped without failing the
    // load. A field that does not read leaves its value alone, so the ambient colour keeps 1 and
    // the light colour keeps 0. The overlong PreviewLastFrame reads as -1. 1e999 gives an infinite
    // intensity.
    LwsWriter writer;
    writer.line("CameraMotion").line("ShowBone 1").line("AddBone").line(std::string(100, 'K') + " 1 2 3");
    writer.line("AddLightning").line("PreviewFirstFrame many").line("AmbientColor 0.5 x 0.5");
    writer.line("FramesPerSecond")
        .line("PreviewLastFrame 99999999999999999999999999")
        .light("L", 1, {}, 1.0f);
    writer.line("LightColor 0.5 0.5").line("LightIntensity 1e999");
    writer.camera("Cam").line(std::string("CameraName ") + std::string(300, 'n'));
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(scene.lightCount(), 1u);
    EXPECT_EQ(scene.previewFirstFrame, 0.0f);
    EXPECT_EQ(scene.previewLastFrame, -1.0f) << "saturated 64-bit value, low 32 bits";
    EXPECT_EQ(scene.ambientColor.x, 1.0f) << "a colour with a malformed component changes nothing";
    EXPECT_EQ(scene.framesPerSecond, 30.0f);
    EXPECT_EQ(scene.lights[0]->color.x, 0.0f) << "a colour with a missing component changes nothing";
    EXPECT_TRUE(std::isinf(scene.lights[0]->intensity));
    // Worked: the line is cut to 255 characters, and "CameraName " uses 11 of them, so 244 n's
    // remain.
    EXPECT_EQ(scene.cameras[0]->name, std::string(255 - 11, 'n')) << "lines are cut at 255 characters";
}

} // namespace
} // namespace ostrel::test
