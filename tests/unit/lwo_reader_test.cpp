/*
 * Builds LWO2 files in memory with LwoWriter, loads them through LwoReader::Load into a Scene, and
 * checks the objects, faces, surfaces and UVs that come out, or checks that the load is refused
 * with a logged diagnostic. The LwoLoad fixture supplies a scene, a log searched by logged() and
 * printed by logText(), and load(bytes, name). Without a name, the diagnostics call the file
 * obj.lwo. Tests that load several files in a loop build a fresh Scene and VfsFile for each one,
 * so no earlier load leaks into the next. The bad-input table runs as a parameterized suite, and
 * the last test cuts a complete file at every length.
 */
#include "tests/unit/lwo_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Bytes;
using test::LwoLoad;
using test::quadObject;

// The reader's closing line when any sub-reader fails; the tests check it alongside the specific
// diagnostic.
constexpr const char* kSubroutines =
    "LWOLDR(Load) - LWO wasn't successfully loaded due to error in subroutines";

// Overwrites bytes 4 to 7, the big-endian FORM size, and leaves every other byte as it was; e.g.
// 4000 = 0x0FA0 is written as 00 00 0F A0.
Bytes withFormSize(Bytes bytes, std::uint32_t size) {
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    return bytes;
}

using GeometryLoad = LwoLoad;

// A FORM with no chunks after its header loads, creates nothing and still logs the loading line.
TEST_F(GeometryLoad, EmptyFormLoadsAndCreatesNothing) {
    EXPECT_TRUE(load(LwoWriter().finish()));
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(scene.surfaceCount(), 0u);
    EXPECT_TRUE(logged("LWOLDR(Load) - Loading \"obj.lwo\"...")) << logText();
}

// quadObject is one layer of four points cut into the two triangles (0, 1, 2) and (0, 2, 3), both
// tagged Skin. The layer number 0 written in LAYR comes back as layer 1.
TEST_F(GeometryLoad, ReadsPointsTrianglesAndSurfaceAssignmentOfALayer) {
    LwoWriter w = quadObject();
    ASSERT_TRUE(load(w.finish(), "Models\\quad.lwo")) << logText();
    ASSERT_EQ(scene.objectCount(), 1u);
    const Object& object = *scene.objects[0];
    EXPECT_EQ(object.layer, 1u);
    EXPECT_EQ(object.layerName, "Quad");
    EXPECT_EQ(object.fileName, "Models\\quad.lwo");
    EXPECT_EQ(object.flags, 0u);
    ASSERT_EQ(object.vertexCount(), 4u);
    EXPECT_EQ(object.vertices[2].x, 1.0f);
    EXPECT_EQ(object.vertices[2].y, 1.0f);
    EXPECT_EQ(object.vertices[3].x, 0.0f);
    EXPECT_EQ(object.vertices[3].y, 1.0f);
    ASSERT_EQ(object.faceCount(), 2u);
    EXPECT_EQ(object.faces[1].index, (std::array<std::uint32_t, 3>{0, 2, 3}));
    ASSERT_EQ(scene.surfaceCount(), 2u);
    const Surface* skin = scene.surfaces[0].get();
    EXPECT_EQ(object.faces[0].surface, skin);
    EXPECT_EQ(object.faces[1].surface, skin);
    EXPECT_EQ(skin->name, "Skin");
    EXPECT_EQ(skin->tagIndex, 0u);
}

// Every tag yields a surface, but only a tag that some polygon uses gives it a name; the quad
// object's second tag is used by none.
TEST_F(GeometryLoad, ATagThatNoPolygonUsesYieldsASurfaceWithoutName) {
    ASSERT_TRUE(load(quadObject().finish())) << logText();
    ASSERT_EQ(scene.surfaceCount(), 2u);
    EXPECT_FALSE(scene.surfaces[1]->name.has_value());
}

// Only bit 0 of the layer flags sets kHidden: 0xFFFE has every other bit set and stays visible,
// and no other flag bit survives. The layer number 4 comes back as 5.
TEST_F(GeometryLoad, LayerFieldsAndOnlyFlagBitZeroHides) {
    const struct {
        std::uint16_t flags;
        bool hidden;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {0xFFFE, false}};
    for (const auto& c : cases) {
        Scene fresh;
        LwoWriter w;
        w.layer(4, "Named", c.flags, {1.5f, -2.0f, 3.0f});
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << c.flags;
        ASSERT_EQ(fresh.objectCount(), 1u);
        const Object& object = *fresh.objects[0];
        EXPECT_EQ((object.flags & Object::kHidden) != 0, c.hidden) << c.flags;
        EXPECT_EQ(object.flags & ~Object::kHidden, 0u) << c.flags;
        EXPECT_EQ(object.layer, 5u);
        EXPECT_EQ(object.pivot.x, 1.5f);
        EXPECT_EQ(object.pivot.y, -2.0f);
        EXPECT_EQ(object.pivot.z, 3.0f);
    }
}

// The second layer's polygon indices count within that layer's own four points, and surfaces are
// per tag index across the file, so both layers' tag 1 faces share surfaces[1].
TEST_F(GeometryLoad, TwoLayersMakeTwoObjectsSharingTheFileAndItsSurfaces) {
    LwoWriter w;
    w.tags({"A", "B"});
    w.layer(0, "first");
    w.points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    w.triangles({{0, 1, 2}});
    w.polygonTags({{0, 1}});
    w.layer(1, "second");
    w.points({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {6, 1, 0}});
    w.triangles({{3, 2, 1}, {0, 1, 2}});
    w.polygonTags({{1, 1}, {0, 0}});
    ASSERT_TRUE(load(w.finish(), "two.lwo")) << logText();
    ASSERT_EQ(scene.objectCount(), 2u);
    const Object& first = *scene.objects[0];
    const Object& second = *scene.objects[1];
    EXPECT_EQ(first.layer, 1u);
    EXPECT_EQ(second.layer, 2u);
    EXPECT_EQ(first.fileName, "two.lwo");
    EXPECT_EQ(second.fileName, "two.lwo");
    EXPECT_EQ(first.vertexCount(), 3u);
    EXPECT_EQ(second.vertexCount(), 4u);
    ASSERT_EQ(second.faceCount(), 2u);
    EXPECT_EQ(second.faces[0].index, (std::array<std::uint32_t, 3>{3, 2, 1}));
    EXPECT_EQ(scene.surfaceCount(), 2u);
    EXPECT_EQ(first.faces[0].surface, scene.surfaces[1].get());
    EXPECT_EQ(second.faces[1].surface, scene.surfaces[1].get());
    EXPECT_EQ(second.faces[0].surface, scene.surfaces[0].get());
}

// The reader moves from chunk to chunk by the declared size, so the parent field it does not read
// in LAYR, the bounding box and the unknown chunk all leave PNTS, POLS and PTAG where the writer
// put them.
TEST_F(GeometryLoad, UnknownChunksBboxAndUnreadChunkTailsDoNotShiftLaterChunks) {
    LwoWriter w;
    w.tags({"Skin"});
    w.beginChunk("LAYR").u2(0).u2(0).vec12({}).s0("L").u2(7).end(); // trailing parent field
    w.boundingBox({0, 0, 0}, {1, 1, 0});
    w.beginChunk("ZZZZ").u1(1).u1(2).u1(3).end(); // odd size: no pad byte follows
    w.points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    w.beginChunk("DESC").s0("something").end();
    w.triangles({{0, 1, 2}});
    w.polygonTags({{0, 0}});
    ASSERT_TRUE(load(w.finish())) << logText();
    ASSERT_EQ(scene.objectCount(), 1u);
    EXPECT_EQ(scene.objects[0]->vertexCount(), 3u);
    ASSERT_EQ(scene.objects[0]->faceCount(), 1u);
    EXPECT_EQ(scene.objects[0]->faces[0].surface, scene.surfaces[0].get());
}

// 0xFC03 keeps the six high bits as flags and the low ten as the corner count, 3, so the polygon
// loads as a triangle.
TEST_F(GeometryLoad, PolygonFlagBitsAreIgnored) {
    LwoWriter w = quadObject();
    w.beginChunk("POLS").id4("FACE").u2(0xFC03).vx(0).vx(1).vx(3).end();
    ASSERT_TRUE(load(w.finish())) << logText();
    ASSERT_EQ(scene.objects[0]->faceCount(), 1u);
    EXPECT_EQ(scene.objects[0]->faces[0].index, (std::array<std::uint32_t, 3>{0, 1, 3}));
}

// A quad, a line, good triangles followed by a quad, and a single point all fail with the same
// message, including the cases with fewer than three corners.
TEST_F(GeometryLoad, AnyPolygonThatIsNotATriangleFailsTheLoad) {
    const std::vector<std::vector<std::vector<std::uint32_t>>> cases = {
        {{0, 1, 2, 3}},
        {{0, 1}},
        {{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}},
        {{0}},
    };
    for (const auto& polygons : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        w.polygons(polygons);
        VfsFile file = test::vfsFile(w.finish());
        EXPECT_FALSE(LwoReader::Load(&file, &fresh));
        EXPECT_TRUE(
            logged("LWOLDR(ReadPOLS) - File obj.lwo contains polygons with more than three vertices!"))
            << logText();
        EXPECT_TRUE(logged(kSubroutines));
    }
}

// A VMAP read before the polygons fills both the vertices and each face's layer1Uv; one read after
// them reaches the vertices only. layer1Uv holds the three u values and then the three v values of
// the face's corners: face (1, 3, 2) gives {0.3, 0, 0.5, 0.4, 0, 0.6}, with 0 for vertex 3, which
// no entry covers.
TEST_F(GeometryLoad, VertexMapBeforePolygonsReachesFacesAfterThemOnlyPoints) {
    for (bool mapFirst : {true, false}) {
        Scene fresh;
        LwoWriter w;
        w.tags({"Skin"});
        w.layer(0);
        w.points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        const std::vector<lwo::VertexUv> uvs = {{0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}, {2, 0.5f, 0.6f}};
        if (mapFirst)
            w.uvMap("UV", uvs);
        w.triangles({{0, 1, 2}, {1, 3, 2}});
        if (!mapFirst)
            w.uvMap("UV", uvs);
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        const Object& object = *fresh.objects[0];
        EXPECT_EQ(object.vertices[1].u, 0.3f);
        EXPECT_EQ(object.vertices[1].v, 0.4f);
        // No map covers vertex 3.
        EXPECT_EQ(object.vertices[3].u, 0.0f);
        EXPECT_EQ(object.vertices[3].v, 0.0f);
        const std::array<float, 6> expected =
            mapFirst ? std::array<float, 6>{0.3f, 0.0f, 0.5f, 0.4f, 0.0f, 0.6f} : std::array<float, 6>{};
        EXPECT_EQ(object.faces[1].layer1Uv, expected) << "map first: " << mapFirst;
        EXPECT_EQ(object.flags & Object::kFaceUvs, 0u);
    }
}

// Each face-map entry is (point, polygon, u, v). The entry (2, 1) finds point 2 at corner 1 of
// face 1 and writes u to slot 1 and v to slot 4. The entry (1, 1) names a point that face 1 lacks,
// so nothing changes.
TEST_F(GeometryLoad, FaceMapSetsTheMatchingCornerAndIgnoresNonCorners) {
    LwoWriter w = quadObject();
    w.faceUvMap("UV", {{2, 1, 0.25f, 0.75f}, {1, 1, 9.0f, 9.0f}});
    ASSERT_TRUE(load(w.finish())) << logText();
    const Object& object = *scene.objects[0];
    EXPECT_NE(object.flags & Object::kFaceUvs, 0u);
    // Face 1 is (0, 2, 3): vertex 2 is its second corner; vertex 1 is none of its corners.
    EXPECT_EQ(object.faces[1].layer1Uv, (std::array<float, 6>{0.0f, 0.25f, 0.0f, 0.0f, 0.75f, 0.0f}));
    EXPECT_EQ(object.faces[0].layer1Uv, (std::array<float, 6>{}));
}

// Only dimension 2 is accepted: a VMAP of dimension 1 or 3 and a VMAD of dimension 3 each fail the
// load with their chunk's message.
TEST_F(GeometryLoad, MapsOfOtherDimensionsFailTheLoad) {
    const struct {
        const char* chunk;
        std::uint16_t dimension;
        const char* diagnostic;
    } cases[] = {
        {"VMAP", 1,
         "LWOLDR(ReadVMAP) - Loader encountered invalid vertex map \"Weight\" in obj.lwo. The coordinate "
         "dimension "
         "is not 2(UV)!"},
        {"VMAP", 3,
         "LWOLDR(ReadVMAP) - Loader encountered invalid vertex map \"Weight\" in obj.lwo. The coordinate "
         "dimension "
         "is not 2(UV)!"},
        {"VMAD", 3,
         "LWOLDR(ReadVMAD) - Loader encountered invalid face based UV vertex map \"Weight\" in obj.lwo. The "
         "coordinate dimension is not 2(UV)!"},
    };
    for (const auto& c : cases) {
        Scene fresh;
        log.clear();
        LwoWriter w = quadObject();
        w.beginChunk(c.chunk).id4("WGHT").u2(c.dimension).s0("Weight").end();
        VfsFile file = test::vfsFile(w.finish());
        EXPECT_FALSE(LwoReader::Load(&file, &fresh)) << c.chunk << c.dimension;
        EXPECT_TRUE(logged(c.diagnostic)) << logText();
    }
}

TEST_F(GeometryLoad, OnlySurfaceTagChunksAssignSurfacesWhereverTheyStand) {
    // Part and smoothing-group tags carry indices into other lists; out of range for the tags
    // here, they would fail the load if they were read as surfaces.
    for (bool surfaceFirst : {true, false}) {
        Scene fresh;
        log.clear();
        LwoWriter w;
        w.tags({"Skin", "Bone"});
        w.layer(0);
        w.points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        w.triangles({{0, 1, 2}});
        if (surfaceFirst)
            w.polygonTags({{0, 1}});
        // Tag index 7 lies past the two tags, so reading PART as surfaces would fail the load.
        w.polygonTags({{0, 7}}, "PART");
        w.polygonTags({{0, 0}}, "SMGP");
        w.polygonTags({{0, 0}}, "COLR");
        if (!surfaceFirst)
            w.polygonTags({{0, 1}});
        VfsFile file = test::vfsFile(w.finish());
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
        EXPECT_EQ(fresh.objects[0]->faces[0].surface, fresh.surfaces[1].get()) << surfaceFirst;
        EXPECT_EQ(fresh.surfaces[1]->name, "Bone");
        EXPECT_EQ(fresh.surfaces[1]->tagIndex, 1u);
        EXPECT_FALSE(fresh.surfaces[0]->name.has_value());
    }
}

// The quad object already tags both faces with 0; this second PTAG moves face 0 to tag 1, which
// also names that surface.
TEST_F(GeometryLoad, ALaterAssignmentOfTheSameFaceWins) {
    LwoWriter w = quadObject();
    w.polygonTags({{0, 1}});
    ASSERT_TRUE(load(w.finish())) << logText();
    EXPECT_EQ(scene.objects[0]->faces[0].surface, scene.surfaces[1].get());
    EXPECT_EQ(scene.objects[0]->faces[1].surface, scene.surfaces[0].get());
    EXPECT_EQ(scene.surfaces[1]->name, "Spare");
}

// With 0xFF03 points, the last two indices (0xFF01 and 0xFF02) are too large for the two-byte
// index form, so they are written as four bytes, whose first byte is 0xFF.
TEST_F(GeometryLoad, IndicesInTheFourByteFormReachFarPoints) {
    constexpr std::uint32_t kPoints = 0xFF00 + 3;
    std::vector<Vector3> points(kPoints);
    points[kPoints - 1] = {7.0f, 8.0f, 9.0f};
    LwoWriter w;
    w.tags({"Skin"});
    w.layer(0);
    w.points(points);
    w.triangles({{0, kPoints - 2, kPoints - 1}, {kPoints - 1, 1, 2}});
    w.polygonTags({{1, 0}});
    w.uvMap("UV", {{kPoints - 1, 0.5f, 0.25f}});
    ASSERT_TRUE(load(w.finish())) << logText();
    const Object& object = *scene.objects[0];
    ASSERT_EQ(object.vertexCount(), kPoints);
    EXPECT_EQ(object.faces[0].index, (std::array<std::uint32_t, 3>{0, kPoints - 2, kPoints - 1}));
    EXPECT_EQ(object.faces[1].surface, scene.surfaces[0].get());
    EXPECT_EQ(object.vertices[kPoints - 1].u, 0.5f);
    EXPECT_EQ(object.vertices[kPoints - 1].z, 9.0f);
}

// Five floats make 20 bytes, which is one 12-byte point with 8 bytes left over; the reader keeps
// that one point and ignores the remainder.
TEST_F(GeometryLoad, PointsDerivedFromChunkSizeIgnoringARemainder) {
    LwoWriter w;
    w.layer(0);
    w.beginChunk("PNTS").f4(1).f4(2).f4(3).f4(4).f4(5).end();
    ASSERT_TRUE(load(w.finish())) << logText();
    ASSERT_EQ(scene.objects[0]->vertexCount(), 1u);
    EXPECT_EQ(scene.objects[0]->vertices[0].z, 3.0f);
}

// Each refusal comes before any reading: no object is created and the loading line is never
// logged.
TEST_F(GeometryLoad, MissingFileOrSceneIsRefusedBeforeReading) {
    VfsFile unloaded = test::vfsFile(quadObject().finish());
    unloaded.loaded = false;
    VfsFile good = test::vfsFile(quadObject().finish());
    EXPECT_FALSE(LwoReader::Load(nullptr, &scene));
    EXPECT_FALSE(LwoReader::Load(&unloaded, &scene));
    EXPECT_TRUE(logged("LWOLDR(Load) - File doesn't exist or software error!"));
    EXPECT_FALSE(LwoReader::Load(&good, nullptr));
    EXPECT_TRUE(logged("LWOLDR(Load) - Scene not allocated, possibly caused by software error"));
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_FALSE(logged("Loading"));
}

// Input the format leaves undefined, and plain damage: each is refused with a diagnostic, and
// nothing reads outside the file (the sanitizer build checks that).
struct BadInput {
    // Also turned into the test's name by the generator passed to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Built when the test runs, not when the table is initialized.
    std::function<Bytes()> bytes;
    // A piece of the expected log text; some entries match only the end of a message.
    const char* diagnostic;
};

// The characters of a literal, embedded zero bytes included, without its terminator.
template <std::size_t N> Bytes lengthOnly(const char (&text)[N]) {
    return Bytes(text, text + N - 1);
}

// The TAGS data is the four letters of "Skin" with no zero byte after them, so the string runs to
// the end of the chunk.
Bytes unterminatedTags() {
    LwoWriter w;
    w.beginChunk("TAGS").raw(lengthOnly("Skin")).end();
    return w.finish();
}

// A single tag of the given length; 255 characters load and 256 are refused.
Bytes tagOfLength(std::size_t length) {
    LwoWriter w;
    w.tags({std::string(length, 'x')});
    return w.finish();
}

const BadInput kBadInputs[] = {
    {"not a FORM", [] { return lengthOnly("RIFF\0\0\0\4LWO2"); },
     "LWOLDR(Load) - File obj.lwo is no valid Lightwave Object(LWO)!"},
    {"shorter than an ID", [] { return lengthOnly("FO"); },
     "LWOLDR(Load) - File obj.lwo is no valid Lightwave Object(LWO)!"},
    {"other form type", [] { return withFormSize(lengthOnly("FORM....LWOB"), 4); },
     "LWOLDR(Load) - Version of file obj.lwo is not supported by this loader!"},
    {"header cut", [] { return lengthOnly("FORM\0\0\0\4LW"); }, "ends inside its FORM header"},
    {"FORM size past the data", [] { return withFormSize(quadObject().finish(), 4000); },
     "has a FORM size beyond the end of the file"},
    // A writer that never filled in the size; the type alone needs 4.
    {"FORM size 0", [] { return lengthOnly("FORM\0\0\0\0LWO2"); },
     "has a FORM size too small to hold its type"},
    {"FORM size 3", [] { return withFormSize(quadObject().finish(), 3); },
     "has a FORM size too small to hold its type"},
    {"chunk size past the FORM",
     [] { return LwoWriter().beginChunk("TAGS").s0("Skin").end().u4(0x50544147).u4(100).finish(); },
     "Chunk PTAG in obj.lwo runs past the end of the FORM!"},
    {"chunk header cut", [] { return LwoWriter().tags({"A"}).u1(1).u1(2).u1(3).finish(); },
     "ends inside a chunk header"},
    {"points before any layer",
     [] {
         // PNTS with no LAYR before it, so there is no layer to hold the points.
         return LwoWriter().points({{0, 0, 0}}).finish();
     },
     "LWOLDR(ReadPNTS) - File obj.lwo has geometry before its first layer (LAYR)!"},
    {"polygons before any layer",
     [] {
         return LwoWriter().triangles({{0, 0, 0}}).finish();
     },
     "LWOLDR(ReadPOLS) - File obj.lwo has geometry before its first layer (LAYR)!"},
    {"tags of polygons before any layer",
     [] {
         return LwoWriter().tags({"A"}).polygonTags({{0, 0}}).finish();
     },
     "LWOLDR(ReadPTAG) - File obj.lwo has geometry before its first layer (LAYR)!"},
    {"vertex map before any layer", [] { return LwoWriter().uvMap("UV", {}).finish(); },
     "LWOLDR(ReadVMAP) - File obj.lwo has geometry before its first layer (LAYR)!"},
    {"face map before any layer", [] { return LwoWriter().faceUvMap("UV", {}).finish(); },
     "LWOLDR(ReadVMAD) - File obj.lwo has geometry before its first layer (LAYR)!"},
    {"corner beyond the points",
     [] {
         // Index 4 in a layer of four points, where the valid indices are 0 to 3.
         return quadObject().triangles({{0, 1, 4}}).finish();
     },
     "LWOLDR(ReadPOLS) - File obj.lwo has a polygon corner beyond its points!"},
    {"corner of a polygon cut",
     [] { return quadObject().beginChunk("POLS").id4("FACE").u2(3).vx(0).vx(1).finish(); },
     "LWOLDR(ReadPOLS) - File obj.lwo: data of POLS ends before its last value!"},
    {"points shrunk under polygons",
     [] {
         // A second PNTS of one point would replace the four points that the quad's triangles
         // still use.
         return quadObject().points({{0, 0, 0}}).finish();
     },
     "LWOLDR(ReadPNTS) - File obj.lwo replaces points that earlier polygons still use!"},
    {"surface tag of a missing polygon",
     [] {
         return quadObject().polygonTags({{2, 0}}).finish();
     },
     "LWOLDR(ReadPTAG) - File obj.lwo assigns a surface to a polygon that does not exist!"},
    {"tag index beyond the tags",
     [] {
         // The quad object has two tags, 0 and 1, so index 2 is out of range.
         return quadObject().polygonTags({{0, 2}}).finish();
     },
     "LWOLDR(ReadPTAG) - File obj.lwo assigns a tag that its TAGS chunks do not hold!"},
    {"surface tag pair cut", [] { return quadObject().beginChunk("PTAG").id4("SURF").vx(0).u1(0).finish(); },
     "LWOLDR(ReadPTAG) - File obj.lwo: data of PTAG ends before its last value!"},
    {"vertex map of a missing point",
     [] {
         return quadObject().uvMap("UV", {{4, 0, 0}}).finish();
     },
     "LWOLDR(ReadVMAP) - File obj.lwo maps a point that does not exist!"},
    {"vertex map entry cut",
     [] { return quadObject().beginChunk("VMAP").id4("TXUV").u2(2).s0("UV").vx(0).f4(1).finish(); },
     "LWOLDR(ReadVMAP) - File obj.lwo: data of VMAP ends before its last value!"},
    {"face map of a missing point",
     [] {
         return quadObject().faceUvMap("UV", {{4, 0, 0, 0}}).finish();
     },
     "LWOLDR(ReadVMAD) - File obj.lwo maps a point that does not exist!"},
    {"face map of a missing polygon",
     [] {
         return quadObject().faceUvMap("UV", {{0, 2, 0, 0}}).finish();
     },
     "LWOLDR(ReadVMAD) - File obj.lwo maps a polygon that does not exist!"},
    {"layer cut", [] { return LwoWriter().beginChunk("LAYR").u2(0).u2(0).f4(0).finish(); },
     "LWOLDR(ReadLAYR) - File obj.lwo: data of LAYR ends before its last value!"},
    {"tag without terminator", unterminatedTags,
     "LWOLDR(ReadTAGS) - File obj.lwo holds a string without terminator or longer than 255 characters!"},
    {"tag of 256 characters", [] { return tagOfLength(256); },
     "LWOLDR(ReadTAGS) - File obj.lwo holds a string without terminator or longer than 255 characters!"},
    {"layer name without terminator",
     [] { return LwoWriter().beginChunk("LAYR").u2(0).u2(0).vec12({}).raw(lengthOnly("abc")).finish(); },
     "LWOLDR(ReadLAYR) - File obj.lwo holds a string without terminator or longer than 255 characters!"},
    {"map name without terminator",
     [] { return quadObject().beginChunk("VMAP").id4("TXUV").u2(2).raw(lengthOnly("UV")).finish(); },
     "LWOLDR(ReadVMAP) - File obj.lwo holds a string without terminator or longer than 255 characters!"},
};

// Found by fuzzing: the refused PNTS used to replace the points first, so the object left in the
// scene had triangles pointing past its points. A refused layer must stay safe to prepare.
TEST_F(LwoLoad, RefusedPointsLeaveTheLayersPointsAndPolygonsMatching) {
    // The refused PNTS still leaves the layer's object in the scene, with its four points and its
    // triangles unchanged.
    EXPECT_FALSE(load(quadObject().points({{0, 0, 0}}).finish()));
    ASSERT_EQ(scene.objectCount(), 1u);
    const Object& object = *scene.objects[0];
    EXPECT_EQ(object.vertexCount(), 4u);
    for (const Face& face : object.faces)
        for (std::uint32_t index : face.index)
            EXPECT_LT(index, object.vertexCount());
}

// Runs each kBadInputs entry against the LwoLoad fixture.
class BadInputLoad : public LwoLoad, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputLoad, IsRefusedWithADiagnostic) {
    EXPECT_FALSE(load(GetParam().bytes()));
    EXPECT_TRUE(logged(GetParam().diagnostic)) << logText();
}

// Turns each case name into a test name by replacing every character that is not a letter or digit
// with an underscore; e.g. "not a FORM" becomes not_a_FORM.
INSTANTIATE_TEST_SUITE_P(Lwo, BadInputLoad, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// 255 is the longest tag accepted, one less than the 256 refused in the table.
TEST_F(GeometryLoad, ATagOf255CharactersIsAccepted) {
    ASSERT_TRUE(load(tagOfLength(255))) << logText();
    EXPECT_EQ(scene.surfaceCount(), 1u);
}

// Offsets at which a chunk of a well-formed file ends: cut there (with a matching FORM size), the
// rest is a complete file.
std::vector<std::size_t> chunkEnds(const Bytes& file) {
    // Starting after the 12-byte FORM header, each chunk's end is its start plus 8 header bytes
    // plus its declared size. No pad byte is added, so this walk fits files whose chunk sizes are
    // even.
    std::vector<std::size_t> ends;
    // Stops once fewer than 8 bytes remain, so a partial header past the last chunk is never read.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::size_t size = (std::size_t{file[at + 4]} << 24) | (std::size_t{file[at + 5]} << 16) |
                                 (std::size_t{file[at + 6]} << 8) | file[at + 7];
        at += 8 + size;
        ends.push_back(at);
    }
    return ends;
}

// A complete file cut anywhere: with its FORM size as written every cut is refused; with the FORM
// size shrunk to what is left, every cut inside a chunk is refused and every cut between chunks
// loads. None reads outside the bytes.
TEST_F(GeometryLoad, EveryTruncationInsideAChunkIsRefused) {
    // Ten chunks, covering points, polygons, both kinds of map, a clip, an envelope and a surface
    // with a block, so that cuts fall inside each kind of chunk.
    LwoWriter w = quadObject();
    w.uvMap("UV", {{0, 0.1f, 0.2f}, {1, 0.3f, 0.4f}});
    w.faceUvMap("UV", {{0, 0, 0.5f, 0.5f}});
    w.clip(1, "a.png");
    w.envelope({1, {{0, 1, lwo::Span::Hermite, 0.5f, 0.5f}, {1, 2}}, {{2, 1, 0, 1}}});
    lwo::SurfaceDesc skin;
    skin.name = "Skin";
    skin.color = Vector3{1, 0, 0};
    skin.values = {{"DIFF", 0.5f, 1}};
    skin.blocks.emplace_back().clip = 1;
    w.surface(skin);
    const Bytes full = w.finish();
    ASSERT_TRUE(load(full)) << logText();
    const std::vector<std::size_t> ends = chunkEnds(full);
    ASSERT_EQ(ends.size(), 10u);
    ASSERT_EQ(ends.back(), full.size());
    // Every length from 0 up to one byte short of the whole file.
    for (std::size_t length = 0; length < full.size(); ++length) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        // With the FORM size still counting the whole file, every shorter file is refused.
        EXPECT_FALSE(load(cut)) << length;
        // Below 12 bytes there is no complete FORM header whose size could be rewritten.
        if (length < 12)
            continue;
        // Length 12 leaves the header alone, an empty FORM that loads as in the first test. The
        // FORM size length - 8 counts exactly the bytes that remain, e.g. 4 for the type alone.
        const bool atChunkEnd = length == 12 || std::find(ends.begin(), ends.end(), length) != ends.end();
        EXPECT_EQ(load(withFormSize(cut, static_cast<std::uint32_t>(length - 8))), atChunkEnd) << length;
    }
}

} // namespace
} // namespace ostrel
