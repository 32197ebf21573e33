/*
 * Tests loading an MDD point cache from a mounted data image and applying it to an object's render
 * vertices. The fixture always stores the MDD as wave.mdd beside an unrelated file and mounts the
 * image. It then sizes the object's vertices and attaches a PointCache that names the file to look
 * for, with start frame 100, and runs LoadMDD while it captures the debug log. Tests then call
 * applyPointCache at scene times and read renderVertices[0]. A failed load must drop the cache,
 * leave kDynamic clear and log exactly one line.
 */
#include "base/debug_log.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "scene/mdd_writer.h"
#include "scene/object.h"
#include "scene/point_cache_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One point moving along x: frame f puts it at x = 10 f.
Bytes movingPoint(std::size_t frames, float secondsPerFrame) {
    std::vector<std::vector<float>> positions;
    for (std::size_t f = 0; f < frames; ++f)
        positions.push_back({10.0f * static_cast<float>(f), 1.0f, 2.0f});
    return writeMdd(positions, secondsPerFrame);
}

class PointCacheTest : public ::testing::Test {
  protected:
    // vertices sets the object's size, 1 by default; renderVertices starts as a copy, so vertices
    // the cache does not reach keep their values. The capture is cleared once LoadMDD returns,
    // because its lambda holds this.
    bool load(const Bytes& mdd, std::string fileName = "wave.mdd", std::size_t vertices = 1) {
        std::vector<std::uint8_t> image;
        EXPECT_TRUE(tpf::writeImage({{"wave.mdd", mdd}, {"other.bin", Bytes(64, 7)}}, image));
        EXPECT_TRUE(vfs.MountImage(std::move(image)));
        object.vertices.assign(vertices, Vertex{});
        object.renderVertices = object.vertices;
        object.pointCache = std::make_unique<PointCache>();
        object.pointCache->fileName = std::move(fileName);
        object.pointCache->startFrame = 100;
        diagnostics.clear();
        DebugLog::instance().setCapture([this](std::string_view line) { diagnostics.emplace_back(line); });
        const bool loaded = LoadMDD(object, vfs);
        DebugLog::instance().setCapture(nullptr);
        return loaded;
    }
    VFS vfs;
    Object object;
    std::vector<std::string> diagnostics;
};

TEST_F(PointCacheTest, InterpolatesBetweenTheFramesAroundTheTime) {
    // 31 frames 1/30 s apart: each spans one scene frame, and the cache lasts 30, from frame 100
    // to 130.
    ASSERT_TRUE(load(movingPoint(31, 1.0f / 30.0f)));
    EXPECT_EQ(object.pointCache->frameLength, 1);
    EXPECT_EQ(object.pointCache->duration, 30);
    EXPECT_TRUE(object.flags & Object::kDynamic);
    struct Case {
        float t;
        float x;
    };
    const Case cases[] = {
        {115.25f, 152.5f}, // a quarter of the way from frame 15 to 16
        {107.0f, 70.0f},   // exactly on a frame
        {130.0f, 300.0f},  // exactly at the end: the last frame
        {100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        applyPointCache(object, c.t);
        EXPECT_FLOAT_EQ(object.renderVertices[0].x, c.x) << c.t;
        EXPECT_FLOAT_EQ(object.renderVertices[0].y, 1.0f);
    }
    // Past the end nothing is applied, so x stays at 0 from the t = 100 case, not at the last
    // frame's 300.
    applyPointCache(object, 131.0f);
    EXPECT_FLOAT_EQ(object.renderVertices[0].x, 0.0f) << "after the end the last applied positions stay";
    applyPointCache(object, 99.0f);
    EXPECT_FLOAT_EQ(object.renderVertices[0].x, 0.0f) << "before the start nothing moves";
    // Found by fuzzing: a time that is not a number passed both range checks and was converted to
    // a frame number, which is undefined.
    applyPointCache(object, std::nanf(""));
    EXPECT_FLOAT_EQ(object.renderVertices[0].x, 0.0f) << "a time that is not a number moves nothing";
}

TEST_F(PointCacheTest, FramesFifteenPerSecondSpanTwoSceneFrames) {
    // 1/15 s is two scene frames at 30 per second, so 3 frames last 4; t = 101 is halfway from
    // frame 0's x = 0 to frame 1's 10, giving 5.
    ASSERT_TRUE(load(movingPoint(3, 1.0f / 15.0f)));
    EXPECT_EQ(object.pointCache->frameLength, 2);
    EXPECT_EQ(object.pointCache->duration, 4);
    applyPointCache(object, 101.0f);
    EXPECT_FLOAT_EQ(object.renderVertices[0].x, 5.0f);
}

TEST_F(PointCacheTest, FewerPointsThanVerticesLeavesTheRestAlone) {
    // The file holds one point for 3 vertices; at t = 101 the point takes frame 1's x = 10 and
    // vertex 2 keeps its 42.
    ASSERT_TRUE(load(movingPoint(2, 1.0f / 30.0f), "wave.mdd", 3));
    object.renderVertices[2].x = 42.0f;
    applyPointCache(object, 101.0f);
    EXPECT_FLOAT_EQ(object.renderVertices[0].x, 10.0f);
    EXPECT_FLOAT_EQ(object.renderVertices[2].x, 42.0f);
}

TEST_F(PointCacheTest, UnusableCachesAreDroppedWithADiagnostic) {
    Bytes shortFile = movingPoint(4, 1.0f / 30.0f);
    shortFile.resize(shortFile.size() - 1);
    Bytes lying = movingPoint(2, 1.0f / 30.0f);
    lying[4] = 0x7F; // claims about two billion points
    Bytes hugeFrames = movingPoint(2, 1.0f / 30.0f);
    hugeFrames[0] = 0xFF;
    const struct {
        const char* what;
        Bytes mdd;
        std::string fileName;
    } cases[] = {
        {"missing file", movingPoint(3, 1.0f / 30.0f), "absent.mdd"},
        {"empty file name", movingPoint(3, 1.0f / 30.0f), ""},
        {"short file", shortFile, "wave.mdd"},
        {"point count past the file", lying, "wave.mdd"},
        {"frame count past the file", hugeFrames, "wave.mdd"},
        {"header only", Bytes(6, 0), "wave.mdd"},
        {"one frame", movingPoint(1, 1.0f / 30.0f), "wave.mdd"},
        {"frames closer than a scene frame", movingPoint(3, 1.0f / 60.0f), "wave.mdd"},
        {"NaN frame time", writeMdd({{0, 0, 0}, {1, 1, 1}}, std::numeric_limits<float>::quiet_NaN()),
         "wave.mdd"},
    };
    for (const auto& c : cases) {
        // flags is reset for each case, so the kDynamic check sees only this load.
        object.flags = 0;
        EXPECT_FALSE(load(c.mdd, c.fileName)) << c.what;
        EXPECT_EQ(object.pointCache, nullptr) << c.what;
        EXPECT_FALSE(object.flags & Object::kDynamic) << c.what;
        // Each failed load gives exactly one diagnostic line, starting with the loader's tag.
        ASSERT_EQ(diagnostics.size(), 1u) << c.what;
        EXPECT_EQ(diagnostics[0].rfind("[ 03 ] - VXMOBJ(LoadMDD) - Point cache", 0), 0u) << diagnostics[0];
        applyPointCache(object, 101.0f); // no cache: nothing happens
    }
}

} // namespace
} // namespace ostrel
