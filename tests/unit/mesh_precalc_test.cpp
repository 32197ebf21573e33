/*
 * Tests for ObjectPrecalc, surfacePrecalc and updateDynamic, using small meshes built by the
 * helpers below and precalculated against the fixture's VFS. The tests check corner links, face
 * and vertex normals, surface runs and the render copy of the points. They also check planar
 * texture coordinates, when an object is marked dynamic, loading a point cache, and morphing. The
 * fixture holds only the VFS, which is mounted only by the point cache test. Where a test uses
 * them, surfacePrecalc runs before ObjectPrecalc, a morph target is precalculated before its base,
 * and updateDynamic runs last.
 */
#include "base/debug_log.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "scene/mdd_writer.h"
#include "scene/mesh_precalc.h"
#include "scene/object.h"
#include "scene/surface.h"

#include "tests/unit/envelope_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// Sets only the position; the normal and texture coordinates keep the defaults of Vertex, which
// later tests rely on when they read zero normals.
Vertex at(float x, float y, float z) {
    Vertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// A null surface is allowed: the run tests show such a face is sorted but belongs to no run.
Face tri(std::uint32_t a, std::uint32_t b, std::uint32_t c, Surface* surface = nullptr) {
    Face f;
    f.index = {a, b, c};
    f.surface = surface;
    return f;
}

// A placed object with the given points and triangles.
std::unique_ptr<Object> mesh(std::vector<Vertex> vertices, std::vector<Face> faces) {
    auto object = std::make_unique<Object>();
    // Placed, so ObjectPrecalc builds runs; the unplaced-object test clears this to 0 and the
    // null-item test adds kNullItem.
    object->flags = Object::kPlaced;
    object->vertices = std::move(vertices);
    object->faces = std::move(faces);
    return object;
}

// Compares bit patterns rather than values, so a different summation order that changes the last
// bit is caught, and +0 and -0 count as different.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The search the linear pass replaces: every face tested for every vertex.
std::vector<Vector3> quadraticVertexNormals(const Object& object) {
    // For each vertex, sums the normals of every face that has it as a corner, divides by the face
    // count and then scales to unit length. A vertex no face uses keeps a zero sum, and both
    // scaling steps are skipped.
    std::vector<Vector3> normals;
    for (std::uint32_t i = 0; i < object.vertexCount(); ++i) {
        Vector3 sum;
        std::uint32_t count = 0;
        for (const Face& face : object.faces) {
            // The test is one condition per face, so a face that repeats a corner, like (4, 4, 4),
            // is counted once for that vertex, not three times.
            if (face.index[0] == i || face.index[1] == i || face.index[2] == i) {
                sum.x = sum.x + face.normal.x;
                sum.y = sum.y + face.normal.y;
                sum.z = sum.z + face.normal.z;
                ++count;
            }
        }
        // Zero-normal faces still raise the count, so a degenerate face dilutes the average
        // without turning its direction.
        if (count != 0) {
            const float k = 1.0f / static_cast<float>(count);
            sum = {sum.x * k, sum.y * k, sum.z * k};
        }
        const float lengthSquared = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
        if (lengthSquared != 0.0f) {
            // The reciprocal length is taken in double and rounded to float before the multiply;
            // the bitwise comparison below holds only if the linear pass does the same arithmetic.
            const auto k = static_cast<float>(1.0 / std::sqrt(static_cast<double>(lengthSquared)));
            sum = {sum.x * k, sum.y * k, sum.z * k};
        }
        normals.push_back(sum);
    }
    return normals;
}

// The VFS is empty unless a test mounts an image; ObjectPrecalc needs it for point cache lookups.
class MeshPrecalcTest : public ::testing::Test {
  protected:
    VFS vfs;
};

// Both faces share corners 1 and 2, so each shared vertex must be linked from two faces to the
// same element of vertices.
TEST_F(MeshPrecalcTest, LinksEveryCornerToTheVertexOfItsIndex) {
    auto object = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(1, 1, 0)}, {tri(0, 1, 2), tri(3, 2, 1)});
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    for (const Face& face : object->faces)
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_EQ(face.vertex[j], &object->vertices[face.index[j]]);
}

// The normal is the cross product of (p1 - p0) and (p2 - p0), scaled to unit length.
TEST_F(MeshPrecalcTest, FaceNormalIsTheNormalisedCrossOfTheEdgesFromCornerZero) {
    struct Case {
        const char* what;
        Vertex p0, p1, p2;
        Vector3 normal;
    };
    // Tilted: the edges (3, 0, 0) and (0, 3, 4) cross to (0, -12, 9), of length 15, giving (0,
    // -0.8, 0.6). Degenerate: the first edge is zero, so the cross is zero and must stay zero
    // rather than be divided by a zero length.
    const Case cases[] = {
        {"xy plane", at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), {0, 0, 1}},
        {"reversed winding", at(0, 0, 0), at(0, 1, 0), at(1, 0, 0), {0, 0, -1}},
        {"scaled yz plane", at(0, 0, 0), at(0, 5, 0), at(0, 0, 5), {1, 0, 0}},
        {"tilted", at(0, 0, 0), at(3, 0, 0), at(0, 3, 4), {0, -0.8f, 0.6f}},
        {"degenerate stays zero", at(1, 1, 1), at(1, 1, 1), at(2, 2, 2), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto object = mesh({c.p0, c.p1, c.p2}, {tri(0, 1, 2)});
        ASSERT_TRUE(ObjectPrecalc(*object, vfs));
        const Vector3& n = object->faces[0].normal;
        EXPECT_FLOAT_EQ(n.x, c.normal.x) << c.what;
        EXPECT_FLOAT_EQ(n.y, c.normal.y) << c.what;
        EXPECT_FLOAT_EQ(n.z, c.normal.z) << c.what;
    }
}

TEST_F(MeshPrecalcTest, VertexNormalsMatchTheSearchOverAllFacesToTheBit) {
    // A scrambled mesh: shared corners in varied orders, repeated corners, a degenerate face and
    // points no face uses.
    std::vector<Vertex> vertices;
    // A fixed seed makes the mesh the same on every run, so a failure can be reproduced.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // A linear congruential step; the shift drops the low 8 bits, which vary least randomly.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 60; ++i)
        vertices.push_back(at(static_cast<float>(next() % 1000) * 0.013f - 6.0f,
                              static_cast<float>(next() % 1000) * 0.007f + 0.1f,
                              static_cast<float>(next() % 1000) * -0.011f));
    std::vector<Face> faces;
    // Indices are taken modulo 50 while there are 60 vertices, so points 50 to 59 are never used
    // by any face.
    for (int f = 0; f < 200; ++f)
        faces.push_back(tri(next() % 50, next() % 50, next() % 50));
    // Two degenerate faces with repeated corners: both have zero normals but still count towards
    // vertices 3, 7 and 4.
    faces.push_back(tri(3, 3, 7));
    faces.push_back(tri(4, 4, 4));
    auto object = mesh(vertices, faces);
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));

    // The reference reads the face normals that ObjectPrecalc has just written, so only the
    // per-vertex accumulation is being compared.
    const std::vector<Vector3> expected = quadraticVertexNormals(*object);
    for (std::uint32_t i = 0; i < object->vertexCount(); ++i) {
        const Vertex& v = object->vertices[i];
        EXPECT_TRUE(sameBits(v.nx, expected[i].x) && sameBits(v.ny, expected[i].y) &&
                    sameBits(v.nz, expected[i].z))
            << "vertex " << i << ": " << v.nx << " " << v.ny << " " << v.nz << " expected " << expected[i].x
            << " " << expected[i].y << " " << expected[i].z;
    }
    // Point 55 lies in the unused range 50 to 59.
    EXPECT_EQ(object->vertices[55].nx, 0.0f) << "a point no face uses keeps a zero normal";
    EXPECT_EQ(object->vertices[55].ny, 0.0f);
    EXPECT_EQ(object->vertices[55].nz, 0.0f);
}

// Face 0 (0, 2, 1) has edges (1, 0, 0) and (0, 1, 0), normal +z; face 1 (0, 1, 3) has edges (0, 1,
// 0) and (0, 0, 1), normal +x.
TEST_F(MeshPrecalcTest, SharpEdgeAveragesTheNormalsOfBothSides) {
    // Faces +z and +x meeting along the y axis; no smoothing angle is applied here.
    auto object = mesh({at(0, 0, 0), at(0, 1, 0), at(1, 0, 0), at(0, 0, 1)}, {tri(0, 2, 1), tri(0, 1, 3)});
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    EXPECT_FLOAT_EQ(object->faces[0].normal.z, 1.0f);
    EXPECT_FLOAT_EQ(object->faces[1].normal.x, 1.0f);
    // Vertex 0 averages +z and +x to (0.5, 0, 0.5); normalising gives both components 1 / sqrt(2).
    const float h = static_cast<float>(1.0 / std::sqrt(2.0));
    EXPECT_FLOAT_EQ(object->vertices[0].nx, h);
    EXPECT_FLOAT_EQ(object->vertices[0].ny, 0.0f);
    EXPECT_FLOAT_EQ(object->vertices[0].nz, h);
    EXPECT_FLOAT_EQ(object->vertices[2].nz, 1.0f) << "a corner of one face takes only its normal";
}

// Each case gives one surface per face. All faces share the same three points, so only the
// surfaces matter.
TEST_F(MeshPrecalcTest, GroupsFacesBySurfaceIntoRuns) {
    Surface a, b, c;
    struct Case {
        const char* what;
        std::vector<Surface*> faceSurfaces;
        std::size_t runs;
    };
    const Case cases[] = {
        {"no faces: no runs", {}, 0},
        {"one surface: one run over all faces", {&a, &a, &a, &a}, 1},
        {"alternating surfaces meet in two runs", {&a, &b, &a, &b, &a}, 2},
        {"three surfaces", {&c, &a, &b, &c, &a}, 3},
        {"faces without a surface are in no run", {nullptr, &a, nullptr, &b, nullptr}, 2},
        {"only faces without a surface", {nullptr, nullptr}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Face> faces;
        for (Surface* s : c.faceSurfaces)
            faces.push_back(tri(0, 1, 2, s));
        auto object = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, faces);
        ASSERT_TRUE(ObjectPrecalc(*object, vfs)) << c.what;

        // sortedFaces keeps every face, including those without a surface.
        ASSERT_EQ(object->sortedFaces.size(), object->faces.size()) << c.what;
        // With the sizes equal, no duplicates in the set means sortedFaces is a permutation of the
        // faces.
        std::set<const Face*> seen(object->sortedFaces.begin(), object->sortedFaces.end());
        EXPECT_EQ(seen.size(), object->faces.size()) << c.what << ": every face exactly once";
        for (const Face* face : object->sortedFaces)
            EXPECT_TRUE(face >= object->faces.data() && face < object->faces.data() + object->faces.size());

        ASSERT_EQ(object->runCount(), c.runs) << c.what;
        std::uint32_t next = 0;
        std::set<const Surface*> runSurfaces;
        for (const SurfaceRun& run : object->runs) {
            EXPECT_EQ(run.firstFace, next) << c.what << ": runs follow each other without gaps";
            ASSERT_NE(run.surface, nullptr) << c.what;
            EXPECT_GT(run.faceCount, 0u) << c.what;
            EXPECT_TRUE(runSurfaces.insert(run.surface).second) << c.what << ": one run per surface";
            ASSERT_LE(run.firstFace + run.faceCount, object->sortedFaces.size()) << c.what;
            for (std::uint32_t f = run.firstFace; f < run.firstFace + run.faceCount; ++f)
                EXPECT_EQ(object->sortedFaces[f]->surface, run.surface) << c.what;
            next = run.firstFace + run.faceCount;
        }
        // The runs start at 0 and leave no gaps. Their end equalling this count puts every
        // surfaced face inside a run, and every surfaceless face after the last run.
        const auto withSurface = static_cast<std::uint32_t>(std::count_if(
            c.faceSurfaces.begin(), c.faceSurfaces.end(), [](Surface* s) { return s != nullptr; }));
        EXPECT_EQ(next, withSurface) << c.what << ": the runs cover every face that has a surface";
    }
}

// Runs are ordered by the first face that uses each surface: c at face 0, a at face 1, b at face
// 2. Within a run faces keep their order, so c holds faces 0 and 3, a holds 1 and 4, and b holds
// 2.
TEST_F(MeshPrecalcTest, RunsFollowTheSurfacesFirstUseAndKeepFaceOrder) {
    Surface a, b, c;
    auto object =
        mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)},
             {tri(0, 1, 2, &c), tri(0, 1, 2, &a), tri(0, 1, 2, &b), tri(0, 1, 2, &c), tri(0, 1, 2, &a)});
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    ASSERT_EQ(object->runCount(), 3u);
    EXPECT_EQ(object->runs[0].surface, &c);
    EXPECT_EQ(object->runs[1].surface, &a);
    EXPECT_EQ(object->runs[2].surface, &b);
    Face* f = object->faces.data();
    EXPECT_EQ(object->sortedFaces, (std::vector<Face*>{f, f + 3, f + 1, f + 4, f + 2}));
}

// The render copy is taken after the normals are computed, so it must match them too.
TEST_F(MeshPrecalcTest, RenderVerticesAreACopyOfTheVertices) {
    auto object = mesh({at(1, 2, 3), at(4, 5, 6), at(7, 8, 9)}, {tri(0, 1, 2)});
    // A texture coordinate is set before precalc to check that u and v are carried into the copy.
    object->vertices[1].u = 0.5f;
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    ASSERT_EQ(object->renderVertices.size(), object->vertices.size());
    for (std::size_t i = 0; i < object->vertices.size(); ++i) {
        const Vertex& a = object->vertices[i];
        const Vertex& r = object->renderVertices[i];
        EXPECT_TRUE(a.x == r.x && a.y == r.y && a.z == r.z && a.nx == r.nx && a.ny == r.ny && a.nz == r.nz &&
                    a.u == r.u && a.v == r.v)
            << i;
    }
}

// One face whose every corner sits at (1, 2, 3), under a surface with one layer of the given kind.
struct PlanarFixture {
    Surface surface;
    std::unique_ptr<Object> object;
    TextureLayer* layer = nullptr;

    // The three corners coincide, so every corner gets the same coordinates. rotation.y is the
    // pitch read by the Z-axis cases.
    explicit PlanarFixture(std::uint8_t axis, float pitch = 0.0f, std::uint8_t projection = 0) {
        layer = surface.addLayer();
        layer->projection = projection;
        layer->axis = axis;
        layer->size = {2, 4, 8};
        layer->center = {1, 1, 1}; // so hx = 2, hy = 3, hz = 5
        layer->rotation = {0, pitch, 0};
        object = mesh({at(1, 2, 3), at(1, 2, 3), at(1, 2, 3)}, {tri(0, 1, 2, &surface)});
        // The first and second coordinate sets start at 7 and 9, so any set that precalc leaves
        // alone is easy to spot.
        object->faces[0].layer1Uv.fill(7.0f);
        object->faces[0].layer2Uv.fill(9.0f);
    }
};

TEST_F(MeshPrecalcTest, PlanarCoordinatesFollowTheLayerAxis) {
    const float halfPi = static_cast<float>(std::acos(0.0));
    struct Case {
        const char* what;
        std::uint8_t axis;
        float pitch;
        std::uint8_t projection;
        float u, v;
    };
    // Z cases with y = 2, z = 3: v = -((hy - y) / size.y * cos + (hz - z) / size.z * sin). No
    // pitch gives -(1 / 4) = -0.25. A quarter turn gives -(2 / 8) = -0.25. Half a turn gives -(-(1
    // / 4)) = 0.25. In every Z case u = -((hx - x) / size.x) = -(1 / 2) = -0.5.
    const Case cases[] = {
        {"X: u from z, v from y", 0, 0.0f, 0, -1.0f, -0.25f},
        {"Y: u from x, v from z", 1, 0.0f, 0, -0.5f, -1.0f},
        {"Z without pitch: v from y", 2, 0.0f, 0, -0.5f, -0.25f},
        {"Z pitched a quarter turn: v from z", 2, halfPi, 0, -0.5f, -0.25f},
        {"Z pitched half a turn", 2, 2 * halfPi, 0, -0.5f, 0.25f},
        {"another axis keeps the reader's coordinates", 3, 0.0f, 0, 7.0f, 7.0f},
        {"another projection keeps the reader's coordinates", 0, 0.0f, 1, 7.0f, 7.0f},
    };
    for (const Case& c : cases) {
        PlanarFixture fixture(c.axis, c.pitch, c.projection);
        fixture.object->vertices[0].z = 3.0f;
        ASSERT_TRUE(ObjectPrecalc(*fixture.object, vfs)) << c.what;
        const Face& face = fixture.object->faces[0];
        for (std::size_t j = 0; j < 3; ++j) {
            // Each set holds the three u values first, then the three v values.
            EXPECT_NEAR(face.layer1Uv[j], c.u, 1e-6f) << c.what << " corner " << j;
            EXPECT_NEAR(face.layer1Uv[3 + j], c.v, 1e-6f) << c.what << " corner " << j;
        }
        // The surface has one layer, so the second set keeps its 9s.
        EXPECT_EQ(face.layer2Uv, (std::array<float, 6>{9, 9, 9, 9, 9, 9})) << c.what;
    }
}

TEST_F(MeshPrecalcTest, PlanarZWithPitchMixesYAndZ) {
    // v = -(((hy - y) / size.y) c + ((hz - z) / size.z) s) with the corner at z = 1: (5 - 1) / 8 = 0.5.
    PlanarFixture fixture(2, 0.5f);
    // All three corners are moved, but only corner 0's v, at index 3, is checked.
    for (Vertex& v : fixture.object->vertices)
        v.z = 1.0f;
    ASSERT_TRUE(ObjectPrecalc(*fixture.object, vfs));
    const auto c = static_cast<float>(std::cos(0.5));
    const auto s = static_cast<float>(std::sin(0.5));
    EXPECT_FLOAT_EQ(fixture.object->faces[0].layer1Uv[3], -(0.25f * c + 0.5f * s));
}

// The second layer's projection is left at its default, and it writes the second set. Y axis gives
// u = -((2 - 1) / 2) = -0.5 and v = -1.
TEST_F(MeshPrecalcTest, SecondLayerWritesTheSecondSet) {
    PlanarFixture fixture(0);
    fixture.layer->projection = 1; // the first layer keeps its coordinates
    TextureLayer* second = fixture.surface.addLayer();
    second->axis = 1;
    second->size = {2, 4, 8};
    second->center = {1, 1, 1};
    ASSERT_TRUE(ObjectPrecalc(*fixture.object, vfs));
    const Face& face = fixture.object->faces[0];
    EXPECT_EQ(face.layer1Uv, (std::array<float, 6>{7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(face.layer2Uv, (std::array<float, 6>{-0.5f, -0.5f, -0.5f, -1, -1, -1}));
}

// Each of the six envelope slots is tried alone, through a member pointer, and any one of them
// must set kAnimated.
TEST_F(MeshPrecalcTest, SurfacePrecalcDropsOrdinalsAndMarksAnimatedSurfaces) {
    using Slot = std::unique_ptr<Envelope> Surface::*;
    const Slot slots[] = {&Surface::transparencyEnvelope, &Surface::diffuseEnvelope,
                          &Surface::luminosityEnvelope,   &Surface::specularEnvelope,
                          &Surface::reflectionEnvelope,   &Surface::translucencyEnvelope};
    for (std::size_t i = 0; i < std::size(slots); ++i) {
        Surface surface;
        surface.*slots[i] = test::constantEnvelope(1.0f);
        surfacePrecalc(surface);
        EXPECT_TRUE(surface.flags & Surface::kAnimated) << "envelope " << i;
    }
    Surface still;
    still.flags = Surface::kDoubleSided;
    // Both ordinals, the non-empty one and the empty one, are dropped. The flags stay exactly
    // kDoubleSided, so kAnimated is not set without an envelope.
    still.addLayer()->ordinal = "\x80";
    still.addLayer()->ordinal = "";
    surfacePrecalc(still);
    EXPECT_EQ(still.flags, Surface::kDoubleSided);
    EXPECT_FALSE(still.layers[0]->ordinal.has_value());
    EXPECT_FALSE(still.layers[1]->ordinal.has_value());
}

// Slots points at one of the layer's three-envelope arrays, and slot picks the element that gets a
// constant envelope.
TEST_F(MeshPrecalcTest, DecidesWhetherTheObjectIsDynamic) {
    using Slots = std::array<std::unique_ptr<Envelope>, 3> TextureLayer::*;
    struct Case {
        const char* what;
        Slots slots; // null: no layer envelope
        std::size_t slot;
        std::uint8_t projection;
        bool animatedSurface;
        bool surfaceUsed;
        bool dynamic;
    };
    const Case cases[] = {
        {"nothing animated", nullptr, 0, 0, false, true, false},
        {"layer centre envelope", &TextureLayer::centerEnvelopes, 2, 0, false, true, true},
        {"layer rotation envelope", &TextureLayer::rotationEnvelopes, 1, 0, false, true, true},
        {"layer size envelope", &TextureLayer::sizeEnvelopes, 0, 0, false, true, true},
        {"envelope on a layer of another projection", &TextureLayer::sizeEnvelopes, 0, 1, false, true, true},
        {"animated surface", nullptr, 0, 0, true, true, true},
        {"animated surface that no face uses", nullptr, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        Surface used, other;
        // When surfaceUsed is false the envelope goes on a surface that no face of the object
        // refers to.
        Surface& animated = c.surfaceUsed ? used : other;
        TextureLayer* layer = used.addLayer();
        layer->size = {1, 1, 1};
        layer->projection = c.projection;
        if (c.slots != nullptr)
            ((*layer).*c.slots)[c.slot] = test::constantEnvelope(1.0f);
        if (c.animatedSurface)
            animated.diffuseEnvelope = test::constantEnvelope(0.5f);
        // surfacePrecalc runs on both surfaces before ObjectPrecalc, which is where kAnimated is
        // set.
        surfacePrecalc(used);
        surfacePrecalc(other);
        auto object = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {tri(0, 1, 2, &used)});
        ASSERT_TRUE(ObjectPrecalc(*object, vfs)) << c.what;
        EXPECT_EQ((object->flags & Object::kDynamic) != 0, c.dynamic) << c.what;
    }
}

// The cache holds two frames of the three points. In the second frame, point 1 sits at x = 11
// instead of 1.
TEST_F(MeshPrecalcTest, LoadsThePointCacheAndBecomesDynamic) {
    std::vector<std::uint8_t> image;
    const auto mdd = writeMdd({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {10, 0, 0, 11, 0, 0, 10, 1, 0}}, 1.0f / 30.0f);
    ASSERT_TRUE(tpf::writeImage({{"wave.mdd", mdd}}, image));
    ASSERT_TRUE(vfs.MountImage(std::move(image)));
    struct Case {
        const char* what;
        const char* file;
        bool dynamic;
    };
    const Case cases[] = {{"cache found", "wave.mdd", true}, {"cache missing", "gone.mdd", false}};
    // Swallows the diagnostics that the missing cache produces; the capture is cleared after the
    // loop.
    DebugLog::instance().setCapture([](std::string_view) {});
    for (const Case& c : cases) {
        auto object = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {tri(0, 1, 2)});
        object->pointCache = std::make_unique<PointCache>();
        object->pointCache->fileName = c.file;
        ASSERT_TRUE(ObjectPrecalc(*object, vfs)) << c.what;
        EXPECT_EQ((object->flags & Object::kDynamic) != 0, c.dynamic) << c.what;
        // A cache that cannot be loaded is released, so the object is not dynamic.
        EXPECT_EQ(object->pointCache != nullptr, c.dynamic) << c.what;
        if (c.dynamic) {
            // At time 1.0 the render copy shows the second frame, while vertices keep the points
            // loaded from the mesh.
            updateDynamic(*object, 1.0f);
            EXPECT_FLOAT_EQ(object->renderVertices[1].x, 11.0f) << c.what;
            EXPECT_FLOAT_EQ(object->vertices[1].x, 1.0f) << c.what << ": the stored points stay";
        }
    }
    DebugLog::instance().setCapture(nullptr);
}

// A placed object with a surface and nothing animated asks for both display lists and is not
// dynamic.
TEST_F(MeshPrecalcTest, AsksForBothDisplayListsAndSkipsNullItems) {
    Surface surface;
    auto object = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {tri(0, 1, 2, &surface)});
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    EXPECT_EQ(object->flags & (Object::kCompileOpaque | Object::kCompileBlended),
              Object::kCompileOpaque | Object::kCompileBlended);
    EXPECT_FALSE(object->flags & Object::kDynamic);

    // A null item is left untouched: its flags are unchanged, it gets no runs or render vertices,
    // and even its corners stay unlinked, yet precalc still returns true.
    auto null = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {tri(0, 1, 2, &surface)});
    null->flags = Object::kPlaced | Object::kNullItem;
    ASSERT_TRUE(ObjectPrecalc(*null, vfs));
    EXPECT_EQ(null->flags, Object::kPlaced | Object::kNullItem);
    EXPECT_TRUE(null->runs.empty());
    EXPECT_TRUE(null->renderVertices.empty());
    EXPECT_EQ(null->faces[0].vertex[0], nullptr);
}

// With flags 0 the geometry is still prepared (sorted faces, render copy, normals), but no runs
// are built and the planar pass writes nothing.
TEST_F(MeshPrecalcTest, ObjectThatNoLinePlacedGetsGeometryButNoRuns) {
    Surface surface;
    surface.addLayer()->size = {1, 1, 1};
    surfacePrecalc(surface);
    auto object = mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {tri(0, 1, 2, &surface)});
    object->flags = 0;
    object->faces[0].layer1Uv.fill(7.0f);
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    EXPECT_TRUE(object->runs.empty()) << "nothing of it is drawn";
    EXPECT_EQ(object->sortedFaces.size(), 1u);
    EXPECT_EQ(object->renderVertices.size(), 3u);
    EXPECT_FLOAT_EQ(object->vertices[0].nz, 1.0f);
    EXPECT_EQ(object->faces[0].layer1Uv[0], 7.0f) << "no planar coordinates without a run";
}

// Index 9 is past the three points. That corner's link is null and the face's normal stays zero.
TEST_F(MeshPrecalcTest, OutOfRangeIndexGivesANullCornerAndNoFault) {
    Surface surface;
    surface.addLayer()->size = {1, 1, 1};
    auto object =
        mesh({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {tri(0, 1, 2, &surface), tri(0, 1, 9, &surface)});
    ASSERT_TRUE(ObjectPrecalc(*object, vfs));
    EXPECT_EQ(object->faces[1].vertex[2], nullptr);
    EXPECT_EQ(object->faces[1].normal.z, 0.0f);
    // The reference still counts the bad face for vertex 0 with its zero normal, and the linear
    // pass must match that average.
    const std::vector<Vector3> expected = quadraticVertexNormals(*object);
    EXPECT_FLOAT_EQ(object->vertices[0].nz, expected[0].z);
    // Checked only by not faulting on the null corner.
    updateDynamic(*object, 0.0f);
}

// Base is a triangle facing +z. The target's points are offset, and its face is wound the other
// way, so it faces -z.
struct MorphFixture {
    std::unique_ptr<Object> base;
    std::unique_ptr<Object> target;

    explicit MorphFixture(std::size_t targetPoints) {
        base = mesh({at(0, 0, 0), at(2, 0, 0), at(0, 2, 0)}, {tri(0, 1, 2)});
        std::vector<Vertex> points = {at(4, 4, 4), at(6, 4, 4), at(4, 8, 4)};
        // Fewer than three points truncates the list; more pads it with (1, 1, 1). The target has
        // a face only when point 2 exists.
        points.resize(targetPoints, at(1, 1, 1));
        target = mesh(points, targetPoints >= 3 ? std::vector<Face>{tri(0, 2, 1)} : std::vector<Face>{});
        base->morphTarget = target.get();
        // Marked dynamic by hand, and given a constant morph amount of 0.25.
        base->flags |= Object::kDynamic;
        base->channels[Object::kMorphChannel] = test::constantEnvelope(0.25f);
        for (Vertex& v : base->vertices)
            v.u = 0.75f;
    }
};

TEST_F(MeshPrecalcTest, MorphBlendsPositionsAndNormalsTowardsTheTarget) {
    MorphFixture fixture(3);
    // The target is precalculated so its vertex normals are filled before updateDynamic blends
    // towards them.
    ASSERT_TRUE(ObjectPrecalc(*fixture.target, vfs));
    ASSERT_TRUE(ObjectPrecalc(*fixture.base, vfs));
    updateDynamic(*fixture.base, 5.0f);
    EXPECT_FLOAT_EQ(fixture.base->morphAmount, 0.25f);
    const Vertex& r = fixture.base->renderVertices[2];
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    EXPECT_FLOAT_EQ(r.y, 3.5f);
    EXPECT_FLOAT_EQ(r.z, 1.0f);
    // nz = 1 + 0.25 * (-1 - 1) = 0.5; the blended normal is not scaled back to unit length.
    EXPECT_FLOAT_EQ(r.nz, 0.5f) << "normals +z and -z, a quarter of the way";
    EXPECT_FLOAT_EQ(r.u, 0.75f) << "texture coordinates are not morphed";
}

// A target with only two points cannot cover the base's three, so the render copy stays equal to
// the base points.
TEST_F(MeshPrecalcTest, MorphTargetWithFewerPointsIsIgnored) {
    MorphFixture fixture(2);
    ASSERT_TRUE(ObjectPrecalc(*fixture.target, vfs));
    ASSERT_TRUE(ObjectPrecalc(*fixture.base, vfs));
    updateDynamic(*fixture.base, 5.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fixture.base->renderVertices[i].x, fixture.base->vertices[i].x) << i;
        EXPECT_EQ(fixture.base->renderVertices[i].y, fixture.base->vertices[i].y) << i;
        EXPECT_EQ(fixture.base->renderVertices[i].nz, fixture.base->vertices[i].nz) << i;
    }
}

// With the channel removed, the preset amount of 0.5 is used: vertex 1 x = 2 + 0.5 * (6 - 2) = 4.
TEST_F(MeshPrecalcTest, MorphWithoutAmountChannelKeepsTheLastAmount) {
    MorphFixture fixture(3);
    fixture.base->channels[Object::kMorphChannel].reset();
    fixture.base->morphAmount = 0.5f;
    ASSERT_TRUE(ObjectPrecalc(*fixture.target, vfs));
    ASSERT_TRUE(ObjectPrecalc(*fixture.base, vfs));
    updateDynamic(*fixture.base, 5.0f);
    EXPECT_FLOAT_EQ(fixture.base->renderVertices[1].x, 4.0f);
}

// Y axis with corner x = 1: u = -((hx - x) / size.x), with hx = center.x + size.x / 2, read again
// from the layer on each updateDynamic.
TEST_F(MeshPrecalcTest, UpdateDynamicRecomputesPlanarCoordinatesFromTheCurrentLayer) {
    PlanarFixture fixture(1);
    ASSERT_TRUE(ObjectPrecalc(*fixture.object, vfs));
    // Before any change, hx = 2 and size.x = 2, so u = -(1 / 2).
    EXPECT_FLOAT_EQ(fixture.object->faces[0].layer1Uv[0], -0.5f);
    fixture.layer->size.x = 4.0f; // hx = 3: u = -((3 - 1) / 4)
    updateDynamic(*fixture.object, 0.0f);
    EXPECT_FLOAT_EQ(fixture.object->faces[0].layer1Uv[0], -0.5f);
    fixture.layer->center.x = 3.0f; // hx = 5: u = -((5 - 1) / 4)
    updateDynamic(*fixture.object, 0.0f);
    EXPECT_FLOAT_EQ(fixture.object->faces[0].layer1Uv[0], -1.0f);
    // Index 2 is corner 2's u; all corners coincide, so it changes along with corner 0.
    EXPECT_FLOAT_EQ(fixture.object->faces[0].layer1Uv[2], -1.0f);
}

} // namespace
} // namespace ostrel
