// ostrel-tool timeline and sheet on a two-scene show written here: the spans come where the script's
// run puts them, the SVG's boxes stand at those times, and the sheet's tiles show the scene their
// labels name.
#include "lightwave/lws_writer.h"
#include "tests/unit/plate_object.h"
#include "tests/unit/sound_fixtures.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/tool_runner.h"
#include "textures/image_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// The plate, unlit, filling the camera's view.
LwsWriter plateScene(const char* object) {
    LwsWriter scene;
    scene.objectLayer(1, std::string("Objects/") + object).shadowOptions(4);
    // A camera moves only with a position X channel.
    scene.camera("Camera")
        .motionHeader("CameraMotion", 6)
        .channel(0, {lws::Key{}})
        .channel(2, {lws::Key{-5.0f}});
    return scene;
}

// The green plate with a sound actor whose scale Y falls through -1 at scene frame 15: its trigger
// key fires the sample there.
Bytes greenWithTrigger() {
    LwsWriter scene = plateScene("green.lwo");
    const lws::Key start{0.0f, 0.0f, static_cast<std::int32_t>(lws::SpanType::Linear)};
    const lws::Key end{-2.0f, 1.0f, static_cast<std::int32_t>(lws::SpanType::Linear)};
    scene.nullObject("ACTSFX hit.wav")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {lws::Key{}})
        .channel(6, {lws::Key{1.0f}})
        .channel(7, {start, end});
    return scene.bytes();
}

// Red for 30 clock units, a WAIT of 500 ms holding it, then green from unit 60 to 90, its sample
// fired at unit 75; the music's two orders of 0.32 s each from the first frame. With the loading screen the
// show first fades its picture in and out, 150 units each.
void writeShow(const test::TempDir& show, bool loadingScreen) {
    show.write("red.lwo", test::plateObject({1, 0, 0}));
    show.write("green.lwo", test::plateObject({0, 1, 0}));
    show.write("RED.LWS", plateScene("red.lwo").bytes());
    show.write("GREEN.LWS", greenWithTrigger());
    show.write("hit.wav", test::constantWav(441, 1000));
    show.write("tune.mod", test::writeMod(test::testSong(16)));
    std::string script = "LOAD RED.LWS 0\r\nLOAD GREEN.LWS 1\r\nLOADMUSIC 0 tune.mod\r\n";
    if (loadingScreen) {
        show.write("mus_ostrelload.it", test::writeMod(test::testSong(64)));
        script = "LOADINGSTART\r\n" + script + "LOADINGEND\r\n";
    }
    script += "RESETTIMER\r\nPLAYMUSIC 0 0 0 0\r\nPLAY 0 0 0 30 1\r\nWAIT 500\r\nPLAY 1 60 0 30 1\r\n";
    show.write("SCRIPT.TSS", text(script));
}

struct Span {
    double from = 0.0;
    double to = 0.0;
    std::string what; // "play line 8 slot 0 RED.LWS", "order 1 pattern 1"
};

// The spans timeline prints, one a line: "FROM s TO s WHAT".
std::vector<Span> spansOf(const std::string& out) {
    std::vector<Span> spans;
    std::istringstream lines(out);
    std::string line;
    // A trigger is an instant: "AT s WHAT".
    const std::regex form(R"(^\s*([0-9.]+)s(?:\s+([0-9.]+)s)? (.*)$)");
    for (std::smatch match; std::getline(lines, line);)
        if (std::regex_match(line, match, form))
            spans.push_back({std::stod(match[1]),
                             match[2].matched ? std::stod(match[2]) : std::stod(match[1]),
                             std::regex_replace(match[3].str(), std::regex(" +"), " ")});
    return spans;
}

const Span* find(const std::vector<Span>& spans, const std::string& start) {
    for (const Span& span : spans)
        if (span.what.rfind(start, 0) == 0)
            return &span;
    return nullptr;
}

Bytes bytesOf(const std::string& path) {
    const std::string content = test::readText(path);
    return Bytes(content.begin(), content.end());
}

// A frame at 30 a second, and the half frame of rounding on each side.
constexpr double kFrame = 1.0 / 30.0 + 1e-3;

class ToolShowPicturesTest : public ::testing::Test {
  protected:
    test::RunResult run(const std::vector<std::string>& args) {
        return test::runTool(OSTREL_TOOL_PATH, args, scratch_);
    }

    test::TempDir show_;
    test::TempDir scratch_;
};

TEST_F(ToolShowPicturesTest, TimelineSpansComeWhereTheScriptsRunPutsThem) {
    writeShow(show_, true);
    const std::string svgPath = scratch_.file("timeline.svg");
    const test::RunResult result = run({"timeline", show_.path().string(), "-o", svgPath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Span> spans = spansOf(result.out);

    // The two fades: 150 units of 33 ms each, stepped one frame of 1/30 s at a time.
    const Span* loading = find(spans, "loading line 1");
    const Span* fadeOut = find(spans, "loading line 5");
    ASSERT_TRUE(loading && fadeOut) << result.out;
    EXPECT_NEAR(loading->from, 0.0, 1e-9);
    EXPECT_NEAR(loading->to, 4.95, kFrame);
    EXPECT_NEAR(fadeOut->to - fadeOut->from, 4.95, kFrame);
    const double zero = fadeOut->to; // where RESETTIMER puts clock unit 0

    const Span* red = find(spans, "play line 8 slot 0 RED.LWS");
    const Span* wait = find(spans, "wait line 9");
    const Span* before = find(spans, "before line 10");
    const Span* green = find(spans, "play line 10 slot 1 GREEN.LWS");
    ASSERT_TRUE(red && wait && before && green) << result.out;
    EXPECT_NEAR(red->from, zero, kFrame);
    EXPECT_NEAR(red->to, zero + 30 * 0.033, kFrame);
    EXPECT_NEAR(wait->to - wait->from, 0.5, kFrame);
    EXPECT_NEAR(before->to, green->from, 1e-9);
    EXPECT_NEAR(green->from, zero + 60 * 0.033, kFrame);
    EXPECT_NEAR(green->to, zero + 90 * 0.033, kFrame);

    // The music: both orders of the tune, the second 16 rows at 50 a second after the first; the
    // loading tune before them.
    const Span* second = nullptr;
    for (const Span& span : spans)
        if (span.what == "order 1 pattern 1" && span.from > zero)
            second = &span;
    ASSERT_NE(second, nullptr) << result.out;
    EXPECT_NEAR(second->from, zero + 0.32, 2 * kFrame);

    // The sound actor's trigger key, at scene frame 15 of the green window.
    const Span* trigger = nullptr;
    for (const Span& span : spans)
        if (span.what.rfind("sample slot 1 GREEN.LWS", 0) == 0)
            trigger = trigger == nullptr ? &span : nullptr;
    ASSERT_NE(trigger, nullptr) << "one trigger, in the green scene:\n" << result.out;
    EXPECT_NEAR(trigger->from, zero + 75 * 0.033, 2 * kFrame);

    // The SVG's boxes: each span at its times on one axis from x 72 to 1264.
    const std::string svg = test::readText(svgPath);
    const std::regex box(R"re(<rect class="(\w+)" x="([0-9.]+)" y="\d+" width="([0-9.]+)")re");
    std::map<std::string, std::vector<std::pair<double, double>>> boxes;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), box); it != std::sregex_iterator(); ++it)
        boxes[(*it)[1]].push_back({std::stod((*it)[2]), std::stod((*it)[3])});
    ASSERT_EQ(boxes["play"].size(), 2u) << svg;
    ASSERT_EQ(boxes["loading"].size(), 2u) << svg;
    ASSERT_EQ(boxes["wait"].size(), 1u) << svg;
    ASSERT_EQ(boxes["trigger"].size(), 1u) << svg;
    // The show ends with green's window, at the axis's right end. The printed times are rounded to
    // the millisecond, a tenth of a pixel at most here; a frame is 3 pixels.
    const double pixelsPerSecond = (1264.0 - 72.0) / green->to;
    EXPECT_NEAR(boxes["play"][1].first + boxes["play"][1].second, 1264.0, 0.02);
    EXPECT_NEAR(boxes["play"][0].first, 72.0 + red->from * pixelsPerSecond, 0.1);
    EXPECT_NEAR(boxes["play"][1].first, 72.0 + green->from * pixelsPerSecond, 0.1);
    EXPECT_NEAR(boxes["wait"][0].first, 72.0 + wait->from * pixelsPerSecond, 0.1);
    EXPECT_NEAR(boxes["trigger"][0].first, 72.0 + trigger->from * pixelsPerSecond, 0.1);
    EXPECT_NEAR(boxes["loading"][1].first, 72.0 + fadeOut->from * pixelsPerSecond, 0.1);

    // The PNG of the same timeline.
    const test::RunResult png = run({"timeline", show_.path().string(), "-o", scratch_.file("timeline.png")});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    EXPECT_EQ(png.out, result.out);
    Bitmap24 picture;
    ASSERT_TRUE(decodeImage(bytesOf(scratch_.file("timeline.png")), picture));
    EXPECT_EQ(picture.width, 1280u);
}

// The middle pixel of tile index on the sheet, and whether the label band under it holds any white.
struct TileLook {
    std::uint8_t r = 0, g = 0, b = 0;
    bool labelled = false;
};

TileLook lookAt(const Bitmap24& sheet, int index) {
    // Six tiles of 160 x 120 a row, 4 pixels apart and from the edges, a 16-pixel label band under each.
    const int x = 4 + index % 6 * 164;
    const int y = 4 + index / 6 * 140;
    const auto pixel = [&sheet](int px, int py) {
        return sheet.row(sheet.height - 1 - static_cast<std::uint32_t>(py)) + px * 3; // bottom-up BGR
    };
    TileLook look;
    const std::uint8_t* middle = pixel(x + 80, y + 60);
    look.b = middle[0];
    look.g = middle[1];
    look.r = middle[2];
    for (int py = y + 120; py < y + 136; ++py)
        for (int px = x; px < x + 160; ++px)
            look.labelled = look.labelled || (pixel(px, py)[0] == 255 && pixel(px, py)[1] == 255);
    return look;
}

TEST_F(ToolShowPicturesTest, SheetTilesShowTheScenesTheirLabelsName) {
    writeShow(show_, false);
    const std::string sheetPath = scratch_.file("sheet.png");
    const test::RunResult result = run({"sheet", show_.path().string(), "-o", sheetPath, "--every", "0.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Red to 0.99 s, held through the WAIT and the wait for green's window at 1.98 s, green to 2.97 s.
    const char* labels[] = {"0.00s RED.LWS", "0.50s RED.LWS",   "1.00s wait RED.LWS",
                            "1.50s RED.LWS", "2.00s GREEN.LWS", "2.50s GREEN.LWS"};
    std::string expected;
    for (std::size_t i = 0; i < std::size(labels); ++i)
        expected += "tile " + std::to_string(i) + ": " + labels[i] + "\n";
    EXPECT_EQ(result.out, expected + sheetPath + ": 6 tiles\n");

    Bitmap24 sheet;
    ASSERT_TRUE(decodeImage(bytesOf(sheetPath), sheet));
    EXPECT_EQ(sheet.width, 6u * 164u + 4u);
    EXPECT_EQ(sheet.height, 140u + 4u);
    for (int i = 0; i < 6; ++i) {
        const TileLook look = lookAt(sheet, i);
        const bool green = i >= 4;
        EXPECT_EQ(look.r, green ? 0 : 255) << labels[i];
        EXPECT_EQ(look.g, green ? 255 : 0) << labels[i];
        EXPECT_TRUE(look.labelled) << labels[i];
    }

    // --count spreads the tiles over the show: the middles of three stretches of its 90 frames.
    const test::RunResult counted =
        run({"sheet", show_.path().string(), "-o", scratch_.file("three.png"), "--count", "3"});
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    EXPECT_NE(counted.out.find("tile 0: 0.50s RED.LWS\n"), std::string::npos) << counted.out;
    EXPECT_NE(counted.out.find("tile 2: 2.50s GREEN.LWS\n"), std::string::npos) << counted.out;
    // Both ways at once is a usage error.
    EXPECT_EQ(
        run({"sheet", show_.path().string(), "-o", scratch_.file("both.png"), "--every", "1", "--count", "2"})
            .exitCode,
        2);
}

} // namespace
} // namespace ostrel
