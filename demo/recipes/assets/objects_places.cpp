// The scenery objects: the hills, the city blocks and the hall floor.
#include "demo/recipes/assets/show_objects.h"
#include "gen/assets/asset_file.h"
#include "gen/assets/mesh_shapes.h"
#include "gen/assets/random.h"
#include "gen/assets/surfaces.h"

#include <cmath>

namespace ostrel::gen {

namespace {

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, (x - edge0) / (edge1 - edge0)));
    return t * t * (3.0f - 2.0f * t);
}

// Rolling hills on both sides of a shallow valley along the z axis, wide enough near x = 0 for a
// camera to fly down it.
float terrainHeight(float x, float z) {
    const float hills = 1.7f * std::sin(0.23f * x + 0.5f) * std::sin(0.19f * z + 1.3f) +
                        0.9f * std::sin(0.41f * x - 0.27f * z + 2.1f) +
                        0.6f * std::sin(0.31f * x + 0.67f * z + 0.7f) + 0.3f * std::sin(1.1f * x + 0.9f * z);
    const float valley = -0.6f + 0.25f * std::sin(0.35f * z);
    const float rise = smoothstep(2.5f, 12.0f, std::fabs(x));
    return valley + rise * (1.4f + hills - valley);
}

bool writeTerrain(const std::filesystem::path& folder) {
    constexpr int kCells = 64;
    constexpr float kSide = 60.0f;
    Mesh mesh;
    addGrid(
        mesh, kCells, kCells,
        [](int a, int b) {
            const float x = kSide * (static_cast<float>(a) / kCells - 0.5f);
            const float z = kSide * (static_cast<float>(b) / kCells - 0.5f);
            return GridPoint{{x, terrainHeight(x, z), z}};
        },
        {0, 1, 0}, 0);
    lwo::SurfaceDesc grass = makeSurface("Grass", {0.5f, 0.8f, 0.4f}, 1.0f);
    // Textures repeat, so a 10-unit projection tiles the grass six times across the hills.
    grass.blocks.push_back(makeImageLayer(1, kPlanar, kAxisY, {10, 10, 10}));
    return writeAssetFile(folder, "obj_terrain.lwo", encodeObject(mesh, false, {"tex_grass.bmp"}, {grass}));
}

// The window picture holds four floors of four windows: one picture across a wall, one floor per
// half unit of height.
constexpr float kFootprint = 1.6f;
constexpr float kFloorHeight = 0.5f;
constexpr float kFloorsPerPicture = 4.0f;

void addBuilding(Mesh& mesh, float cx, float cz, float height) {
    constexpr std::uint16_t kWindows = 0, kRoof = 1;
    const float h = 0.5f * kFootprint;
    const float top = height / (kFloorHeight * kFloorsPerPicture);
    // Each wall from its left to its right end seen from outside, then its outward direction.
    const struct {
        Vector3 from, to, outward;
    } walls[] = {
        {{cx - h, 0, cz - h}, {cx + h, 0, cz - h}, {0, 0, -1}},
        {{cx + h, 0, cz - h}, {cx + h, 0, cz + h}, {1, 0, 0}},
        {{cx + h, 0, cz + h}, {cx - h, 0, cz + h}, {0, 0, 1}},
        {{cx - h, 0, cz + h}, {cx - h, 0, cz - h}, {-1, 0, 0}},
    };
    for (const auto& wall : walls) {
        const Corner a{mesh.addPoint(wall.from), 0.0f, 0.0f};
        const Corner b{mesh.addPoint(wall.to), 1.0f, 0.0f};
        const Corner c{mesh.addPoint(add(wall.to, {0, height, 0})), 1.0f, top};
        const Corner d{mesh.addPoint(add(wall.from, {0, height, 0})), 0.0f, top};
        mesh.addQuad(a, b, c, d, wall.outward, kWindows);
    }
    const Corner a{mesh.addPoint({cx - h, height, cz - h})}, b{mesh.addPoint({cx + h, height, cz - h})};
    const Corner c{mesh.addPoint({cx + h, height, cz + h})}, d{mesh.addPoint({cx - h, height, cz + h})};
    mesh.addQuad(a, b, c, d, {0, 1, 0}, kRoof);
}

bool writeCity(const std::filesystem::path& folder) {
    constexpr int kBlocks = 8;
    constexpr float kPitch = 2.5f;
    // The middle two columns move apart by half a pitch each, leaving a street along x = 0.
    constexpr float kStreetShift = 1.25f;
    Random random(0x0C17B10Cull);
    Mesh mesh;
    for (int j = 0; j < kBlocks; ++j)
        for (int i = 0; i < kBlocks; ++i) {
            const float offset = static_cast<float>(i) - 0.5f * (kBlocks - 1);
            const float x = kPitch * offset + (offset < 0.0f ? -kStreetShift : kStreetShift);
            const float z = kPitch * (static_cast<float>(j) - 0.5f * (kBlocks - 1));
            // Whole floors from 3 (1.5 units) to 16 (8 units).
            const int floors = 3 + random.below(14);
            addBuilding(mesh, x, z, kFloorHeight * static_cast<float>(floors));
        }
    lwo::SurfaceDesc windows = makeSurface("Windows", {1, 1, 1}, std::nullopt);
    windows.blocks.push_back(makeImageLayer(1, kUvMapped, kAxisZ, {1, 1, 1}));
    const lwo::SurfaceDesc roof = makeSurface("Roof", {0.25f, 0.25f, 0.3f}, std::nullopt);
    return writeAssetFile(folder, "obj_city.lwo",
                          encodeObject(mesh, true, {"tex_windows.pcx"}, {windows, roof}));
}

bool writeFloor(const std::filesystem::path& folder) {
    constexpr int kCells = 16;
    constexpr float kSide = 40.0f;
    Mesh mesh;
    addGrid(
        mesh, kCells, kCells,
        [](int a, int b) {
            return GridPoint{{kSide * (static_cast<float>(a) / kCells - 0.5f), 0.0f,
                              kSide * (static_cast<float>(b) / kCells - 0.5f)}};
        },
        {0, 1, 0}, 0);
    lwo::SurfaceDesc floor = makeSurface("Floor", {1, 1, 1}, std::nullopt);
    // The picture holds four by four tiles: 1.25-unit tiles, repeating every 5 units.
    floor.blocks.push_back(makeImageLayer(1, kPlanar, kAxisY, {5, 5, 5}));
    return writeAssetFile(folder, "obj_floor.lwo", encodeObject(mesh, false, {"tex_floor.jpg"}, {floor}));
}

} // namespace

bool writeSceneryObjects(const std::filesystem::path& folder) {
    return writeTerrain(folder) && writeCity(folder) && writeFloor(folder);
}

} // namespace ostrel::gen
