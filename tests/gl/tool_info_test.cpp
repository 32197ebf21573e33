// ostrel-tool info on an object, a scene, a module and an image written here, as members of a show
// folder, of a packed datafile and as files on disk: the printed facts are the ones the files were
// written with.
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "tests/unit/sound_fixtures.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "textures/image_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Layer 1 "hull": a triangle from (-1, 0, 0) to (2, 3, 0) with the textured surface "Paint" (its
// image named by a path, of which the engine looks up the file name alone); layer 2
// "gun": two triangles from (0, 0, 1) to (1, 1, 4), pivot (0.5, 0, 1), surface "Steel" without images.
std::vector<std::uint8_t> twoLayerObject() {
    lwo::SurfaceDesc paint;
    paint.name = "Paint";
    lwo::ImageBlockDesc block;
    block.clip = 1;
    block.axis = 1;
    paint.blocks.push_back(block);
    lwo::SurfaceDesc steel;
    steel.name = "Steel";
    LwoWriter writer;
    writer.tags({"Paint", "Steel"})
        .clip(1, "images/paint.png")
        .layer(0, "hull")
        .points({{-1, 0, 0}, {2, 0, 0}, {0, 3, 0}})
        .triangles({{0, 1, 2}})
        .polygonTags({{0, 0}})
        .layer(1, "gun", 0, {0.5f, 0, 1})
        .points({{0, 0, 1}, {1, 0, 1}, {0, 1, 4}, {1, 1, 4}})
        .triangles({{0, 1, 2}, {1, 3, 2}})
        .polygonTags({{0, 1}, {1, 1}})
        .surface(paint)
        .surface(steel);
    return writer.finish();
}

// A null, the hull parented to it, the gun parented to the hull with a pivot, a camera riding on the
// gun and a light; frames 5 to 90.
std::vector<std::uint8_t> parentChainScene() {
    LwsWriter scene;
    scene.previewRange(5, 90)
        .nullObject("Rig")
        .objectLayer(1, "Objects/tank.lwo")
        .parent(lws::ItemType::Object, 0)
        .objectLayer(2, "Objects/tank.lwo")
        .parent(lws::ItemType::Object, 1)
        .pivot({0.25f, 0.5f, 0.75f})
        .light("Sun", 1, {1, 1, 1}, 1.0f)
        .camera("Gunner")
        .parent(lws::ItemType::Object, 2);
    return scene.bytes();
}

class ToolInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        show_.write("tank.lwo", twoLayerObject());
        show_.write("TANK.LWS", parentChainScene());
        show_.write("tune.mod", test::writeMod(test::testSong(16)));
        // Order 0 jumps over order 1 to order 2, which plays pattern 1 again.
        test::ModSong jumping = test::testSong(16);
        jumping.orders = {0, 1, 1};
        test::ModCell& last = jumping.patterns[0][15 * 4 + 3];
        last.effect = 0x0B;
        last.param = 2;
        show_.write("jump.mod", test::writeMod(jumping));
        RgbaPicture picture;
        picture.width = 24;
        picture.height = 10;
        picture.rgba.assign(24 * 10 * 4, 200);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(writeImageFile(picture, ImageFileType::Png, StoredPixels::Rgb24, png));
        show_.write("paint.png", png);
        show_.write("notes.txt", std::string("nothing the engine reads\n"));
    }
    test::RunResult run(const std::vector<std::string>& args) {
        return test::runTool(OSTREL_TOOL_PATH, args, scratch_);
    }
    // Runs info and expects every line of wanted in its output, in that order.
    void expectLines(const std::vector<std::string>& args, const std::vector<std::string>& wanted) {
        const test::RunResult result = run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::size_t at = 0;
        for (const std::string& line : wanted) {
            const std::size_t found = result.out.find(line + "\n", at);
            ASSERT_NE(found, std::string::npos) << "missing: " << line << "\nin:\n" << result.out;
            at = found + line.size();
        }
    }

    test::TempDir show_;
    test::TempDir scratch_;
};

TEST_F(ToolInfoTest, ObjectGivesEachLayersCountsBoundsPivotAndTheSurfacesImages) {
    const std::vector<std::string> lines{
        "tank.lwo: object, 2 layers, 2 surfaces",
        "layer 1 \"hull\": points 3 polygons 1 bounds (-1 0 0) to (2 3 0) pivot (0 0 0)",
        "layer 2 \"gun\": points 4 polygons 2 bounds (0 0 1) to (1 1 4) pivot (0.5 0 1)",
        "surface \"Paint\": colour image \"paint.png\" projection planar axis Y",
        "surface \"Steel\": no image",
    };
    expectLines({"info", show_.path().string(), "tank.lwo"}, lines);
    // The same file alone on disk.
    expectLines({"info", show_.file("tank.lwo")}, lines);
}

TEST_F(ToolInfoTest, SceneGivesItemsWithParentsAndPivotsCamerasLightsAndTheFrameRange) {
    const std::vector<std::string> lines{
        "TANK.LWS: scene, frames 5 to 90 at 30 per second, 3 items, 1 cameras, 1 lights",
        "object 1 \"tank.lwo\" layer 1 parent null 0 \"Rig\" pivot (0 0 0)",
        "object 2 \"tank.lwo\" layer 2 parent object 1 \"tank.lwo\" layer 1 pivot (0.25 0.5 0.75)",
        "camera 0 \"Gunner\" parent object 2 \"tank.lwo\" layer 2",
        "light 0 \"Sun\" positional parent none",
    };
    const test::RunResult result = run({"info", show_.path().string(), "TANK.LWS"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const std::string& line : lines)
        EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << "missing: " << line << "\nin:\n"
                                                                   << result.out;
    EXPECT_NE(result.out.find("null 0 \"Rig\" parent none"), std::string::npos) << result.out;
    // Alone on disk, its objects come from its folder.
    EXPECT_EQ(run({"info", show_.file("TANK.LWS")}).out, result.out);
}

TEST_F(ToolInfoTest, ModuleGivesItsOrdersStartTimesInSecondsUnitsAndFrames) {
    // Speed 1 at 125 BPM: 50 rows a second; each pattern breaks after 16 rows, so order 1 starts at
    // 0.32 s = 9.7 units of 33 ms = 9.6 frames, and the song ends at 0.64 s.
    ASSERT_EQ(run({"pack", show_.path().string(), "-o", scratch_.file("SHOW.DAT")}).exitCode, 0);
    expectLines({"info", scratch_.file("SHOW.DAT"), "tune.mod"},
                {"speed 6 tempo 125 channels 4 orders 2 length 0.640s = 19.4u = 19.2f",
                 "order 0: pattern 0 rows 64 at 0.000s = 0.0u = 0.0f",
                 "order 1: pattern 1 rows 64 at 0.320s = 9.7u = 9.6f"});
}

TEST_F(ToolInfoTest, ModuleOrderThatPlayingFromTheStartNeverReachesIsSaidToBe) {
    expectLines({"info", show_.path().string(), "jump.mod"},
                {"order 0: pattern 0 rows 64 at 0.000s = 0.0u = 0.0f",
                 "order 1: pattern 1 rows 64 not reached from the start",
                 "order 2: pattern 1 rows 64 at 0.320s = 9.7u = 9.6f"});
}

TEST_F(ToolInfoTest, ImageGivesTypeAndSize) {
    expectLines({"info", show_.file("paint.png")}, {"paint.png: image PNG, 24x10, 24 bits per pixel"});
}

TEST_F(ToolInfoTest, RefusesWhatNoReaderTakesAndADatafileWithoutMember) {
    ASSERT_EQ(run({"pack", show_.path().string(), "-o", scratch_.file("SHOW.DAT")}).exitCode, 0);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"info", show_.file("notes.txt")}, "neither a LightWave object or scene"},
        {{"info", scratch_.file("SHOW.DAT")}, "is a datafile: name the member"},
        {{"info", show_.path().string(), "missing.lwo"}, "no loadable member missing.lwo"},
        {{"info", show_.path().string()}, "is a folder: name the file"},
    };
    for (const auto& c : cases) {
        const test::RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args.back();
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace ostrel
