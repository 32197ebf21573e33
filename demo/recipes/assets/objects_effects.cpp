// The objects the effects need: the screen a camera's live picture is copied onto, and the small
// things the swarms are made of (a paper lantern, a leaf).
#include "demo/recipes/assets/show_objects.h"
#include "gen/assets/asset_file.h"
#include "gen/assets/mesh_shapes.h"
#include "gen/assets/surfaces.h"

namespace ostrel::gen {

namespace {

// A 16:9 picture, the shape of the letterboxed view the copied camera picture is squeezed from, so
// the copy looks undistorted again. It faces -z, seen from the front by a camera looking along +z;
// texture row 0 (where the copy starts) is its bottom edge.
constexpr float kScreenWidth = 5.6f;
constexpr float kScreenHeight = kScreenWidth * 9.0f / 16.0f;

bool writeScreen(const std::filesystem::path& folder) {
    constexpr std::uint16_t kPicture = 0, kFrame = 1;
    Mesh mesh;
    // The post first, standing from the floor to the frame's middle, moved behind the picture.
    addCylinder(mesh, 0.1f, -4.6f, 0.0f, 10, kFrame);
    mesh.movePoints([](std::size_t, const Vector3& p) { return add(p, {0, 0, 0.25f}); });
    const float w = 0.5f * kScreenWidth, h = 0.5f * kScreenHeight;
    const auto corner = [&](float x, float y, float z, float u, float v) {
        return Corner{mesh.addPoint({x, y, z}), u, v};
    };
    mesh.addQuad(corner(-w, -h, 0, 0, 0), corner(w, -h, 0, 1, 0), corner(w, h, 0, 1, 1),
                 corner(-w, h, 0, 0, 1), {0, 0, -1}, kPicture);
    // The frame: a border just behind the picture and a closed back.
    const float b = 0.18f;
    mesh.addQuad(corner(-w - b, -h - b, 0.05f, 0, 0), corner(w + b, -h - b, 0.05f, 0, 0),
                 corner(w + b, h + b, 0.05f, 0, 0), corner(-w - b, h + b, 0.05f, 0, 0), {0, 0, -1}, kFrame);
    mesh.addQuad(corner(-w - b, -h - b, 0.2f, 0, 0), corner(w + b, -h - b, 0.2f, 0, 0),
                 corner(w + b, h + b, 0.2f, 0, 0), corner(-w - b, h + b, 0.2f, 0, 0), {0, 0, 1}, kFrame);
    lwo::SurfaceDesc picture = makeSurface("Screen", {1, 1, 1}, std::nullopt);
    picture.blocks.push_back(makeImageLayer(1, kUvMapped, kAxisZ, {1, 1, 1}));
    const lwo::SurfaceDesc frame = makeSurface("ScreenFrame", {0.16f, 0.17f, 0.2f}, std::nullopt, kTwoSided);
    return writeAssetFile(folder, "obj_screen.lwo",
                          encodeObject(mesh, true, {"tex_screen.png"}, {picture, frame}));
}

// A paper lantern: an open-bottomed octagonal drum with a lid, seen from every side. It is drawn
// unlit, so its paper carries its own light: a picture glowing from the flame down to red rims,
// projected from the side over the drum's height.
bool writeLantern(const std::filesystem::path& folder) {
    constexpr float kRadius = 0.12f, kHeight = 0.3f;
    Mesh mesh;
    addCylinder(mesh, kRadius, 0.0f, kHeight, 8, 0);
    lwo::SurfaceDesc paper = makeSurface("LanternPaper", {1.0f, 1.0f, 1.0f}, std::nullopt, kTwoSided);
    lwo::ImageBlockDesc glow = makeImageLayer(1, kPlanar, kAxisZ, {2 * kRadius, kHeight, 2 * kRadius});
    glow.center.value = {0, kHeight / 2, 0};
    paper.blocks.push_back(glow);
    return writeAssetFile(folder, "obj_lantern.lwo", encodeObject(mesh, false, {"tex_lantern.png"}, {paper}));
}

// A leaf as two halves of a diamond, one side of its midrib darker than the other.
bool writeLeaf(const std::filesystem::path& folder) {
    Mesh mesh;
    const Corner tip{mesh.addPoint({0, 0.17f, 0})}, stem{mesh.addPoint({0, -0.17f, 0})};
    const Corner left{mesh.addPoint({-0.11f, 0.03f, 0})}, right{mesh.addPoint({0.11f, 0.03f, 0})};
    mesh.addTriangle(tip, left, stem, {0, 0, -1}, 0);
    mesh.addTriangle(tip, right, stem, {0, 0, -1}, 1);
    return writeAssetFile(
        folder, "obj_leaf.lwo",
        encodeObject(mesh, false, {},
                     {makeSurface("LeafLight", {0.95f, 0.62f, 0.15f}, std::nullopt, kTwoSided),
                      makeSurface("LeafDark", {0.78f, 0.3f, 0.1f}, std::nullopt, kTwoSided)}));
}

} // namespace

bool writeEffectObjects(const std::filesystem::path& folder) {
    return writeScreen(folder) && writeLantern(folder) && writeLeaf(folder);
}

} // namespace ostrel::gen
