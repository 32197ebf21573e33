// Whole frames drawn through the Scene into an offscreen context, judged by their pixels: lighting and
// shading, surface colour, textures, cut-outs, transparency, sidedness, planar mapping, morphs, point
// caches, hidden parents and the letterbox.
//
// Some cases are also kept as golden images in tests/gl/golden. After an intended change of the
// drawing, refresh them with
//     OSTREL_UPDATE_GOLDEN=1 ./gl_draw --gtest_filter='*Golden*'
// which writes the PNGs into the source tree instead of comparing; look at them before committing.
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_fixer.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lwo_writer.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "runtime/engine_config.h"
#include "scene/mdd_writer.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "tests/gl/draw_test_support.h"
#include "tests/gl/texture_test_support.h"
#include "tests/unit/envelope_fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

using test::Frame;
using test::Rgb;

// What a pixel reads where nothing was drawn, since the default state clears to opaque black.
constexpr Rgb kBlack{0, 0, 0};
constexpr int kTolerance = 3; // Mesa's rounding of colours and texels

using Uv = std::array<std::array<float, 2>, 4>;
// Top left, top right, bottom right, bottom left of the picture.
constexpr Uv kWholePicture{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};

// Distinct quarters, so a mirrored or turned picture shows.
const test::Rgba kTopLeft{220, 40, 40, 255};
const test::Rgba kTopRight{40, 200, 60, 255};
const test::Rgba kBottomLeft{50, 60, 220, 255};
const test::Rgba kBottomRight{230, 210, 40, 255};
// Indexes the colour table in quarterColour, so the order must stay kTopLeft, kTopRight,
// kBottomLeft, kBottomRight.
enum Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

Rgb rgbOf(const test::Rgba& c) {
    return {c[0], c[1], c[2]};
}

Rgb quarterColour(Quarter q) {
    const test::Rgba colours[] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    return rgbOf(colours[q]);
}

// Rows with y below 32 take the top colours, so row 0 is the picture's top edge, the one
// kWholePicture gives v = 1.
RgbaPicture quartersPicture() {
    return test::makePicture(64, 64, [](std::uint32_t x, std::uint32_t y) {
        return y < 32 ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight);
    });
}

// The point's index, shared with an earlier equal point, so smooth shading can average across edges.
std::uint32_t pointOf(Object& object, const Vector3& p) {
    // A linear search with exact float equality: only points computed to the very same floats are
    // shared, which is why addBall returns one fixed point per pole and wraps its last slice onto
    // the first.
    for (std::uint32_t i = 0; i < object.vertexCount(); ++i) {
        const Vertex& v = object.vertices[i];
        if (v.x == p.x && v.y == p.y && v.z == p.z)
            return i;
    }
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    object.vertices.push_back(v);
    return object.vertexCount() - 1;
}

// uv defaults to all zeros. The face stores the three u values in layer1Uv[0..2] and the three v
// values in layer1Uv[3..5], in corner order.
void addTriangle(Object& object, Surface* surface, std::array<Vector3, 3> corners,
                 std::array<std::array<float, 2>, 3> uv = {}) {
    Face face;
    for (std::size_t j = 0; j < 3; ++j) {
        face.index[j] = pointOf(object, corners[j]);
        face.layer1Uv[j] = uv[j][0];
        face.layer1Uv[3 + j] = uv[j][1];
    }
    face.surface = surface;
    object.faces.push_back(face);
}

// Corners clockwise as seen from the front side, as LightWave winds front faces.
void addQuad(Object& object, Surface* surface, std::array<Vector3, 4> c, const Uv& uv = kWholePicture) {
    // Split along the c[0] to c[2] diagonal; both triangles keep the quad's corner order, so a
    // clockwise quad gives two clockwise triangles.
    addTriangle(object, surface, {c[0], c[1], c[2]}, {uv[0], uv[1], uv[2]});
    addTriangle(object, surface, {c[0], c[2], c[3]}, {uv[0], uv[2], uv[3]});
}

// An upright rectangle at depth z whose front faces the camera at the origin (or faces away).
void addRect(Object& object, Surface* surface, float x0, float y0, float x1, float y1, float z,
             bool facingAway = false) {
    // Facing away, the rectangle starts at the top right and runs the other way round, and the uv
    // list is reordered with it, so each corner's position still gets the same picture coordinates
    // as from the front.
    if (facingAway)
        addQuad(object, surface, {{{x1, y1, z}, {x0, y1, z}, {x0, y0, z}, {x1, y0, z}}},
                {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}});
    else
        addQuad(object, surface, {{{x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}}});
}

// Two faces meeting in a vertical ridge at x = 0, one unit nearer the camera than their outer edges.
constexpr float kRidgeZ = 4.0f;
constexpr float kEdgeZ = 5.0f;
// The left face runs from x = -1 at kEdgeZ to the ridge at x = 0 and kRidgeZ, and the right face
// mirrors it; the ridge points are shared through pointOf, which smooth shading across the edge
// relies on.
void addRidge(Object& object, Surface* surface) {
    addQuad(object, surface, {{{-1, 1, kEdgeZ}, {0, 1, kRidgeZ}, {0, -1, kRidgeZ}, {-1, -1, kEdgeZ}}});
    addQuad(object, surface, {{{0, 1, kRidgeZ}, {1, 1, kEdgeZ}, {1, -1, kEdgeZ}, {0, -1, kRidgeZ}}});
}
// The point of the ridge's surface at x (from -1 to 1), at height 0.
Vector3 onRidge(float x) {
    // Depth grows linearly with |x|: onRidge(-0.5) gives z = 4 + 0.5 * 1 = 4.5, halfway down the
    // left face.
    return {x, 0.0f, kRidgeZ + std::abs(x) * (kEdgeZ - kRidgeZ)};
}

// A closed ball with shared points, every face wound to face outwards.
void addBall(Object& object, Surface* surface, const Vector3& centre, float radius, int slices, int stacks) {
    // theta runs from 0 at the top pole to pi at the bottom, and phi once round the vertical axis;
    // slice % slices makes slice == slices give the same point as slice 0, closing the seam.
    const auto at = [&](int stack, int slice) {
        const double theta = std::numbers::pi * stack / stacks;
        const double phi = 2.0 * std::numbers::pi * (slice % slices) / slices;
        if (stack == 0 || stack == stacks) // one point per pole
            return Vector3{centre.x, centre.y + (stack == 0 ? radius : -radius), centre.z};
        return Vector3{centre.x + radius * static_cast<float>(std::sin(theta) * std::cos(phi)),
                       centre.y + radius * static_cast<float>(std::cos(theta)),
                       centre.z + radius * static_cast<float>(std::sin(theta) * std::sin(phi))};
    };
    // Takes the face normal as the cross product of its two edges from a and compares it with the
    // direction from the ball's centre to the face's middle; when they point apart, swapping b and
    // c reverses the winding.
    const auto outward = [&](Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
        const Vector3 e2{c.x - a.x, c.y - a.y, c.z - a.z};
        const Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const Vector3 out{(a.x + b.x + c.x) / 3 - centre.x, (a.y + b.y + c.y) / 3 - centre.y,
                          (a.z + b.z + c.z) / 3 - centre.z};
        if (n.x * out.x + n.y * out.y + n.z * out.z < 0)
            std::swap(b, c);
        addTriangle(object, surface, {a, b, c});
    };
    // Each cell between two stacks makes two triangles, but a triangle with two corners on a pole
    // would be degenerate, so the top stack skips the first and the bottom stack the second; 16
    // slices by 10 stacks give 16 * (1 + 8 * 2 + 1) = 288 faces.
    for (int stack = 0; stack < stacks; ++stack)
        for (int slice = 0; slice < slices; ++slice) {
            if (stack != 0)
                outward(at(stack, slice), at(stack, slice + 1), at(stack + 1, slice));
            if (stack != stacks - 1)
                outward(at(stack, slice + 1), at(stack + 1, slice + 1), at(stack + 1, slice));
        }
}

// Channels 0 to 2 hold x, y and z, each a constant envelope, so the object stays put at every
// time.
void placeAt(Object& object, const Vector3& p) {
    object.channels[0] = test::constantEnvelope(p.x);
    object.channels[1] = test::constantEnvelope(p.y);
    object.channels[2] = test::constantEnvelope(p.z);
}

// A scene built in code, drawn as PLAY draws it: the default state, lights reset, cleared, rendered.
class DrawTest : public ::testing::Test {
  protected:
    // A frame of width x height; without the letterbox the picture fills all of it.
    void open(int width = 160, int height = 120, bool letterbox = false) {
        // Whatever an earlier case of the same test made goes while its context is still current.
        scene.reset();
        // The scene goes before the services it was attached to.
        parts.reset();
        vfs.reset();
        members.clear();
        ASSERT_TRUE(context.create(width, height));
        parts = std::make_unique<SceneServiceParts>();
        vfs = std::make_unique<VFS>();
        // The canvas is set before camera->setup reads it; its last field is letterboxHeightFor
        // for this width.
        parts->services.canvas = {width, height, letterbox, letterboxHeightFor(width)};
        applyDefaultGLState();
        scene = std::make_unique<Scene>();
        scene->attach(parts->services);
        // The camera belongs to the scene, so this pointer is only good until the next open resets
        // the scene.
        camera = scene->newCamera();
        camera->setup(parts->services.canvas);
    }

    // Every object starts placed; the morph test clears kPlaced afterwards on the object that only
    // lends its points.
    Object* addObject(std::uint32_t flags = 0) {
        Object* object = scene->newObject();
        object->flags = Object::kPlaced | flags;
        return object;
    }

    Surface* addSurface(const Vector3& colour, float diffuse = 1.0f, float transparency = 0.0f,
                        std::uint8_t flags = 0) {
        Surface* surface = scene->newSurface();
        surface->name = "surface " + std::to_string(scene->surfaceCount());
        surface->color = colour;
        surface->diffuse = diffuse;
        surface->transparency = transparency;
        surface->flags = flags;
        return surface;
    }

    // A layer showing an image of the datafile; the reader asks the texture cache the same way.
    TextureLayer* addImageLayer(Surface* surface, const std::string& image, std::uint8_t projection = 5) {
        // Every layer starts on channel 1; the cut-out tests move the mask layer to channel 2
        // afterwards.
        TextureLayer* layer = surface->addLayer();
        layer->imageName = image;
        layer->projection = projection;
        layer->channel = 1;
        // The image is only requested here and decoded in prepare, when textureCache.Load reads
        // the mounted files, so layers must be added before prepare.
        parts->textureCache.requestImage(image);
        return layer;
    }

    Light* addLight(const Vector3& position, std::uint8_t type = Light::kPositional) {
        Light* light = scene->newLight();
        // Numbered by the scene's light count after newLight added it, so the first light gets
        // index 0.
        light->index = static_cast<std::int32_t>(scene->lightCount()) - 1;
        light->type = type;
        light->color = {1.0f, 1.0f, 1.0f};
        light->channels[0] = test::constantEnvelope(position.x);
        light->channels[1] = test::constantEnvelope(position.y);
        light->channels[2] = test::constantEnvelope(position.z);
        return light;
    }

    void addFile(const std::string& name, std::vector<std::uint8_t> bytes) {
        // Files are only collected here and stored uncompressed; prepare packs them into one image
        // and mounts it.
        members.push_back({name, std::move(bytes), tpf::Compression::Never});
    }

    // Mounts the files, loads the textures and prepares the scene.
    void prepare() {
        // With no files nothing is mounted, and the texture cache loads from the empty file
        // system.
        if (!members.empty()) {
            std::vector<std::uint8_t> image;
            ASSERT_TRUE(tpf::writeImage(members, image));
            ASSERT_TRUE(vfs->MountImage(std::move(image)));
        }
        parts->textureCache.Load(*vfs);
        // Precalc runs once the textures are loaded; the texture test checks right after prepare
        // that its layer holds one.
        ASSERT_TRUE(scene->Precalc(*vfs));
        // As PLAY starts a scene: lighting on, and only the scene's own lights will shine.
        glEnable(GL_LIGHTING);
        // GL_LIGHT0 to GL_LIGHT7 are consecutive enum values, so the loop reaches all eight
        // fixed-function lights.
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
            glDisable(light);
    }

    // Clears colour and depth, renders at time t, checks that no GL error was raised, then
    // captures the whole canvas, letterbox bands included; t counts scene frames, as the ramp and
    // cache tests use it.
    Frame frame(float t = 0.0f) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->render(t);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return Frame::capture(parts->services.canvas.width, parts->services.canvas.height);
    }

    OffscreenContext context; // first made, last gone: everything below frees OpenGL names
    std::unique_ptr<SceneServiceParts> parts;
    std::unique_ptr<VFS> vfs;
    std::vector<tpf::MemberSource> members;
    // Members are destroyed in reverse order, so the scene goes before the file system, the
    // services and the context.
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
};

TEST_F(DrawTest, LitFaceTowardsThePositionalLightIsBrightInTheSurfaceColour) {
    struct Case {
        const char* what;
        float lightX;
    };
    const Case cases[] = {{"light on the left", -4.0f}, {"light on the right", 4.0f}};
    const Vector3 colour{0.9f, 0.3f, 0.1f};
    // A fifth of the colour: red 0.9 gives about 0.2 * 0.9 * 255 = 46.
    const Rgb ambientOnly = test::scaled(test::rgbOf(colour), 0.2f);
    for (const Case& c : cases) {
        open();
        addRidge(*addObject(), addSurface(colour));
        // The light sits at the ridge's depth four units to one side: from (-4, 0, 4) it lies in
        // front of the left face, whose normal leans to -x and -z, and behind the right one.
        addLight({c.lightX, 0.0f, kRidgeZ});
        prepare();
        const Frame f = frame();
        const float towards = c.lightX < 0 ? -0.5f : 0.5f;
        const Rgb lit = f.seen(onRidge(towards));
        const Rgb away = f.seen(onRidge(-towards));
        EXPECT_GT(lit[0], 180) << c.what << ": " << test::describe(lit);
        // Red 0.9, green 0.3, blue 0.1 keep each channel above twice the next once lit, so these
        // checks catch a wrong hue, not only a dim one.
        EXPECT_GT(lit[0], 2 * lit[1]) << c.what << ": the surface's red leads, " << test::describe(lit);
        EXPECT_GT(lit[1], 2 * lit[2]) << c.what << ": " << test::describe(lit);
        // The face turned from the light keeps only the ambient share.
        EXPECT_TRUE(test::near(away, ambientOnly, kTolerance)) << c.what;
    }
}

TEST_F(DrawTest, FlatFacesBreakAtTheirEdgeWhereSmoothFacesBlend) {
    struct Case {
        const char* what;
        float smoothingAngle;
        bool smooth;
    };
    const Case cases[] = {{"flat", 0.0f, false}, {"smooth", 1.5f, true}};
    for (const Case& c : cases) {
        open();
        Surface* surface = addSurface({0.6f, 0.6f, 0.6f});
        surface->smoothingAngle = c.smoothingAngle;
        addRidge(*addObject(), surface);
        // A directional light square onto the left face: no change of light within a flat face.
        addLight({-1.0f, 0.0f, -1.0f}, Light::kDirectional);
        prepare();
        const Frame f = frame();
        // Probes 0.05 either side of the ridge compare across the shared edge, probes at 0.2 and
        // 0.8 compare within one face: smooth shading must match across the edge and vary within
        // faces, flat shading the reverse.
        const int acrossEdge = test::maxDifference(f.seen(onRidge(-0.05f)), f.seen(onRidge(0.05f)));
        const int withinLeft = test::maxDifference(f.seen(onRidge(-0.8f)), f.seen(onRidge(-0.2f)));
        const int withinRight = test::maxDifference(f.seen(onRidge(0.8f)), f.seen(onRidge(0.2f)));
        if (c.smooth) {
            EXPECT_LT(acrossEdge, 20) << c.what;
            EXPECT_GT(withinLeft, 15) << c.what;
            EXPECT_GT(withinRight, 30) << c.what;
        } else {
            EXPECT_GT(acrossEdge, 100) << c.what;
            EXPECT_LE(withinLeft, 1) << c.what;
            EXPECT_LE(withinRight, 1) << c.what;
        }
    }
}

TEST_F(DrawTest, UnlitObjectShowsItsColourTimesDiffuseWhateverTheLights) {
    open();
    const Vector3 colour{0.8f, 0.4f, 1.0f};
    const float diffuse = 0.5f;
    addRect(*addObject(Object::kUnlit), addSurface(colour, diffuse), -1, -1, 1, 1, 5);
    addLight({0.0f, 0.0f, 4.0f});
    prepare();
    const Frame f = frame();
    // Colour times diffuse: 0.8, 0.4, 1.0 at 0.5 gives about 102, 51 and 128 of 255, with a light
    // shining straight at the face.
    const Rgb expected = test::scaled(test::rgbOf(colour), diffuse);
    for (const Vector3& p : {Vector3{0, 0, 5}, Vector3{-0.9f, 0.9f, 5}, Vector3{0.9f, -0.9f, 5}})
        EXPECT_TRUE(test::near(f.seen(p), expected, kTolerance)) << p.x << ", " << p.y;
}

// A star written as one ten-corner polygon, as modelling tools write it: after fix, the engine draws
// exactly its outline (a fan from one corner would spill over the notches between the points).
TEST_F(DrawTest, FixedConcaveObjectDrawsNoPixelOutsideItsOutline) {
    open();
    std::vector<Vector3> star;
    // Even corners are the five points at radius 1.3, odd ones the notches at 0.5; the angle drops
    // 36 degrees each step from 90 at the top.
    for (int i = 0; i < 10; ++i) {
        const double angle =
            std::numbers::pi * (0.5 - i / 5.0); // clockwise from the top, seen from the front
        const double radius = i % 2 == 0 ? 1.3 : 0.5;
        star.push_back({static_cast<float>(radius * std::cos(angle)),
                        static_cast<float>(radius * std::sin(angle)), 5.0f});
    }
    lwo::SurfaceDesc surface;
    surface.name = "Star";
    surface.color = Vector3{1.0f, 1.0f, 1.0f};
    surface.values = {{"DIFF", 1.0f, 0}};
    LwoWriter writer;
    writer.tags({"Star"}).layer(0).points(star).polygons({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}});
    writer.polygonTags({{0, 0}}).surface(surface);
    std::vector<std::uint8_t> fixedBytes;
    // The fixer must find the ten-corner star as its one concave polygon, or the drawing below
    // tests nothing.
    const lwo::FixReport report = lwo::fixObject(writer.finish(), fixedBytes);
    ASSERT_EQ(report.concave, 1u);
    // The fixed bytes go straight to the reader as an already loaded file, with no mount.
    VfsFile file;
    file.name = "star.lwo";
    file.data = fixedBytes;
    file.size = static_cast<std::uint32_t>(fixedBytes.size());
    file.loaded = true;
    ASSERT_TRUE(LwoReader::Load(&file, scene.get()));
    // Placed and unlit, the white surface with diffuse 1 should read pure white inside the
    // outline.
    scene->objects[0]->flags |= Object::kPlaced | Object::kUnlit;
    prepare();
    const Frame f = frame();

    // The outline in pixels, and each pixel centre's distance from it.
    static constexpr std::array<double, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<std::array<double, 2>> outline;
    for (const Vector3& p : star) {
        double x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, -static_cast<double>(p.z), kIdentity.data(), f.projection.data(),
                   f.viewport.data(), &x, &y, &z);
        outline.push_back({x, y});
    }
    std::size_t inside = 0, outside = 0;
    for (int py = 0; py < f.height; ++py) {
        for (int px = 0; px < f.width; ++px) {
            const double x = px + 0.5, y = py + 0.5;
            bool in = false;
            double nearest = 1e9;
            // Even-odd test: each edge crossed by the ray from the pixel centre towards +x flips
            // in; j trails i, so the pair of last and first corner closes the outline.
            for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const auto &a = outline[i], &b = outline[j];
                if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                    in = !in;
                // t projects the pixel centre onto the edge, clamped to 0..1 so the nearest point
                // stays between its two corners.
                const double dx = b[0] - a[0], dy = b[1] - a[1];
                const double t =
                    std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(x - a[0] - t * dx, y - a[1] - t * dy));
            }
            if (nearest < 1.0)
                continue; // edge pixels may go either way
            const Rgb expected = in ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
            (in ? inside : outside) += 1;
            EXPECT_TRUE(test::near(f.at(px, py), expected, kTolerance)) << "pixel " << px << ", " << py;
        }
    }
    // Guards against a frame that passes because nearly every pixel was skipped; the whole frame
    // is 160 by 120, 19200 pixels.
    EXPECT_GT(inside, 500u);
    EXPECT_GT(outside, 5000u);
}

TEST_F(DrawTest, TextureIsModulatedByDiffuseAndTheColourIgnored) {
    open();
    addFile("quarters.png", test::encode(quartersPicture(), ImageFileType::Png));
    const float diffuse = 0.6f;
    // The surface's pure green must not show anywhere: the texture replaces the colour, and only
    // diffuse scales it.
    Surface* surface = addSurface({0.0f, 1.0f, 0.0f}, diffuse);
    addImageLayer(surface, "quarters.png");
    addRect(*addObject(Object::kUnlit), surface, -1, -1, 1, 1, 5);
    prepare();
    // Without a texture every probe would fail on colour and hide that the image never loaded.
    ASSERT_NE(surface->layers[0]->texture, nullptr);
    const Frame f = frame();
    struct Probe {
        Vector3 point;
        Quarter quarter;
    };
    const Probe probes[] = {{{-0.5f, 0.5f, 5}, TopLeft},
                            {{0.5f, 0.5f, 5}, TopRight},
                            {{-0.5f, -0.5f, 5}, BottomLeft},
                            {{0.5f, -0.5f, 5}, BottomRight}};
    // Each quarter shows its picture colour times 0.6, so the top left's red 220 reads about 132.
    for (const Probe& p : probes)
        EXPECT_TRUE(test::near(f.seen(p.point), test::scaled(quarterColour(p.quarter), diffuse), kTolerance))
            << "quarter " << p.quarter;
}

TEST_F(DrawTest, CutOutShowsWhatIsBehindWhereTheMaskIsBlack) {
    // Mask columns: white, mid grey, black.
    const RgbaPicture mask = test::makePicture(64, 64, [](std::uint32_t x, std::uint32_t) {
        // Columns 0 to 15 white, 16 to 31 grey 128, the rest black; across the rectangle from x =
        // -1 to 1 that is -1 to -0.5, -0.5 to 0 and 0 to 1, where the probes at -0.75, -0.25 and
        // 0.5 fall.
        const std::uint8_t v = x < 16 ? 255 : x < 32 ? 128 : 0;
        return test::Rgba{v, v, v, 255};
    });
    const test::Rgba paint{240, 160, 20, 255};
    const Vector3 backdropColour{0.1f, 0.3f, 0.8f};
    struct Case {
        const char* what;
        bool backdropFirst;
    };
    // Cut-outs are drawn with the opaque faces: where the mask is black the alpha test keeps the
    // depth free, whichever comes first; where it is grey, what was drawn before shows through.
    const Case cases[] = {{"cut-out drawn first", false}, {"backdrop drawn first", true}};
    for (const Case& c : cases) {
        open();
        addFile("paint.png", test::encode(test::flatPicture(64, 64, paint), ImageFileType::Png));
        addFile("mask.png", test::encode(mask, ImageFileType::Png));
        Surface* cutOut = addSurface({0.0f, 0.0f, 0.0f});
        addImageLayer(cutOut, "paint.png");
        // The second layer, moved to channel 2, is the mask, while the first layer gives the
        // colour.
        addImageLayer(cutOut, "mask.png")->channel = 2;
        Surface* backdrop = addSurface(backdropColour);
        if (c.backdropFirst)
            addRect(*addObject(Object::kUnlit), backdrop, -3, -3, 3, 3, 8);
        addRect(*addObject(Object::kUnlit), cutOut, -1, -1, 1, 1, 5);
        if (!c.backdropFirst)
            addRect(*addObject(Object::kUnlit), backdrop, -3, -3, 3, 3, 8);
        prepare();
        const Frame f = frame();
        const Rgb behind = test::rgbOf(backdropColour);
        EXPECT_TRUE(test::near(f.seen({-0.75f, 0, 5}), rgbOf(paint), kTolerance)) << c.what << ": white";
        EXPECT_TRUE(test::near(f.seen({0.5f, 0, 5}), behind, kTolerance)) << c.what << ": black";
        // Under grey, what was drawn before shows: the backdrop if it came first, else the cleared
        // black, where the later backdrop then fails the depth test; half paint over black puts
        // red 240 at about 120.
        const Rgb underGrey = c.backdropFirst ? behind : kBlack;
        EXPECT_TRUE(
            test::near(f.seen({-0.25f, 0, 5}), test::mix(rgbOf(paint), underGrey, 128.0f / 255.0f), 4))
            << c.what << ": grey";
        EXPECT_TRUE(test::near(f.seen({1.5f, 0, 5}), behind, kTolerance)) << c.what << ": beside the cut-out";
    }
}

TEST_F(DrawTest, TransparentFacesBlendOverOpaqueOnesWhateverTheListOrder) {
    const Vector3 red{0.9f, 0.1f, 0.1f};
    const Vector3 green{0.1f, 0.8f, 0.2f};
    const Vector3 blue{0.1f, 0.2f, 0.9f};
    struct Item {
        Vector3 colour;
        float transparency;
        float z;
    };
    struct Case {
        const char* what;
        std::vector<Item> items; // in list order
        Rgb expected;
    };
    const Rgb r = test::rgbOf(red), g = test::rgbOf(green), b = test::rgbOf(blue);
    // Transparency 0.25 lets a quarter of what lies behind through, so green in front of red reads
    // three quarters green, one quarter red.
    const Case cases[] = {
        {"transparent in front, drawn first", {{green, 0.25f, 5}, {red, 0, 7}}, test::mix(g, r, 0.75f)},
        {"transparent in front, drawn last", {{red, 0, 7}, {green, 0.25f, 5}}, test::mix(g, r, 0.75f)},
        {"transparent behind an opaque face", {{green, 0.25f, 7}, {red, 0, 5}}, r},
        // Blended faces leave the depth alone: the farther one, drawn later, still shows.
        {"two transparent faces",
         {{green, 0.5f, 5}, {blue, 0.5f, 7}},
         test::mix(b, test::mix(g, kBlack, 0.5f), 0.5f)},
    };
    // The first case needs transparent faces to be put off until the opaque ones are drawn,
    // whatever their place in the list.
    for (const Case& c : cases) {
        open();
        for (const Item& item : c.items)
            addRect(*addObject(Object::kUnlit), addSurface(item.colour, 1.0f, item.transparency), -1, -1, 1,
                    1, item.z);
        prepare();
        EXPECT_TRUE(test::near(frame().seen({0, 0, 5}), c.expected, kTolerance)) << c.what;
    }
}

TEST_F(DrawTest, BackFacesAreDrawnAndLitOnlyWhenDoubleSided) {
    struct Case {
        const char* what;
        bool facingAway;
        std::uint8_t flags;
        bool drawn;
    };
    const Case cases[] = {
        {"single-sided, front", false, 0, true},
        {"single-sided, back", true, 0, false},
        {"double-sided, back", true, Surface::kDoubleSided, true},
        {"double-sided, front", false, Surface::kDoubleSided, true},
    };
    const Vector3 colour{0.2f, 0.7f, 0.9f};
    for (const Case& c : cases) {
        open();
        // facingAway winds the same rectangle the other way, so the camera sees its back.
        addRect(*addObject(), addSurface(colour, 1.0f, 0.0f, c.flags), -1, -1, 1, 1, 5, c.facingAway);
        addLight({0.0f, 0.0f, 0.0f}); // at the camera
        prepare();
        const Rgb seen = frame().seen({0, 0, 5});
        if (c.drawn) { // lit from the side the camera sees, not the ambient share alone
            // Blue 0.9 lit head-on gives about 230, the ambient fifth about 46, so 200 parts the
            // two.
            EXPECT_GT(seen[2], 200) << c.what << ": " << test::describe(seen);
        } else {
            // A culled face leaves exactly the cleared black, so no tolerance is allowed.
            EXPECT_EQ(seen, kBlack) << c.what;
        }
    }
}

TEST_F(DrawTest, PlanarMappingOnEachAxisPutsEachQuarterOfThePictureInItsPlace) {
    const float quarterTurn = std::numbers::pi_v<float> / 2;
    struct Probe {
        Vector3 point;
        Quarter quarter;
    };
    struct Case {
        const char* what;
        std::uint8_t axis;
        float heading, pitch; // of the camera, to look along the axis
        std::array<Vector3, 4> corners;
        std::array<Probe, 4> probes;
    };
    const Case cases[] = {
        {"X, seen along +x",
         0,
         quarterTurn,
         0.0f,
         {{{5, 1, 1}, {5, 1, -1}, {5, -1, -1}, {5, -1, 1}}},
         {{{{5, 0.5f, 0.5f}, TopLeft},
           {{5, 0.5f, -0.5f}, TopRight},
           {{5, -0.5f, 0.5f}, BottomLeft},
           {{5, -0.5f, -0.5f}, BottomRight}}}},
        {"Y, seen from above",
         1,
         0.0f,
         quarterTurn,
         {{{-1, -5, 1}, {1, -5, 1}, {1, -5, -1}, {-1, -5, -1}}},
         {{{{-0.5f, -5, -0.5f}, TopLeft},
           {{0.5f, -5, -0.5f}, TopRight},
           {{-0.5f, -5, 0.5f}, BottomLeft},
           {{0.5f, -5, 0.5f}, BottomRight}}}},
        {"Z, seen along +z",
         2,
         0.0f,
         0.0f,
         {{{-1, 1, 5}, {1, 1, 5}, {1, -1, 5}, {-1, -1, 5}}},
         {{{{-0.5f, 0.5f, 5}, TopLeft},
           {{0.5f, 0.5f, 5}, TopRight},
           {{-0.5f, -0.5f, 5}, BottomLeft},
           {{0.5f, -0.5f, 5}, BottomRight}}}},
    };
    for (const Case& c : cases) {
        open();
        addFile("quarters.png", test::encode(quartersPicture(), ImageFileType::Png));
        // The camera stays at the origin and turns by heading or pitch alone to face each quad
        // five units away.
        camera->channels[0] = test::constantEnvelope(0.0f);
        camera->channels[3] = test::constantEnvelope(c.heading);
        camera->channels[4] = test::constantEnvelope(c.pitch);
        // Double-sided, so the quad is drawn however its corners wind as seen from the turned
        // camera.
        Surface* surface = addSurface({1, 1, 1}, 1.0f, 0.0f, Surface::kDoubleSided);
        TextureLayer* layer = addImageLayer(surface, "quarters.png", 0);
        layer->axis = c.axis;
        // The size 2, 2, 2 matches the 2 by 2 quads, so the picture spans each quad once and each
        // probe falls in one quarter.
        layer->size = {2, 2, 2};
        addQuad(*addObject(Object::kUnlit), surface, c.corners, {}); // coordinates come from the mapping
        prepare();
        const Frame f = frame();
        for (const Probe& p : c.probes)
            EXPECT_TRUE(test::near(f.seen(p.point), quarterColour(p.quarter), kTolerance))
                << c.what << ": quarter " << p.quarter << " at " << p.point.x << ", " << p.point.y << ", "
                << p.point.z;
    }
}

TEST_F(DrawTest, MorphAmountPlacesTheObjectBetweenBaseAndTarget) {
    const Vector3 colour{0.9f, 0.8f, 0.2f};
    struct Case {
        float amount;
        float x; // where the object's centre is then
    };
    // The base is centred at x = -1.2, the target at 1.2, so amount 0.5 should put it at -1.2 +
    // 0.5 * 2.4 = 0.
    const Case cases[] = {{0.0f, -1.2f}, {0.5f, 0.0f}, {1.0f, 1.2f}};
    for (const Case& c : cases) {
        open();
        Surface* surface = addSurface(colour);
        Object* target = addObject(Object::kUnlit);
        target->flags &= ~Object::kPlaced; // only lends its points
        addRect(*target, surface, 0.9f, -0.3f, 1.5f, 0.3f, 5);
        Object* base = addObject(Object::kUnlit);
        // Base and target come from the same addRect call shape, so they have the same points in
        // the same order.
        addRect(*base, surface, -1.5f, -0.3f, -0.9f, 0.3f, 5);
        base->morphTarget = target;
        base->flags |= Object::kDynamic; // as the scene reader marks a morphing object
        base->channels[Object::kMorphChannel] = test::constantEnvelope(c.amount);
        prepare();
        const Frame f = frame();
        for (const float x : {-1.2f, 0.0f, 1.2f}) {
            // Exact comparison is fine here: x and c.x come from the same float literals.
            const Rgb expected = x == c.x ? test::rgbOf(colour) : kBlack;
            EXPECT_TRUE(test::near(f.seen({x, 0, 5}), expected, kTolerance))
                << "amount " << c.amount << ", x " << x;
        }
    }
}

TEST_F(DrawTest, PointCachedObjectIsDrawnAtTheCachePositionsNotByItsMatrix) {
    const Vector3 colour{0.3f, 0.9f, 0.6f};
    // A small square whose centre steps from x = -1.2 through 0 to 1.2, one cache frame per scene frame.
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 3; ++f) {
        // Frame f centres the square at -1.2 + 1.2 * f: -1.2, 0 and 1.2.
        const float x = -1.2f + 1.2f * static_cast<float>(f);
        // Four points of x, y, z each, from y = -0.25 down to -0.75, so the square's centre sits
        // at y = -0.5.
        frames.push_back(
            {x - 0.25f, -0.25f, 5, x + 0.25f, -0.25f, 5, x + 0.25f, -0.75f, 5, x - 0.25f, -0.75f, 5});
    }
    struct Case {
        float t;
        float x;
    };
    // t = 0.5 lies halfway between the first two cache frames, so the square is expected halfway,
    // at -0.6.
    const Case cases[] = {{0.0f, -1.2f}, {2.0f, 1.2f}, {0.5f, -0.6f}};
    for (const Case& c : cases) {
        open();
        addFile("wave.mdd", writeMdd(frames, 1.0f / 30.0f));
        Object* object = addObject(Object::kUnlit);
        addRect(*object, addSurface(colour), -0.25f, -0.25f, 0.25f, 0.25f, 5);
        placeAt(*object, {0.0f, 1.0f, 0.0f}); // its own place: above the cache's path
        object->pointCache = std::make_unique<PointCache>();
        object->pointCache->fileName = "wave.mdd";
        prepare();
        // A cache refused by prepare leaves no pointCache; stopping here avoids reporting
        // misplaced pixels instead.
        ASSERT_NE(object->pointCache, nullptr) << "the cache was refused";
        const Frame f = frame(c.t);
        EXPECT_TRUE(test::near(f.seen({c.x, -0.5f, 5}), test::rgbOf(colour), kTolerance)) << "t " << c.t;
        EXPECT_EQ(f.seen({0.0f, 1.0f, 5}), kBlack) << "t " << c.t << ": nothing where the matrix puts it";
        for (const float x : {-1.2f, 0.0f, 1.2f}) {
            // Only places more than half a unit from the centre must be black; at t = 0.5 both
            // -1.2 and 0 are 0.6 away.
            if (std::abs(x - c.x) > 0.5f) {
                EXPECT_EQ(f.seen({x, -0.5f, 5}), kBlack) << "t " << c.t << ", x " << x;
            }
        }
    }
}

TEST_F(DrawTest, HiddenParentIsNotDrawnButStillMovesItsChild) {
    open();
    const Vector3 parentColour{0.9f, 0.2f, 0.2f};
    const Vector3 childColour{0.2f, 0.9f, 0.3f};
    Object* parent = addObject(Object::kHidden | Object::kUnlit);
    addRect(*parent, addSurface(parentColour), -0.3f, 0.7f, 0.3f, 1.3f, 5);
    parent->channels[0] = test::rampEnvelope(-1.0f, 1.0f); // x from -1 at frame 0 to 1 at frame 10
    Object* child = addObject(Object::kUnlit);
    addRect(*child, addSurface(childColour), -0.3f, -0.8f, 0.3f, -0.2f, 5);
    // Parented, the child's rectangle, centred at x = 0, moves with its parent's x.
    child->parent = ItemRef::to(parent);
    prepare();
    // Two frames: the child's display list, made in the first, must follow its parent in the second.
    for (const float t : {0.0f, 10.0f}) {
        const Frame f = frame(t);
        const float x = t == 0.0f ? -1.0f : 1.0f;
        EXPECT_TRUE(test::near(f.seen({x, -0.5f, 5}), test::rgbOf(childColour), kTolerance)) << "t " << t;
        EXPECT_EQ(f.seen({-x, -0.5f, 5}), kBlack) << "t " << t;
        EXPECT_EQ(f.seen({0.0f, -0.5f, 5}), kBlack) << "t " << t << ": the child moved off its own place";
        // The parent's rectangle would cover y = 0.7 to 1.3 at the parent's x.
        EXPECT_EQ(f.seen({x, 1.0f, 5}), kBlack) << "t " << t << ": the hidden parent";
    }
}

TEST_F(DrawTest, SceneFillsTheViewportAndTheLetterboxBandsStayBlack) {
    struct Case {
        bool letterbox;
        int firstRow, endRow; // drawn rows, from the bottom
    };
    // With the letterbox, bands of 60 rows above and below leave rows 60 to 419, a 640 by 360
    // picture; without it all 480 rows are drawn.
    const Case cases[] = {{true, 60, 420}, {false, 0, 480}};
    const Vector3 colour{0.6f, 0.8f, 0.4f};
    for (const Case& c : cases) {
        open(640, 480, c.letterbox);
        // 100 units wide at depth 5, the rectangle covers the whole view, so every drawn row reads
        // the surface colour.
        addRect(*addObject(Object::kUnlit), addSurface(colour), -50, -50, 50, 50, 5);
        prepare();
        const Frame f = frame();
        int wrong = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const Rgb expected = y >= c.firstRow && y < c.endRow ? test::rgbOf(colour) : kBlack;
                // Every wrong pixel counts, but only the first three are reported, so a broken
                // frame does not flood the output.
                if (!test::near(f.at(x, y), expected, kTolerance) && wrong++ < 3)
                    ADD_FAILURE() << "letterbox " << c.letterbox << ": x " << x << ", y " << y << " "
                                  << test::describe(f.at(x, y)) << ", expected " << test::describe(expected);
            }
        EXPECT_EQ(wrong, 0) << "letterbox " << c.letterbox;
    }
}

// Golden frames, drawn directly at a small size.
class DrawGoldenTest : public DrawTest {
  protected:
    // A 160 by 90 frame, 16:9, kept small for the PNGs in the source tree.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;
};

TEST_F(DrawGoldenTest, LitBalls) {
    open(kWidth, kHeight);
    Surface* smooth = addSurface({0.9f, 0.45f, 0.15f});
    smooth->smoothingAngle = 1.5f;
    // 16 slices by 10 stacks, 288 faces each; only the left ball gets a smoothing angle.
    addBall(*addObject(), smooth, {-1.1f, 0.0f, 5.0f}, 0.9f, 16, 10);
    addBall(*addObject(), addSurface({0.3f, 0.6f, 0.9f}), {1.1f, 0.0f, 5.0f}, 0.9f, 16, 10);
    addLight({-3.0f, 3.0f, 1.0f});
    prepare();
    test::expectGolden(frame(), "lit_balls");
}

TEST_F(DrawGoldenTest, CutOutTransparencyAndTexture) {
    open(kWidth, kHeight);
    addFile("quarters.png", test::encode(quartersPicture(), ImageFileType::Png));
    const RgbaPicture disc = test::makePicture(64, 64, [](std::uint32_t x, std::uint32_t y) {
        const int dx = static_cast<int>(x) - 32, dy = static_cast<int>(y) - 32;
        // White within radius 28 of the picture's centre, black outside, so only a disc of the
        // cut-out is drawn.
        const std::uint8_t v = dx * dx + dy * dy < 28 * 28 ? 255 : 0;
        return test::Rgba{v, v, v, 255};
    });
    addFile("disc.png", test::encode(disc, ImageFileType::Png));

    Surface* backdrop = addSurface({0.2f, 0.25f, 0.35f});
    addRect(*addObject(), backdrop, -6, -4, 6, 4, 9);
    Surface* cutOut = addSurface({0, 0, 0}, 0.9f, 0.0f, Surface::kDoubleSided);
    addImageLayer(cutOut, "quarters.png");
    addImageLayer(cutOut, "disc.png")->channel = 2;
    // The cut-out and the textured rectangle sit side by side at depth 6, the backdrop behind them
    // at 9.
    addRect(*addObject(), cutOut, -2.2f, -1.0f, -0.2f, 1.0f, 6);
    Surface* textured = addSurface({0, 0, 0}, 0.7f);
    addImageLayer(textured, "quarters.png");
    addRect(*addObject(), textured, 0.4f, -1.0f, 2.4f, 1.0f, 6);
    // A glass pane across both, nearer the camera.
    addRect(*addObject(), addSurface({1.0f, 0.9f, 0.3f}, 1.0f, 0.6f), -1.2f, -0.5f, 1.4f, 0.3f, 5);
    addLight({0.0f, 1.0f, 1.0f});
    prepare();
    test::expectGolden(frame(), "cut_out_transparency_texture");
}

} // namespace
} // namespace ostrel
