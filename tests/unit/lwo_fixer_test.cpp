// The object fixer: objects as other tools write them (n-gons, degenerate polygons, weight and colour
// maps, odd sizes) become objects the reader loads with the same surfaces and texture coordinates.
#include "datafile/byte_cursor.h"
#include "lightwave/lwo_fixer.h"
#include "lightwave/lwo_format.h"
#include "tests/unit/lwo_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Bytes;
using test::LwoLoad;

// The chunks of a FORM as the reader walks them (no pad bytes), for looking at what the fixer wrote.
std::vector<std::pair<std::string, Bytes>> chunksOf(const Bytes& form) {
    std::vector<std::pair<std::string, Bytes>> chunks;
    ByteCursor in(form);
    in.skip(12);
    while (in.remaining() >= 8) {
        const std::uint32_t id = in.u32be();
        const std::uint32_t size = in.u32be();
        const auto data = in.bytes(size);
        chunks.emplace_back(lwo::id4Text(id), Bytes(data.begin(), data.end()));
    }
    return chunks;
}

std::uint32_t vx(ByteCursor& in) {
    const std::uint16_t first = in.u16be();
    return (first >> 8) != 0xFF ? first : (static_cast<std::uint32_t>(first & 0xFF) << 16) | in.u16be();
}

// PTAG entries as (polygon, tag) pairs.
std::vector<std::pair<std::uint32_t, std::uint16_t>> tagEntries(const Bytes& chunk) {
    std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
    ByteCursor in(chunk);
    in.skip(4);
    while (!in.atEnd()) {
        const std::uint32_t polygon = vx(in);
        entries.emplace_back(polygon, in.u16be());
    }
    return entries;
}

Bytes fixed(const Bytes& in, lwo::FixReport* report = nullptr) {
    Bytes out;
    const lwo::FixReport result = lwo::fixObject(in, out);
    EXPECT_TRUE(result.isLwo2);
    EXPECT_EQ(result.fault, "");
    if (report != nullptr)
        *report = result;
    return out;
}

using ObjectFix = LwoLoad;

// Polygon 0 is a quad (two triangles), polygon 1 a two-point line (dropped), polygon 2 a triangle.
TEST_F(ObjectFix, TagsAndFaceBoundUvsFollowTheirPolygonsToTheTriangles) {
    LwoWriter w;
    w.tags({"Skin", "Metal", "Arm"});
    w.layer(0, "Body");
    w.points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}});
    w.beginChunk("POLS").id4("FACE");
    w.u2(0x0400 | 4).vx(0).vx(1).vx(2).vx(3); // a flag bit above the corner count
    w.u2(2).vx(4).vx(5);
    w.u2(3).vx(1).vx(4).vx(2);
    w.end();
    w.polygonTags({{0, 1}, {1, 0}, {2, 0}});
    w.polygonTags({{2, 2}, {0, 2}, {7, 2}}, "PART"); // polygon 7 does not exist
    w.beginChunk("VMAP").id4("WGHT").u2(1).s0("Weight").vx(0).f4(1.0f).end();
    w.beginChunk("VMAP").id4("RGB ").u2(3).s0("Paint").vx(0).f4(1).f4(0).f4(0).end();
    w.faceUvMap("UV", {{3, 0, 0.25f, 0.75f}, {0, 0, 0.5f, 0.5f}, {4, 2, 0.9f, 0.1f}, {4, 1, 0.3f, 0.3f}});
    w.beginChunk("VMAD").id4("RGBA").u2(4).s0("Tint").vx(0).vx(0).f4(1).f4(1).f4(1).f4(1).end();

    lwo::FixReport report;
    const Bytes out = fixed(w.finish(), &report);
    EXPECT_EQ(report.describe(), "triangulated 1 polygon (0 concave), dropped 1 polygon of fewer than three "
                                 "corners, dropped 3 maps (WGHT, RGB, RGBA), dropped 1 tag or map entry of "
                                 "missing polygons");
    EXPECT_EQ(report.triangles, 3u);

    std::vector<std::string> ids;
    std::vector<Bytes> tagChunks;
    for (const auto& [id, data] : chunksOf(out)) {
        ids.push_back(id);
        if (id == "PTAG")
            tagChunks.push_back(data);
        if (id == "POLS") {
            ByteCursor in(data);
            in.skip(4);
            std::vector<std::uint16_t> words;
            while (!in.atEnd()) {
                words.push_back(in.u16be());
                vx(in), vx(in), vx(in);
            }
            EXPECT_EQ(words, (std::vector<std::uint16_t>{0x0403, 0x0403, 3}));
        }
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"TAGS", "LAYR", "PNTS", "POLS", "PTAG", "PTAG", "VMAD"}));
    ASSERT_EQ(tagChunks.size(), 2u);
    using Entries = std::vector<std::pair<std::uint32_t, std::uint16_t>>;
    EXPECT_EQ(tagEntries(tagChunks[0]), (Entries{{0, 1}, {1, 1}, {2, 0}}));
    EXPECT_EQ(tagEntries(tagChunks[1]), (Entries{{2, 2}, {0, 2}, {1, 2}}));

    ASSERT_TRUE(load(out)) << logText();
    const Object& body = *scene.objects[0];
    ASSERT_EQ(body.faceCount(), 3u);
    EXPECT_EQ(body.faces[0].index, (std::array<std::uint32_t, 3>{0, 1, 2}));
    EXPECT_EQ(body.faces[1].index, (std::array<std::uint32_t, 3>{0, 2, 3}));
    EXPECT_EQ(body.faces[2].index, (std::array<std::uint32_t, 3>{1, 4, 2}));
    EXPECT_EQ(*body.faces[0].surface->name, "Metal");
    EXPECT_EQ(body.faces[1].surface, body.faces[0].surface);
    EXPECT_EQ(*body.faces[2].surface->name, "Skin");
    // Point 0's entry reaches both triangles, point 3's only the one that has it.
    EXPECT_EQ(body.faces[0].layer1Uv[0], 0.5f);
    EXPECT_EQ(body.faces[1].layer1Uv[0], 0.5f);
    EXPECT_EQ(body.faces[1].layer1Uv[2], 0.25f);
    EXPECT_EQ(body.faces[1].layer1Uv[5], 0.75f);
    EXPECT_EQ(body.faces[0].layer1Uv[2], 0.0f);
    EXPECT_EQ(body.faces[2].layer1Uv[1], 0.9f);
}

TEST_F(ObjectFix, NgonObjectLoadsWithTheExpectedCounts) {
    LwoWriter w;
    w.tags({"Skin"});
    w.layer(0);
    // An L-shaped hexagon, a pentagon, two quads, and in a second layer a triangle.
    w.points({{0, 0, 0},
              {2, 0, 0},
              {2, 1, 0},
              {1, 1, 0},
              {1, 2, 0},
              {0, 2, 0},
              {3, 0, 0},
              {4, 0, 0},
              {4, 1, 0},
              {3.5f, 2, 0},
              {3, 1, 0}});
    w.polygons({{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {1, 6, 10, 2}, {2, 10, 9, 3}});
    w.polygonTags({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    w.layer(1);
    w.points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    w.triangles({{0, 1, 2}});
    const Bytes original = w.finish();
    ASSERT_FALSE(load(original));
    EXPECT_TRUE(logged("contains polygons with more than three vertices"));

    lwo::FixReport report;
    const Bytes out = fixed(original, &report);
    EXPECT_EQ(report.describe(), "triangulated 4 polygons (1 concave)");
    EXPECT_TRUE(report.needsFix());
    Scene fresh;
    VfsFile file = test::vfsFile(out);
    ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << logText();
    ASSERT_EQ(fresh.objectCount(), 2u);
    EXPECT_EQ(fresh.objects[0]->vertexCount(), 11u);
    EXPECT_EQ(fresh.objects[0]->faceCount(), 4u + 3u + 2u + 2u);
    EXPECT_EQ(fresh.objects[1]->faceCount(), 1u);
    for (const Face& face : fresh.objects[0]->faces)
        EXPECT_EQ(*face.surface->name, "Skin");

    // Fixing is deterministic, and a fixed object needs nothing more.
    EXPECT_EQ(fixed(original), out);
    lwo::FixReport again;
    EXPECT_EQ(fixed(out, &again), out);
    EXPECT_EQ(again.describe(), "unchanged");
    EXPECT_FALSE(again.needsFix());
}

// An odd chunk or sub-chunk is followed by a pad byte that the reader would take for the next
// chunk's first byte; the fixer counts the pad into the chunk.
TEST_F(ObjectFix, OddSizesBecomeEvenSoTheChunksAfterThemAreRead) {
    LwoWriter w = test::quadObject();
    w.beginChunk("DESC").u1('a').u1('b').u1(0).end().u1(0);
    w.beginChunk("SURF").s0("Skin").s0("");
    w.beginSubchunk("VCOL").u1(1).u1(2).u1(3).end().u1(0);
    w.beginSubchunk("DIFF").f4(0.25f).vx(0).end();
    w.end();
    const Bytes original = w.finish();

    lwo::FixReport report;
    const Bytes out = fixed(original, &report);
    EXPECT_EQ(report.describe(), "evened 2 odd chunk sizes");
    ASSERT_TRUE(load(out)) << logText();
    EXPECT_EQ(scene.surfaces[0]->diffuse, 0.25f);
    EXPECT_EQ(out.size(), original.size());
}

// Stray bytes after the last sub-chunk of a surface or a block stay, so the surface or block is
// evened by a pad inside it; left odd, its pad would be read as part of a following chunk whose
// identifier begins with 0, and fixing the fixed object again would misread it.
TEST_F(ObjectFix, BracketsEndingInStrayBytesAreEvenedAndFixedOnce) {
    LwoWriter w = test::quadObject();
    w.beginChunk("SURF").s0("Skin").s0("");
    w.beginSubchunk("BLOK").beginSubchunk("IMAP").s0("\x80").end().u1(7).end().u1(0);
    w.u4(0).u2(0); // a sub-chunk no reader knows, its identifier all zero
    w.beginSubchunk("DIFF").f4(0.25f).vx(0).end();
    w.u1(7).end().u1(0);
    w.u4(0).u4(0); // a chunk no reader knows, its identifier all zero

    lwo::FixReport report;
    const Bytes out = fixed(w.finish(), &report);
    EXPECT_EQ(report.describe(), "evened 2 odd chunk sizes");
    for (const auto& [id, data] : chunksOf(out))
        EXPECT_EQ(data.size() % 2, 0u) << id;
    lwo::FixReport again;
    EXPECT_EQ(fixed(out, &again), out);
    EXPECT_EQ(again.describe(), "unchanged");
    ASSERT_TRUE(load(out)) << logText();
    EXPECT_EQ(scene.surfaces[0]->diffuse, 0.25f);
}

TEST(ObjectFixFaults, MalformedObjectsAreRefusedAndOtherFilesAreNoObjects) {
    const auto withPolygon = [](std::uint32_t corner) {
        LwoWriter w;
        w.layer(0);
        w.points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        w.polygons({{0, 1, 2, corner}});
        return w.finish();
    };
    Bytes cut = withPolygon(2);
    cut.resize(cut.size() - 3);
    Bytes truncatedPolygon =
        LwoWriter().layer(0).points({{0, 0, 0}}).beginChunk("POLS").id4("FACE").u2(4).vx(0).end().finish();
    // A writer that never fills in the FORM size leaves it below the 4 bytes of the type alone.
    const auto withFormSize = [](Bytes bytes, std::uint8_t size) {
        bytes[4] = bytes[5] = bytes[6] = 0;
        bytes[7] = size;
        return bytes;
    };
    const Bytes header{'F', 'O', 'R', 'M', 0, 0, 0, 0, 'L', 'W', 'O', '2'};
    const struct {
        const char* name;
        Bytes bytes;
        std::string fault;
    } cases[] = {
        {"corner beyond the points", withPolygon(3), "a polygon has a corner beyond its layer's points"},
        {"chunk cut by the end of the file", cut, "chunk POLS runs past the end of the file"},
        {"polygon cut by its chunk", truncatedPolygon, "a POLS chunk ends inside a polygon"},
        {"FORM size 0, header alone", header, "its FORM size 0 is too small to hold even the LWO2 type"},
        {"FORM size 1, header alone", withFormSize(header, 1),
         "its FORM size 1 is too small to hold even the LWO2 type"},
        {"FORM size 2, chunks after", withFormSize(withPolygon(2), 2),
         "its FORM size 2 is too small to hold even the LWO2 type"},
        {"FORM size 3, chunks after", withFormSize(withPolygon(2), 3),
         "its FORM size 3 is too small to hold even the LWO2 type"},
    };
    for (const auto& c : cases) {
        Bytes out{1, 2, 3};
        const lwo::FixReport report = lwo::fixObject(c.bytes, out);
        EXPECT_TRUE(report.isLwo2) << c.name;
        EXPECT_EQ(report.fault, c.fault) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    for (const Bytes& other :
         {Bytes{'L', 'W', 'S', 'C'}, Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', 'B'}, Bytes{}}) {
        Bytes out;
        EXPECT_FALSE(lwo::fixObject(other, out).isLwo2);
        EXPECT_TRUE(out.empty());
    }
}

// The FORM size and chunk sizes a file may carry besides the plain case: the fixed object has a
// FORM size that counts exactly its chunks, loads, and is left alone by a second fix.
TEST_F(ObjectFix, ChunkSizesAtTheEdgesGiveAnExactFormThatLoads) {
    const Bytes quad = test::quadObject().finish();
    const auto withFormSize = [](Bytes bytes, std::uint32_t size) {
        for (int i = 0; i < 4; ++i)
            bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
        return bytes;
    };
    Bytes typeOnly = withFormSize(quad, 4);
    Bytes oddAtTheEnd = test::quadObject().beginChunk("DESC").u1('a').end().finish();
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t size;        // of the fixed file
        std::size_t triangles;   // in the fixed file
        const char* description; // of the fix
    } cases[] = {
        {"empty chunk", test::quadObject().beginChunk("ZERO").end().finish(), quad.size() + 8, 2,
         "unchanged"},
        {"stray bytes after the last chunk", test::quadObject().u1(1).u1(2).u1(3).finish(), quad.size(), 2,
         "rewrote the FORM (bytes after it or a wrong FORM size)"},
        {"FORM size past the file", withFormSize(quad, 0x7FFFFFFF), quad.size(), 2,
         "rewrote the FORM (bytes after it or a wrong FORM size)"},
        {"FORM of the type alone, chunks after it", typeOnly, 12, 0,
         "rewrote the FORM (bytes after it or a wrong FORM size)"},
        {"odd last chunk without its pad", oddAtTheEnd, oddAtTheEnd.size() + 1, 2, "evened 1 odd chunk size"},
    };
    for (const auto& c : cases) {
        lwo::FixReport report;
        const Bytes out = fixed(c.bytes, &report);
        EXPECT_EQ(report.describe(), c.description) << c.name;
        ASSERT_EQ(out.size(), c.size) << c.name;
        ByteCursor header(out);
        header.skip(4);
        EXPECT_EQ(header.u32be(), out.size() - 8) << c.name;
        lwo::FixReport again;
        EXPECT_EQ(fixed(out, &again), out) << c.name;
        EXPECT_EQ(again.describe(), "unchanged") << c.name;
        Scene fresh;
        VfsFile file = test::vfsFile(out);
        ASSERT_TRUE(LwoReader::Load(&file, &fresh)) << c.name << "\n" << logText();
        EXPECT_EQ(fresh.objectCount() == 0 ? 0u : fresh.objects[0]->faceCount(), c.triangles) << c.name;
    }
}

// A convex polygon of many corners: the fan from corner 0, so every triangle holds point 0.
LwoWriter roundPolygon(std::uint32_t corners) {
    std::vector<Vector3> points;
    std::vector<std::uint32_t> polygon;
    for (std::uint32_t i = 0; i < corners; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({std::cos(angle), std::sin(angle), 0});
        polygon.push_back(i);
    }
    LwoWriter w;
    w.tags({"Skin", "Metal"});
    w.layer(0);
    w.points(points);
    w.polygons({polygon});
    return w;
}

// A polygon or a point of a polygon named again and again takes the last entry, as the reader
// would, and its triangles are written once: repeats no longer multiply into a file many times
// the size of the input.
TEST_F(ObjectFix, RepeatedEntriesAreWrittenOncePerPolygonAndPoint) {
    constexpr std::uint32_t kCorners = 200, kRepeats = 1000;
    LwoWriter w = roundPolygon(kCorners);
    std::vector<lwo::PolygonTag> tags;
    std::vector<lwo::FaceUv> uvs;
    for (std::uint32_t i = 0; i < kRepeats; ++i) {
        tags.push_back({0, static_cast<std::uint16_t>(1 - i % 2)});
        uvs.push_back({0, 0, static_cast<float>(i), 0.25f});
    }
    w.polygonTags(tags);
    w.faceUvMap("UV", uvs);
    const Bytes in = w.finish();

    lwo::FixReport report;
    const Bytes out = fixed(in, &report);
    EXPECT_EQ(report.describe(),
              "triangulated 1 polygon (0 concave), merged 1998 repeated tag or map entries");
    EXPECT_LT(out.size(), in.size());
    const auto chunks = chunksOf(out);
    ASSERT_EQ(chunks.size(), 6u);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> expectedTags;
    for (std::uint32_t t = 0; t < kCorners - 2; ++t)
        expectedTags.emplace_back(t, 0);
    EXPECT_EQ(tagEntries(chunks[4].second), expectedTags);
    // Header (type, dimension, name "UV" and its pad), then point, polygon and two floats.
    EXPECT_EQ(chunks[5].second.size(), 4u + 2u + 4u + (kCorners - 2) * 12u);

    ASSERT_TRUE(load(out)) << logText();
    const Object& object = *scene.objects[0];
    ASSERT_EQ(object.faceCount(), kCorners - 2);
    for (const Face& face : object.faces) {
        EXPECT_EQ(*face.surface->name, "Skin");
        EXPECT_EQ(face.layer1Uv[0], static_cast<float>(kRepeats - 1));
        EXPECT_EQ(face.layer1Uv[3], 0.25f);
    }
}

// The fixed object may not pass what its FORM's size can count; the fixer stops as soon as it
// does, in whichever chunk, rather than first building the whole of it.
TEST(ObjectFixFaults, AnObjectGrowingPastItsFormLimitIsRefusedWhereItPassesIt) {
    LwoWriter w = roundPolygon(200);
    for (int i = 0; i < 3; ++i)
        w.polygonTags({{0, 1}});
    const Bytes in = w.finish();
    Bytes whole;
    ASSERT_EQ(lwo::fixObject(in, whole).fault, "");
    const std::size_t formBytes = whole.size() - 8;
    const std::size_t tagsBytes = 8 + 4 + 198 * 4;
    const std::size_t untilTags = formBytes - 3 * tagsBytes;

    const struct {
        std::size_t limit;
        std::string fault;
    } cases[] = {
        {formBytes, ""},
        {formBytes - 1, "the fixed tags would take the object past the " + std::to_string(formBytes - 1) +
                            " bytes a FORM can hold"},
        {untilTags - 1, "the fixed polygons would take the object past the " + std::to_string(untilTags - 1) +
                            " bytes a FORM can hold"},
        {20, "the fixed TAGS chunk would take the object past the 20 bytes a FORM can hold"},
    };
    for (const auto& c : cases) {
        Bytes out{1};
        const lwo::FixReport report = lwo::fixObject(in, out, c.limit);
        EXPECT_EQ(report.fault, c.fault) << c.limit;
        EXPECT_EQ(out, c.fault.empty() ? whole : Bytes{}) << c.limit;
    }
}

// Each type is listed once, in the order first met, however often and among however many others.
TEST(ObjectFixReport, DroppedMapAndOtherPolygonTypesAreListedOnceInFileOrder) {
    LwoWriter w;
    w.layer(0);
    w.points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    for (const char* type : {"CURV", "PTCH", "CURV"})
        w.beginChunk("POLS").id4(type).u2(3).vx(0).vx(1).vx(2).end();
    for (const char* type : {"WGHT", "RGB ", "WGHT", "PICK", "RGB "})
        w.beginChunk("VMAP").id4(type).u2(1).s0("Map").vx(0).f4(1.0f).end();
    Bytes out;
    const lwo::FixReport report = lwo::fixObject(w.finish(), out);
    EXPECT_EQ(report.droppedMaps, 5u);
    EXPECT_EQ(report.droppedMapTypes, (std::vector<std::string>{"WGHT", "RGB", "PICK"}));
    EXPECT_EQ(report.otherPolygonTypes, (std::vector<std::string>{"CURV", "PTCH"}));
    EXPECT_EQ(report.describe(), "dropped 5 maps (WGHT, RGB, PICK), read CURV polygons as plain faces, read "
                                 "PTCH polygons as plain faces");
}

// An ear search that runs past its step budget ends in the fan, and the file's line says so.
TEST(ObjectFixReport, APolygonWhoseEarSearchRunsTooLongIsFannedAndReported) {
    // A band wound sixteen times round itself, 400 corners.
    std::vector<Vector3> points(400);
    std::vector<std::uint32_t> polygon;
    for (std::uint32_t i = 0; i < 200; ++i) {
        const double angle = 16 * 2 * 3.14159265358979 * i / 199;
        const double inner = 1 + angle, outer = inner + 3;
        points[i] = {static_cast<float>(inner * std::cos(angle)), static_cast<float>(inner * std::sin(angle)),
                     0};
        points[399 - i] = {static_cast<float>(outer * std::cos(angle)),
                           static_cast<float>(outer * std::sin(angle)), 0};
    }
    for (std::uint32_t i = 0; i < 400; ++i)
        polygon.push_back(i);
    LwoWriter w;
    w.layer(0);
    w.points(points);
    w.polygons({polygon});
    Bytes out;
    const lwo::FixReport report = lwo::fixObject(w.finish(), out);
    EXPECT_EQ(report.fault, "");
    EXPECT_EQ(report.fannedLongSearch, 1u);
    EXPECT_EQ(report.triangles, 398u);
    EXPECT_EQ(report.describe(), "triangulated 1 polygon (0 concave, 1 fanned: ear search too long)");
}

} // namespace
} // namespace ostrel
