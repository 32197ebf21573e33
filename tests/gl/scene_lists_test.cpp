/*
 * Tests the Scene's item lists under a live offscreen GL context. It covers the factories that
 * append items with their defaults, how the surface list grows, and the lookups by file, layer,
 * number and name. It also covers copying geometry between objects and destroyLists, which must
 * free every item, call Delete on each actor and release each object's display lists. The fixture
 * creates the context in SetUp and offers addObject for objects with a file name, layer and item
 * number.
 */
#include "platform/offscreen_context.h"
#include "scene/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ostrel {
namespace {

class SceneListsTest : public ::testing::Test {
  protected:
    // The context must exist before any object is made, because the tests compile and query the
    // display-list names that objects carry.
    void SetUp() override { ASSERT_TRUE(context.create(16, 16)); }

    Object* addObject(const char* file, std::uint16_t layer, std::int32_t number) {
        Object* object = scene.newObject();
        object->fileName = file;
        object->layer = layer;
        object->itemNumber = number;
        return object;
    }

    OffscreenContext context;
    Scene scene;
};

TEST_F(SceneListsTest, FactoriesAppendDefaultsInCreationOrder) {
    Object* first = scene.newObject();
    Object* second = scene.newObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(scene.objectCount(), 2u);
    EXPECT_EQ(scene.objects[0].get(), first);
    EXPECT_EQ(scene.objects[1].get(), second);
    EXPECT_EQ(first->itemNumber, -1);
    EXPECT_EQ(first->morphTargetNumber, -1);
    EXPECT_EQ(first->scene, &scene);
    EXPECT_EQ(first->flags, 0u);
    // Two objects must give four distinct list names, none of them 0, which glGenLists returns
    // only on failure.
    std::set<unsigned> names{first->opaqueList, first->blendedList, second->opaqueList, second->blendedList};
    EXPECT_EQ(names.size(), 4u) << "every object reserves two display lists of its own";
    EXPECT_EQ(names.count(0u), 0u);
    Surface* surface = scene.newSurface();
    EXPECT_FALSE(surface->name.has_value());
    EXPECT_EQ(surface->transparency, 0.0f);
    EXPECT_EQ(surface->layerCount, 0u);
    EXPECT_EQ(scene.newLight()->type, Light::kPositional);
    EXPECT_NE(scene.newCamera(), nullptr);
    EXPECT_NE(scene.newOscillator(), nullptr);
    EXPECT_EQ(scene.oscillatorCount(), 1u);
}

// A sprite actor adds up to 1998 surfaces; a list that grew by one element at a time moved every
// element it held on each of them, and loading scenes of many sprites became quadratic.
TEST_F(SceneListsTest, ListsGrowGeometrically) {
    // Reallocations are counted by watching where the vector's storage starts. Doubling growth
    // needs about 15 moves to reach 20000 elements (2^15 = 32768), well under the bound of 40.
    // Growth by one element would move the storage on nearly every call.
    const int kSurfaces = 20000;
    int moves = 0;
    const void* storage = nullptr;
    for (int i = 0; i < kSurfaces; ++i) {
        ASSERT_NE(scene.newSurface(), nullptr);
        if (scene.surfaces.data() != storage) {
            storage = scene.surfaces.data();
            ++moves;
        }
    }
    EXPECT_EQ(scene.surfaces.size(), std::size_t{kSurfaces});
    EXPECT_LE(moves, 40) << "the surface list was reallocated " << moves << " times";
}

TEST_F(SceneListsTest, LookupsFindTheFirstExactMatch) {
    Object* a = addObject("ship.lwo", 1, 0);
    Object* b = addObject("ship.lwo", 2, 1);
    Object* c = addObject("Ship.lwo", 1, 2);
    // This object has an empty file name and the default number -1, and no lookup below may return
    // it.
    addObject("", 1, -1);
    EXPECT_EQ(scene.findObjectByFile("ship.lwo"), a);
    EXPECT_EQ(scene.findObjectByFile("Ship.lwo"), c) << "file names compare byte for byte";
    EXPECT_EQ(scene.findObjectByFile("ship"), nullptr);
    EXPECT_EQ(scene.findObjectByFile(""), nullptr) << "an object without a file name is never found";
    EXPECT_EQ(scene.findObjectByFileAndLayer("ship.lwo", 2), b);
    // 0x10002 keeps only 2 in its low 16 bits, so it matches b's layer.
    EXPECT_EQ(scene.findObjectByFileAndLayer("ship.lwo", 0x10002), b)
        << "only the low 16 bits of the layer count";
    EXPECT_EQ(scene.findObjectByFileAndLayer("ship.lwo", 3), nullptr);
    EXPECT_EQ(scene.findObjectByNumber(1), b);
    EXPECT_EQ(scene.findObjectByNumber(-1), nullptr) << "objects no line placed are never found";
    EXPECT_EQ(scene.findObjectByNumber(7), nullptr);

    Camera* camera = scene.newCamera();
    camera->itemNumber = 0;
    Light* light0 = scene.newLight();
    Light* light1 = scene.newLight();
    // light0 keeps its default index, which findLightByNumber(0) must match below.
    light1->index = 1;
    EXPECT_EQ(scene.findCameraByNumber(0), camera);
    EXPECT_EQ(scene.findCameraByNumber(1), nullptr);
    EXPECT_EQ(scene.findLightByNumber(0), light0);
    EXPECT_EQ(scene.findLightByNumber(1), light1);

    // The three surfaces are one with no name, one named and one whose name is present but empty,
    // so the lookup can tell a missing name from an empty one.
    Surface* unnamed = scene.newSurface();
    Surface* named = scene.newSurface();
    named->name = "Hull";
    Surface* empty = scene.newSurface();
    empty->name = "";
    EXPECT_EQ(scene.findSurfaceByName("Hull"), named);
    EXPECT_EQ(scene.findSurfaceByName("hull"), nullptr);
    EXPECT_EQ(scene.findSurfaceByName(""), empty)
        << "an empty name is a name; only a missing one is never found";
    EXPECT_NE(scene.findSurfaceByName(""), unnamed);
}

TEST_F(SceneListsTest, CopyGeometryPointsTheCopyAtItsOwnVertices) {
    Object* source = addObject("a.lwo", 1, 0);
    Surface* surface = scene.newSurface();
    source->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Face face;
    face.index = {0, 1, 2};
    // These pointers aim into source's vertices. The loop below checks that the copy rebinds them
    // to its own vertices.
    face.vertex = {&source->vertices[0], &source->vertices[1], &source->vertices[2]};
    face.layer1Uv = {1, 2, 3, 4, 5, 6};
    face.surface = surface;
    source->faces = {face};
    source->pivot = {1, 2, 3};
    Object* copy = addObject("Clone ID 1", 1, 1);
    copy->copyGeometry(*source);
    ASSERT_EQ(copy->vertexCount(), 3u);
    ASSERT_EQ(copy->faceCount(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->faces[0].vertex[i], &copy->vertices[i]);
    EXPECT_EQ(copy->faces[0].surface, surface) << "surfaces are shared";
    EXPECT_EQ(copy->faces[0].layer1Uv[5], 6.0f);
    EXPECT_EQ(copy->pivot.z, 3.0f);
    copy->vertices[1].x = 42.0f;
    EXPECT_EQ(source->vertices[1].x, 1.0f) << "the copy owns its points";
}

// Counts Delete calls of actors so destruction can be seen to reach them.
int deletedActors = 0;
class CountingActor : public Actor {
  public:
    void Delete() override { ++deletedActors; }
};

TEST_F(SceneListsTest, DestroyFreesEverythingAndGivesDisplayListsBack) {
    std::vector<unsigned> lists;
    for (int i = 0; i < 3; ++i) {
        Object* object = scene.newObject();
        // Compile something into the lists so that they exist as lists.
        for (unsigned name : {object->opaqueList, object->blendedList}) {
            // An empty compile is enough to turn the name into a list that glIsList reports.
            glNewList(name, GL_COMPILE);
            glEnd();
            glEndList();
            lists.push_back(name);
        }
        object->actor = std::make_unique<CountingActor>();
        object->channels[0] = std::make_unique<Envelope>();
    }
    scene.newSurface()->addLayer();
    scene.newCamera();
    scene.newLight();
    scene.newOscillator();
    // The draw list holds a raw pointer to an object that is about to be freed, so destroyLists
    // must empty it as well.
    scene.drawList.push_back(scene.objects[0].get());
    for (unsigned name : lists)
        ASSERT_TRUE(glIsList(name));

    // The counter is reset here so that only Delete calls made during destruction are counted.
    deletedActors = 0;
    scene.destroyLists();
    // Each of the three objects held one CountingActor.
    EXPECT_EQ(deletedActors, 3);
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(scene.surfaceCount(), 0u);
    EXPECT_EQ(scene.cameraCount(), 0u);
    EXPECT_EQ(scene.lightCount(), 0u);
    EXPECT_EQ(scene.oscillatorCount(), 0u);
    EXPECT_TRUE(scene.drawList.empty());
    for (unsigned name : lists)
        EXPECT_FALSE(glIsList(name)) << "display list " << name << " still held";
}

TEST(SurfaceTest, HoldsAtMostTwoLayers) {
    Surface surface;
    EXPECT_NE(surface.addLayer(), nullptr);
    EXPECT_NE(surface.addLayer(), nullptr);
    // The third addLayer returns nullptr and leaves layerCount at two.
    EXPECT_EQ(surface.addLayer(), nullptr);
    EXPECT_EQ(surface.layerCount, 2u);
}

} // namespace
} // namespace ostrel
