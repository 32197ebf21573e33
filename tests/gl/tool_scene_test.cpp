// ostrel-tool check, dump-scene and render, run as a demo maker would, on a small show written here.
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "textures/image_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// One triangle with surface "Hull", whose colour layer names an image the show does not hold.
std::vector<std::uint8_t> triangleObject() {
    lwo::SurfaceDesc hull;
    hull.name = "Hull";
    lwo::ImageBlockDesc block;
    block.clip = 1;
    hull.blocks.push_back(block);
    LwoWriter writer;
    writer.tags({"Hull"})
        .clip(1, "images/wood.png")
        .layer(0, "body")
        .points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .triangles({{0, 1, 2}})
        .polygonTags({{0, 0}})
        .surface(hull);
    return writer.finish();
}

// Position X runs from 1 at frame 0 to 3 at frame 30.
std::vector<lws::Key> rampKeys() {
    lws::Key first{1.0f, 0.0f, static_cast<std::int32_t>(lws::SpanType::Linear)};
    lws::Key second{3.0f, 1.0f, static_cast<std::int32_t>(lws::SpanType::Linear)};
    return {first, second};
}

class ToolSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        show_.write("ship.lwo", triangleObject());
        LwsWriter scene;
        scene.objectLayer(1, "Objects/ship.lwo").motionHeader("ObjectMotion", 9).channel(0, rampKeys());
        scene.light("Sun", 1, {1, 1, 1}, 1.0f).motionHeader("LightMotion", 9).channel(0, rampKeys());
        scene.camera("Cam")
            .motionHeader("CameraMotion", 6)
            .channel(0, {lws::Key{}})
            .channel(2, {lws::Key{-5.0f}});
        show_.write("SHOW.LWS", scene.bytes());
        LwsWriter noCamera;
        noCamera.objectLayer(1, "ship.lwo");
        show_.write("NOCAM.LWS", noCamera.bytes());
        show_.write("BAD.LWS", bytesOf("LWSC\r\n3\r\nLoadObjectLayer 1 missing.lwo\r\n"));
        show_.write("SCRIPT.TSS", bytesOf("LOAD SHOW.LWS 0\r\nLOAD NOCAM.LWS 1\r\n"));
    }
    test::RunResult run(const std::vector<std::string>& args) {
        return test::runTool(OSTREL_TOOL_PATH, args, scratch_);
    }

    test::TempDir show_;
    test::TempDir scratch_;
};

TEST_F(ToolSceneTest, CheckSummarisesEveryScriptSceneAndWarns) {
    const test::RunResult result = run({"check", show_.path().string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "SHOW.LWS: ok objects=1 vertices=3 triangles=1 surfaces=1 layers=1 cameras=1 lights=1 "
              "actors=0 caches=0\n"
              "NOCAM.LWS: ok objects=1 vertices=3 triangles=1 surfaces=1 layers=1 cameras=0 lights=0 "
              "actors=0 caches=0\n");
    EXPECT_NE(result.err.find("SHOW.LWS: warning: image \"wood.png\" is not in the datafile"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("NOCAM.LWS: warning: no camera"), std::string::npos) << result.err;
}

TEST_F(ToolSceneTest, CheckFailsAndShowsWhy) {
    const test::RunResult result = run({"check", show_.path().string(), "BAD.LWS", "SHOW.LWS"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out.rfind("BAD.LWS: FAILED\nSHOW.LWS: ok", 0), 0u) << result.out;
    EXPECT_NE(result.err.find("LWSLDR(LoadObjectLayer) - File \"missing.lwo\" not found"), std::string::npos)
        << result.err;
}

TEST_F(ToolSceneTest, DumpSceneCarriesStateFromTimeToTime) {
    const test::RunResult result = run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", "0,15"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        rows.emplace_back(std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>());
    }
    ASSERT_EQ(rows.size(), 6u) << result.out;
    const std::vector<std::string> kinds = {"object", "camera", "light", "object", "camera", "light"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 32u) << result.out; // kind number t= pos 3 rot 3 scale 3 matrix 16
        EXPECT_EQ(rows[i][0], kinds[i]);
        EXPECT_EQ(rows[i][3], "pos");
        EXPECT_EQ(rows[i][15], "matrix");
    }
    EXPECT_EQ(rows[0][2], "t=0");
    EXPECT_EQ(rows[0][4], "1"); // object x at frame 0
    EXPECT_EQ(rows[3][2], "t=15");
    EXPECT_EQ(rows[3][4], "2");  // halfway at frame 15
    EXPECT_EQ(rows[3][28], "2"); // world matrix translation x
    EXPECT_EQ(rows[4][6], "-5"); // the camera's z
    EXPECT_EQ(rows[5][4], "2");  // the light moves like the object
    EXPECT_EQ((std::vector<std::string>(rows[5].begin() + 8, rows[5].begin() + 11)),
              (std::vector<std::string>{"0", "0", "0"}))
        << "a light has no rotation";

    EXPECT_EQ(run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", "0", "--camera", "2"}).exitCode,
              1);
    EXPECT_EQ(run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", "x"}).exitCode, 2);
}

// An unlit red square, seen from both sides, 3 units wide, left of the camera's axis at z = 10.
std::vector<std::uint8_t> redSquareObject() {
    lwo::SurfaceDesc paint;
    paint.name = "Paint";
    paint.color = Vector3{1.0f, 0.0f, 0.0f};
    paint.values.push_back({"DIFF", 1.0f, 0});
    paint.sidedness = 3;
    LwoWriter writer;
    writer.tags({"Paint"})
        .layer(0, "square")
        .points({{-4, -1, 10}, {-1, -1, 10}, {-1, 1, 10}, {-4, 1, 10}})
        .triangles({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface(paint);
    return writer.finish();
}

struct Rgb {
    int r, g, b;
};

// The pixel at (x, y), counted from the top left, of a PNG file.
Rgb pixelOf(const std::filesystem::path& png, std::uint32_t x, std::uint32_t y) {
    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    Bitmap24 bitmap;
    if (!decodeImage(bytes, bitmap) || x >= bitmap.width || y >= bitmap.height)
        return {-1, -1, -1};
    const std::uint8_t* p = bitmap.row(bitmap.height - 1 - y) + std::size_t{x} * 3;
    return {p[2], p[1], p[0]};
}

TEST_F(ToolSceneTest, RenderDrawsAPlayFrameIntoAPng) {
    show_.write("square.lwo", redSquareObject());
    LwsWriter scene;
    scene.objectLayer(1, "square.lwo").shadowOptions(4);
    scene.camera("Cam");
    show_.write("SQUARE.LWS", scene.bytes());
    const std::filesystem::path out = scratch_.path() / "frame.png";

    const test::RunResult result =
        run({"render", show_.path().string(), "SQUARE.LWS", "--at", "0", "-o", out.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The square covers about 173 x 116 of 640 x 480 pixels.
    EXPECT_EQ(result.out, out.string() + ": 640x480, 6% of the frame drawn\n");
    // 640 x 480 with a 360-pixel picture between two 60-pixel bands; the square spans about
    // x 89 to 262 and y 182 to 298.
    const struct {
        std::uint32_t x, y;
        int r;
        const char* where;
    } probes[] = {{175, 240, 255, "inside the square"},
                  {480, 240, 0, "right of the axis"},
                  {175, 20, 0, "in the top band"},
                  {175, 470, 0, "in the bottom band"}};
    for (const auto& probe : probes) {
        const Rgb pixel = pixelOf(out, probe.x, probe.y);
        EXPECT_EQ(pixel.r, probe.r) << probe.where;
        EXPECT_EQ(pixel.g, 0) << probe.where;
        EXPECT_EQ(pixel.b, 0) << probe.where;
    }

    const std::filesystem::path small = scratch_.path() / "small.png";
    ASSERT_EQ(run({"render", show_.path().string(), "SQUARE.LWS", "--at", "0", "--size", "320x180", "-o",
                   small.string()})
                  .exitCode,
              0);
    EXPECT_EQ(pixelOf(small, 87, 90).r, 255) << "the square scales with the picture";
    EXPECT_EQ(pixelOf(small, 200, 90).r, 0) << "and the space right of it stays empty";

    EXPECT_EQ(run({"render", show_.path().string(), "SQUARE.LWS", "--at", "0", "-o", out.string()}).exitCode,
              1)
        << "an existing file is kept without --force";
    EXPECT_EQ(run({"render", show_.path().string(), "SQUARE.LWS", "--at", "0", "-o", out.string(), "--force"})
                  .exitCode,
              0);
    EXPECT_EQ(run({"render", show_.path().string(), "SQUARE.LWS", "--at", "0", "--camera", "2", "-o",
                   (scratch_.path() / "none.png").string()})
                  .exitCode,
              1);
    EXPECT_EQ(run({"render", show_.path().string(), "SQUARE.LWS", "--at", "0", "--size", "0x0", "-o",
                   (scratch_.path() / "none.png").string()})
                  .exitCode,
              2);
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "none.png"));
}

} // namespace
} // namespace ostrel
