// ostrel-tool check, dump-scene and render, run as a demo maker would, on a small show written here.
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "tests/unit/plate_object.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "textures/image_decoder.h"
#include "textures/image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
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
    EXPECT_EQ(
        result.out.rfind("BAD.LWS: FAILED\nBAD.LWS:3: the object 'missing.lwo' is not in the datafile: the "
                         "scene does not load\nSHOW.LWS: ok",
                         0),
        0u)
        << result.out;
    EXPECT_NE(result.err.find("LWSLDR(LoadObjectLayer) - File \"missing.lwo\" not found"), std::string::npos)
        << result.err;
}

// Objects whose FORM size is too small for its own type (a writer that never filled it in): the
// scene that places one fails with the reader's reason, no remedy is offered, and check goes on.
TEST_F(ToolSceneTest, CheckFailsAScenePlacingAnObjectWithTooSmallAFormAndGoesOn) {
    std::vector<std::string> args{"check", show_.path().string()};
    for (std::uint8_t size = 0; size < 4; ++size) {
        const std::string n = std::to_string(size);
        show_.write("size" + n + ".lwo",
                    std::vector<std::uint8_t>{'F', 'O', 'R', 'M', 0, 0, 0, size, 'L', 'W', 'O', '2'});
        show_.write("SIZE" + n + ".LWS",
                    bytesOf("LWSC\r\n3\r\nLoadObjectLayer 1 Objects/size" + n + ".lwo\r\nAddCamera\r\n"));
        args.push_back("SIZE" + n + ".LWS");
    }
    args.push_back("SHOW.LWS");
    const test::RunResult result = run(args);
    EXPECT_EQ(result.exitCode, 1);
    std::string expected;
    for (int size = 0; size < 4; ++size) {
        const std::string n = std::to_string(size);
        expected += "SIZE" + n + ".LWS: FAILED\nSIZE" + n + ".LWS:3: 'size" + n +
                    ".lwo' is not an LWO2 object: the scene does not load\n";
    }
    EXPECT_EQ(result.out.rfind(expected + "SHOW.LWS: ok", 0), 0u) << result.out;
    EXPECT_NE(result.err.find("size0.lwo has a FORM size too small to hold its type"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("hint"), std::string::npos) << result.err;
}

// A quad object and a scene with LF line ends: check names fix as the remedy, and after fix the
// same content loads.
TEST_F(ToolSceneTest, CheckNamesFixAsTheRemedyAndFixedContentLoads) {
    LwoWriter quad;
    quad.layer(0).points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).polygons({{0, 1, 2, 3}});
    show_.write("quad.lwo", quad.finish());
    show_.write("QUAD.LWS", bytesOf("LWSC\r\n3\r\nLoadObjectLayer 1 Objects/quad.lwo\r\nAddCamera\r\n"));
    show_.write("LF.LWS", bytesOf("LWSC\n3\nLoadObjectLayer 1 ship.lwo\nAddCamera\n"));

    const test::RunResult before = run({"check", show_.path().string(), "QUAD.LWS", "LF.LWS"});
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_EQ(before.out.rfind("QUAD.LWS: FAILED\nLF.LWS: ok objects=0", 0), 0u) << before.out;
    EXPECT_NE(before.err.find("\nQUAD.LWS: hint: run 'ostrel-tool fix' on quad.lwo (1 polygon with more than "
                              "three corners)\n"),
              std::string::npos)
        << before.err;
    EXPECT_NE(
        before.err.find("\nLF.LWS: hint: run 'ostrel-tool fix' on LF.LWS (lines that do not end in CR LF)\n"),
        std::string::npos)
        << before.err;

    test::TempDir fixedShow;
    const test::RunResult fix =
        run({"fix", show_.path().string(), "-o", fixedShow.path().string(), "--force"});
    ASSERT_EQ(fix.exitCode, 0) << fix.err;
    const test::RunResult after = run({"check", fixedShow.path().string(), "QUAD.LWS", "LF.LWS"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(after.out,
              "QUAD.LWS: ok objects=1 vertices=4 triangles=2 surfaces=0 layers=0 cameras=1 lights=0 "
              "actors=0 caches=0\n"
              "LF.LWS: ok objects=1 vertices=3 triangles=1 surfaces=1 layers=1 cameras=1 lights=0 "
              "actors=0 caches=0\n");
    EXPECT_EQ(after.err.find("hint"), std::string::npos) << after.err;
}

TEST_F(ToolSceneTest, DumpSceneCarriesStateFromTimeToTime) {
    const test::RunResult result = run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", "0,15"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> times;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("at ")) {
            times.push_back(line);
            continue;
        }
        std::istringstream fields(line);
        rows.emplace_back(std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>());
    }
    EXPECT_EQ(times, (std::vector<std::string>{"at 0f = 0s = 0u", "at 15f = 0.5s = 15u"}));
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
    EXPECT_EQ(run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", "15m"}).exitCode, 2);
    EXPECT_EQ(run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", "1e308s"}).exitCode, 2);

    // The same two times in the other units give the same lines.
    for (const char* at : {"0s,0.5s", "0u,15u", "0f,15f"}) {
        const test::RunResult same = run({"dump-scene", show_.path().string(), "SHOW.LWS", "--at", at});
        EXPECT_EQ(same.out, result.out) << at;
    }
}

// An unlit red square, seen from both sides, 3 units wide, left of the camera's axis at z = 10.
std::vector<std::uint8_t> redSquareObject() {
    return test::plateObject({1, 0, 0}, {.left = -4, .right = -1, .bottom = -1, .top = 1, .z = 10});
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

// The red square and a green sprite of two frames right of the axis, triggered for good, under a
// half-opaque blue fade; a module actor whose file is missing.
void writeActorScene(test::TempDir& show) {
    show.write("square.lwo", redSquareObject());
    for (const auto& [name, colour] :
         {std::pair{"g.png", std::array<std::uint8_t, 4>{0, 255, 0, 255}},
          std::pair{"white.png", std::array<std::uint8_t, 4>{255, 255, 255, 255}}}) {
        RgbaPicture picture;
        picture.width = picture.height = 8;
        for (int i = 0; i < 64; ++i)
            picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(writeImageFile(picture, ImageFileType::Png, StoredPixels::Rgb24, png));
        show.write(name, png);
    }
    LwsWriter scene;
    scene.objectLayer(1, "square.lwo").shadowOptions(4);
    scene.nullObject("ACTBAMM g.png white.png 2 2.0")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {lws::Key{2.0f}})
        .channel(2, {lws::Key{10.0f}})
        .channel(8, {lws::Key{0.0f}});
    // After the sprite: the fade's square sits at half depth and would hide it.
    scene.nullObject("ACTFADE 0 0 255").motionHeader("ObjectMotion", 9).channel(0, {lws::Key{0.5f}});
    scene.nullObject("ACTMOD missing.it 0 0 0");
    scene.camera("Cam");
    show.write("ACTORS.LWS", scene.bytes());
}

TEST_F(ToolSceneTest, RenderDrawsASequenceInOneRunSoActorsKeepTheirState) {
    writeActorScene(show_);
    const std::string pattern = (scratch_.path() / "f%02d.png").string();
    const test::RunResult result = run(
        {"render", show_.path().string(), "ACTORS.LWS", "--at", "10.4,11.4,12.4,13.4,14.4", "-o", pattern});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 5) << result.out;
    // Two sprite frames, an empty one, the end of the run, a new run: drawn one by one, each of these
    // times would start a run of its own and show the sprite.
    const bool spriteShown[] = {true, true, false, false, true};
    for (int i = 0; i < 5; ++i) {
        const std::filesystem::path file = scratch_.path() / ("f0" + std::to_string(i) + ".png");
        const Rgb sprite = pixelOf(file, 436, 240);
        // Green half covered by the fade's blue, or the fade over black.
        const int green = spriteShown[i] ? 128 : 0;
        EXPECT_TRUE(sprite.r == 0 && std::abs(sprite.g - green) <= 1 && std::abs(sprite.b - 128) <= 1)
            << file << ": " << sprite.r << " " << sprite.g << " " << sprite.b;
        const Rgb square = pixelOf(file, 175, 240);
        EXPECT_TRUE(std::abs(square.r - 128) <= 1 && square.g == 0 && std::abs(square.b - 128) <= 1)
            << file << ": the square under the fade";
        const Rgb band = pixelOf(file, 175, 20);
        EXPECT_TRUE(band.r == 0 && band.g == 0 && band.b == 0) << file << ": the band";
    }

    struct BadCase {
        std::vector<std::string> extra;
        int exitCode;
    };
    const std::string out = (scratch_.path() / "g%d.png").string();
    const BadCase bad[] = {
        {{"--at", "1,2", "-o", (scratch_.path() / "plain.png").string()}, 2},
        {{"--at", "1,2", "-o", (scratch_.path() / "g%d%d.png").string()}, 2},
        {{"--at", "1,2", "-o", (scratch_.path() / "g%s.png").string()}, 2},
        {{"--at", "1,2", "-o", (scratch_.path() / "g%123d.png").string()}, 2},
        {{"--at", "1,,2", "-o", out}, 2},
        {{"--at", "1,nan", "-o", out}, 2},
        {{"--at", "1,1e300", "-o", out}, 2}, // a number, but no float's scene frame
        {{"--at", "1,2", "-o", (scratch_.path() / "%c").string()}, 2},
    };
    for (const BadCase& c : bad) {
        std::vector<std::string> args{"render", show_.path().string(), "ACTORS.LWS"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(run(args).exitCode, c.exitCode) << c.extra[1] << " " << c.extra[3];
    }
    EXPECT_EQ(run({"render", show_.path().string(), "ACTORS.LWS", "--at", "1,2", "-o",
                   (scratch_.path() / "%%f%02d.png").string()})
                  .exitCode,
              0);
    EXPECT_TRUE(std::filesystem::exists(scratch_.path() / "%f01.png"));
    EXPECT_EQ(run({"render", show_.path().string(), "ACTORS.LWS", "--at", "1,2,3", "-o", pattern}).exitCode,
              1)
        << "f00.png to f02.png exist";
    EXPECT_EQ(
        run({"render", show_.path().string(), "ACTORS.LWS", "--at", "1,2,3,4,5,6", "-o", pattern}).exitCode,
        1);
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "f05.png")) << "refused before drawing anything";
}

TEST_F(ToolSceneTest, CheckListsEveryActorWithItsPhaseAndWhetherItsParametersWereUsable) {
    writeActorScene(show_);
    const test::RunResult result = run({"check", show_.path().string(), "ACTORS.LWS", "--actors"});
    // The silent module fails the check, with the line that names it.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(
        result.out,
        "ACTORS.LWS: ok objects=4 vertices=4 triangles=2 surfaces=3 layers=4 cameras=1 lights=0 "
        "actors=3 caches=0\n"
        "ACTORS.LWS: actor ACTBAMM item=1 phase=post parsed=yes\n"
        "ACTORS.LWS: actor ACTFADE item=2 phase=post parsed=yes\n"
        "ACTORS.LWS: actor ACTMOD item=3 phase=pre parsed=no\n"
        "ACTORS.LWS:35: the ACTMOD module 'missing.it' is not in the datafile: the actor stays silent\n");
    EXPECT_NE(result.err.find("\"missing.it\" not found"), std::string::npos) << result.err;
    EXPECT_EQ(run({"check", show_.path().string(), "ACTORS.LWS", "--actor"}).exitCode, 2);
}

// A green square of edge 0.2 at the origin, and a scene of it alone that loops at frame 60.
void writeSwarmScene(test::TempDir& show) {
    show.write("dot.lwo",
               test::plateObject({0, 1, 0}, {.left = -0.1f, .right = 0.1f, .bottom = -0.1f, .top = 0.1f}));
    LwsWriter sub;
    sub.previewRange(0, 60);
    sub.objectLayer(1, "dot.lwo").shadowOptions(4);
    show.write("SUB.LWS", sub.bytes());
    // Four copies 10 units ahead of the first camera, scattered over 4 x 2 units; a switch to the
    // second camera, which looks elsewhere, after them; a picture-in-picture without its surface.
    LwsWriter scene;
    scene.nullObject("ACTSPS SUB.LWS 4 10 10000 4 2 0 50 50 50")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {lws::Key{0.0f}})
        .channel(2, {lws::Key{10.0f}});
    scene.nullObject("ACTCAM")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {lws::Key{0.0f}})
        .channel(6, {lws::Key{2.0f}});
    scene.nullObject("ACTPIP Nowhere 64");
    scene.camera("Cam");
    scene.camera("Away").motionHeader("CameraMotion", 6).channel(0, {lws::Key{500.0f}});
    show.write("SWARM.LWS", scene.bytes());
}

TEST_F(ToolSceneTest, RenderScattersASwarmFromTheRandomSequenceAndKeepsItsCameraEveryFrame) {
    writeSwarmScene(show_);
    const std::string pattern = (scratch_.path() / "s%d.png").string();
    const test::RunResult result =
        run({"render", show_.path().string(), "SWARM.LWS", "--at", "9,10,11", "-o", pattern});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The copies' offsets, from the sequence that starts at 1 with the tool: eight draws per copy,
    // the first two (modulo 255) placing it in the 4 x 2 box.
    std::uint32_t state = 1;
    const auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFFu;
    };
    const double halfHeight = 10.0 * std::tan(34.71 / 2.0 * 3.14159265358979 / 180.0); // at z = 10
    for (int copy = 0; copy < 4; ++copy) {
        const double x = (static_cast<float>(draw() % 255) / 255.0f - 0.5f) * 4.0f;
        const double y = (static_cast<float>(draw() % 255) / 255.0f - 0.5f) * 2.0f;
        for (int i = 0; i < 6; ++i)
            draw();
        // The 16:9 picture of 640 x 360 pixels starts at row 60.
        const auto px = static_cast<std::uint32_t>(320.0 + x / (halfHeight * 640.0 / 360.0) * 320.0);
        const auto py = static_cast<std::uint32_t>(240.0 - y / halfHeight * 180.0);
        for (int frame = 0; frame < 3; ++frame) {
            const Rgb seen = pixelOf(scratch_.path() / ("s" + std::to_string(frame) + ".png"), px, py);
            // Not yet at frame 9; at 10 and 11 through the first camera, as PLAY would set it again.
            const int green = frame == 0 ? 0 : 255;
            EXPECT_TRUE(seen.r == 0 && seen.g == green && seen.b == 0)
                << "copy " << copy << " frame " << frame << " at " << px << ", " << py << ": " << seen.r
                << " " << seen.g << " " << seen.b;
        }
    }
}

TEST_F(ToolSceneTest, CheckCountsASwarmsSubSceneApart) {
    writeSwarmScene(show_);
    const test::RunResult result = run({"check", show_.path().string(), "SWARM.LWS", "--actors"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        result.out,
        "SWARM.LWS: ok objects=3 vertices=0 triangles=0 surfaces=0 layers=0 cameras=2 lights=0 actors=3 "
        "caches=0\n"
        "SWARM.LWS: actor ACTSPS item=0 phase=post parsed=yes subscene objects=1 vertices=4 triangles=2 "
        "copies=4\n"
        "SWARM.LWS: actor ACTCAM item=1 phase=post parsed=yes\n"
        "SWARM.LWS: actor ACTPIP item=2 phase=pre parsed=no\n");
    EXPECT_NE(result.err.find("Surface \"Nowhere\" not found"), std::string::npos) << result.err;
}

} // namespace
} // namespace ostrel
