// The show's LWO2 objects: title letters, props and the sky. The scenery (terrain, city, floor)
// is in objects_places.cpp.
#include "demo/recipes/assets/flag_cloth.h"
#include "demo/recipes/assets/show_objects.h"
#include "demo/recipes/generators.h"
#include "gen/assets/asset_file.h"
#include "gen/assets/font5x7.h"
#include "gen/assets/mesh_shapes.h"
#include "gen/assets/surfaces.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string_view>
#include <tuple>

namespace ostrel::gen {

namespace {

constexpr std::string_view kTitle = "OSTREL";
constexpr float kLetterPixel = 0.2f;
constexpr float kLetterDepth = 0.4f;

// Extruded letters: one box per font pixel without the faces between set neighbours. Points sit on a
// lattice and are shared, so neighbouring faces meet exactly and leave no cracks.
Mesh letterMesh() {
    const int columns = textColumns(kTitle);
    // Left and bottom centre the text on the origin: with 30 columns, say, left is -0.5 * 0.2 * 30
    // = -3, so x runs from -3 to 3.
    const float left = -0.5f * kLetterPixel * static_cast<float>(columns);
    const float bottom = -0.5f * kLetterPixel * kGlyphRows;
    Mesh mesh;
    // Maps a lattice corner (column, row, layer) to its point index, so each corner is added once
    // and shared by every face touching it.
    std::map<std::tuple<int, int, int>, std::uint32_t> lattice;
    const auto point = [&](int ix, int iy, int iz) {
        const auto key = std::make_tuple(ix, iy, iz);
        const auto found = lattice.find(key);
        if (found != lattice.end())
            return Corner{found->second};
        // Layer 0 lands at z = -0.2 and layer 1 at z = +0.2, so the extrusion is centred on z = 0.
        const std::uint32_t index = mesh.addPoint({left + kLetterPixel * static_cast<float>(ix),
                                                   bottom + kLetterPixel * static_cast<float>(iy),
                                                   kLetterDepth * (static_cast<float>(iz) - 0.5f)});
        lattice.emplace(key, index);
        return Corner{index};
    };
    // Column c of the line and row r from the bottom.
    const auto set = [&](int c, int r) {
        // Anything off the text counts as unset, so pixels on the border get their outer side
        // faces.
        if (c < 0 || c >= columns || r < 0 || r >= kGlyphRows)
            return false;
        // c / kGlyphAdvance picks the character and c % kGlyphAdvance the column inside it; glyph
        // rows count from the top, so r = 0 asks for the glyph's last row.
        return glyphPixel(kTitle[static_cast<std::size_t>(c / kGlyphAdvance)], c % kGlyphAdvance,
                          kGlyphRows - 1 - r);
    };
    // Indices into {front, side} as passed to encodeObject in writeLetters; only the -z face gets
    // the front surface, the back uses the side one.
    constexpr std::uint16_t kFront = 0, kSide = 1;
    for (int r = 0; r < kGlyphRows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (!set(c, r))
                continue;
            mesh.addQuad(point(c, r, 0), point(c + 1, r, 0), point(c + 1, r + 1, 0), point(c, r + 1, 0),
                         {0, 0, -1}, kFront);
            mesh.addQuad(point(c, r, 1), point(c + 1, r, 1), point(c + 1, r + 1, 1), point(c, r + 1, 1),
                         {0, 0, 1}, kSide);
            // Each side wall is added only where the neighbouring pixel is unset, so two set
            // neighbours share no inner faces.
            if (!set(c - 1, r))
                mesh.addQuad(point(c, r, 0), point(c, r + 1, 0), point(c, r + 1, 1), point(c, r, 1),
                             {-1, 0, 0}, kSide);
            if (!set(c + 1, r))
                mesh.addQuad(point(c + 1, r, 0), point(c + 1, r + 1, 0), point(c + 1, r + 1, 1),
                             point(c + 1, r, 1), {1, 0, 0}, kSide);
            if (!set(c, r - 1))
                mesh.addQuad(point(c, r, 0), point(c + 1, r, 0), point(c + 1, r, 1), point(c, r, 1),
                             {0, -1, 0}, kSide);
            if (!set(c, r + 1))
                mesh.addQuad(point(c, r + 1, 0), point(c + 1, r + 1, 0), point(c + 1, r + 1, 1),
                             point(c, r + 1, 1), {0, 1, 0}, kSide);
        }
    return mesh;
}

bool writeLetters(const std::filesystem::path& folder) {
    lwo::SurfaceDesc front = makeSurface("LetterFront", {1.0f, 0.85f, 0.4f}, std::nullopt);
    const float width = kLetterPixel * static_cast<float>(textColumns(kTitle));
    // The planar z projection spans the whole text, its width by the glyph height, so one image
    // covers the letters' front once.
    front.blocks.push_back(makeImageLayer(1, kPlanar, kAxisZ, {width, kLetterPixel * kGlyphRows, 1.0f}));
    const lwo::SurfaceDesc side = makeSurface("LetterSide", {0.8f, 0.3f, 0.1f}, std::nullopt);
    return writeAssetFile(folder, "obj_letters.lwo",
                          encodeObject(letterMesh(), false, {"tex_chrome.png"}, {front, side}));
}

bool writeTorus(const std::filesystem::path& folder) {
    Mesh mesh;
    addTorus(mesh, 1.0f, 0.3f, 48, 24, 6.0f, 2.0f, 0);
    lwo::SurfaceDesc skin = makeSurface("TorusSkin", {0.9f, 0.9f, 1.0f}, 1.5f);
    skin.blocks.push_back(makeImageLayer(1, kUvMapped, kAxisZ, {1, 1, 1}));
    return writeAssetFile(folder, "obj_torus.lwo", encodeObject(mesh, true, {"tex_metal.png"}, {skin}));
}

bool writeHub(const std::filesystem::path& folder) {
    Mesh mesh;
    addGeodesic(mesh, 0.3f, 1, 0);
    return writeAssetFile(
        folder, "obj_hub.lwo",
        encodeObject(mesh, false, {}, {makeSurface("Hub", {1.0f, 0.4f, 0.2f}, std::nullopt)}));
}

// Spikes where both waves crest: six around and six from pole to pole, cubed so they stay pointed.
float spikeScale(const Vector3& p) {
    // Clamped because p.y can stray just past ±1 in floating point, where acos would give NaN;
    // polar is 0 at the +y pole.
    const float polar = std::acos(std::fmax(-1.0f, std::fmin(1.0f, p.y)));
    const float azimuth = std::atan2(p.z, p.x);
    // At azimuth and polar both π/12 each sine is sin(π/2) = 1, so wave = 1 and the scale is 1.35;
    // a negative wave is clamped below and leaves scale 1.
    const float wave = std::sin(6.0f * azimuth) * std::sin(6.0f * polar);
    const float crest = std::fmax(0.0f, wave);
    // Cubing keeps the spikes narrow: wave 0.5 gives 1 + 0.35 * 0.125 ≈ 1.044, and only the crests
    // reach 1.35.
    return 1.0f + 0.35f * crest * crest * crest;
}

bool writeBlobs(const std::filesystem::path& folder) {
    const lwo::SurfaceDesc blob = makeSurface("Blob", {0.3f, 0.9f, 0.5f}, 1.2f);
    Mesh round;
    addSphere(round, 32, 16, 1.0f, 0);
    if (!writeAssetFile(folder, "obj_blob.lwo", encodeObject(round, false, {}, {blob})))
        return false;
    // The same points in the same order: the spiky blob is the round one's morph target.
    Mesh spiky = round;
    // The sphere has radius 1, so p is also its own outward direction and scaling pushes each
    // point straight out.
    spiky.movePoints([](std::size_t, const Vector3& p) { return scale(p, spikeScale(p)); });
    return writeAssetFile(folder, "obj_blob_spiky.lwo", encodeObject(spiky, false, {}, {blob}));
}

bool writeGlass(const std::filesystem::path& folder) {
    Mesh mesh;
    addSphere(mesh, 32, 16, 1.2f, 0);
    lwo::SurfaceDesc glass = makeSurface("Glass", {0.6f, 0.8f, 1.0f}, 1.2f, kTwoSided);
    glass.values.push_back({"TRAN", 0.6f, 0});
    return writeAssetFile(folder, "obj_glass.lwo", encodeObject(mesh, false, {}, {glass}));
}

bool writePole(const std::filesystem::path& folder) {
    Mesh mesh;
    // A thin 12-sided post from y = 0 up to 5.2.
    addCylinder(mesh, 0.06f, 0.0f, 5.2f, 12, 0);
    return writeAssetFile(folder, "obj_pole.lwo",
                          encodeObject(mesh, false, {}, {makeSurface("Pole", {0.7f, 0.7f, 0.75f}, 1.2f)}));
}

bool writeFlag(const std::filesystem::path& folder) {
    Mesh mesh;
    addGrid(
        mesh, kFlagCellsX, kFlagCellsY,
        [](int a, int b) {
            // Texture coordinates run 0..1 across the grid; points come from flagRestPoint, as in
            // writePointCaches, whose a-fastest order flag.mdd relies on matching.
            return GridPoint{flagRestPoint(a, b), static_cast<float>(a) / kFlagCellsX,
                             static_cast<float>(b) / kFlagCellsY};
        },
        {0, 0, -1}, 0);
    lwo::SurfaceDesc flag = makeSurface("Flag", {1, 1, 1}, 1.0f, kTwoSided);
    flag.blocks.push_back(makeImageLayer(1, kUvMapped, kAxisZ, {1, 1, 1}));
    return writeAssetFile(folder, "obj_flag.lwo", encodeObject(mesh, true, {"tex_flag.png"}, {flag}));
}

// Two crossed upright cards; the second image layer cuts the tree's outline out of them.
bool writeTree(const std::filesystem::path& folder) {
    Mesh mesh;
    const auto card = [&](const Vector3& across, const Vector3& facing) {
        // Each card is 2 units wide, centred on the upright axis, and 3 units tall, with texture
        // coordinates 0..1 at its corners.
        const Corner a{mesh.addPoint(scale(across, -1.0f)), 0.0f, 0.0f};
        const Corner b{mesh.addPoint(across), 1.0f, 0.0f};
        const Corner c{mesh.addPoint(add(across, {0, 3, 0})), 1.0f, 1.0f};
        const Corner d{mesh.addPoint(add(scale(across, -1.0f), {0, 3, 0})), 0.0f, 1.0f};
        mesh.addQuad(a, b, c, d, facing, 0);
    };
    card({1, 0, 0}, {0, 0, -1});
    // The second card is the first turned a quarter turn about y, crossing it at the middle.
    card({0, 0, 1}, {1, 0, 0});
    lwo::SurfaceDesc leaves = makeSurface("Leaves", {1, 1, 1}, std::nullopt, kTwoSided);
    // Layer 1 takes colour from the first image, layer 2 transparency from the mask, the second
    // image in the list below.
    leaves.blocks.push_back(makeImageLayer(1, kUvMapped, kAxisZ, {1, 1, 1}, "COLR"));
    leaves.blocks.push_back(makeImageLayer(2, kUvMapped, kAxisZ, {1, 1, 1}, "TRAN"));
    return writeAssetFile(folder, "obj_tree.lwo",
                          encodeObject(mesh, true, {"tex_leaves.png", "tex_leaves_mask.png"}, {leaves}));
}

bool writeSky(const std::filesystem::path& folder) {
    Mesh mesh;
    // A dome of radius 80 that dips kSkyLowestDegrees below the horizon.
    addDome(mesh, 80.0f, kSkyLowestDegrees, 32, 12, 2.0f, 0);
    lwo::SurfaceDesc sky = makeSurface("Sky", {1, 1, 1}, std::nullopt, kTwoSided);
    sky.blocks.push_back(makeImageLayer(1, kUvMapped, kAxisY, {1, 1, 1}));
    return writeAssetFile(folder, "obj_sky.lwo", encodeObject(mesh, true, {"tex_sky.jpg"}, {sky}));
}

} // namespace

bool writeObjects(const std::filesystem::path& folder) {
    // && stops at the first writer that fails, so later objects are not written and false is
    // returned.
    return writeLetters(folder) && writeTorus(folder) && writeHub(folder) && writeBlobs(folder) &&
           writeGlass(folder) && writePole(folder) && writeFlag(folder) && writeTree(folder) &&
           writeSky(folder) && writeSceneryObjects(folder) && writeEffectObjects(folder);
}

} // namespace ostrel::gen
