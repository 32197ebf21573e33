// ostrel-tool check and dump-scene, run as a demo maker would, on a small show written here.
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace ostrel
