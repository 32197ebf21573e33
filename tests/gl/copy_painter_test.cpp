// The painter of many copies against drawing each copy alone: the same pixels and the same OpenGL
// state afterwards, for every change from one kind of surface to another.
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/copy_painter.h"
#include "scene/mesh_draw.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "scene/surface_state.h"
#include "tests/gl/draw_test_support.h"
#include "tests/gl/texture_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

// Everything applySurface and the painter set, read back from OpenGL.
struct GlState {
    // Same order as the caps array in read, one flag per capability.
    std::array<GLboolean, 5> enabled{}; // blend, alpha test, texture, cull face, lighting
    GLint texture = 0, blendSource = 0, blendDestination = 0, alphaFunction = 0, cullFace = 0, matrixMode = 0;
    GLfloat alphaReference = 0, twoSided = 0;
    std::array<GLfloat, 4> colour{}, ambient{}, diffuse{}, backDiffuse{};
    std::array<GLfloat, 16> modelView{};

    // Only front ambient and diffuse and back diffuse are read, so the defaulted equality compares
    // exactly these fields, floats bit for bit.
    static GlState read() {
        GlState s;
        const GLenum caps[] = {GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_2D, GL_CULL_FACE, GL_LIGHTING};
        for (std::size_t i = 0; i < s.enabled.size(); ++i)
            s.enabled[i] = glIsEnabled(caps[i]);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSource);
        glGetIntegerv(GL_BLEND_DST, &s.blendDestination);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunction);
        glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaReference);
        glGetFloatv(GL_LIGHT_MODEL_TWO_SIDE, &s.twoSided);
        glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, s.ambient.data());
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuse.data());
        glGetMaterialfv(GL_BACK, GL_DIFFUSE, s.backDiffuse.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView.data());
        return s;
    }
    bool operator==(const GlState&) const = default;
};

// State no surface sets, so a change that leans on it being something else shows.
void unlikelyState() {
    // If changeSurface skips a setting because it expects an earlier value, this leftover value
    // shows up in the comparison.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.5f);
    glBindTexture(GL_TEXTURE_2D, 0);
    glCullFace(GL_FRONT);
    glColor4f(0.3f, 0.2f, 0.1f, 0.0f);
    glMatrixMode(GL_PROJECTION);
}

class CopyPainterTest : public ::testing::Test {
  protected:
    // Order matters: the context must be current before the scene attaches and the camera sets its
    // viewport, and surface() requests its images before the cache loads at the end.
    void SetUp() override {
        ASSERT_TRUE(context.create(kSize, kSize));
        parts.services.canvas = {kSize, kSize, false, kSize};
        scene.attach(parts.services);
        applyDefaultGLState();
        Camera* camera = scene.newCamera();
        camera->setup(parts.services.canvas);

        const test::Rgba paint{240, 160, 20, 255};
        // White in the left eight columns and black in the right eight.
        const RgbaPicture mask = test::makePicture(16, 16, [](std::uint32_t x, std::uint32_t) {
            const std::uint8_t v = x < 8 ? 255 : 0;
            return test::Rgba{v, v, v, 255};
        });
        add("paint.png", test::encode(test::flatPicture(16, 16, paint), ImageFileType::Png));
        add("bars.png",
            test::encode(test::makePicture(16, 16,
                                           [](std::uint32_t x, std::uint32_t) {
                                               // Red rises by 16 per column, from 0 to 240, so a
                                               // misplaced texture coordinate changes pixels.
                                               return test::Rgba{std::uint8_t(x * 16), 90, 200, 255};
                                           }),
                         ImageFileType::Png));
        add("mask.png", test::encode(mask, ImageFileType::Png));

        // One of each kind: plain, two-sided, dimmer, textured twice over, cut out, transparent.
        surfaces = {surface({0.9f, 0.1f, 0.1f}),
                    surface({0.1f, 0.8f, 0.2f}, 1.0f, Surface::kDoubleSided),
                    surface({0.9f, 0.1f, 0.1f}, 0.4f),
                    surface({0, 0, 0}, 0.8f, 0, "paint.png"),
                    surface({0, 0, 0}, 1.0f, 0, "bars.png"),
                    surface({0, 0, 0}, 1.0f, 0, "paint.png", "mask.png"),
                    surface({0.2f, 0.2f, 0.9f}, 1.0f, 0, nullptr, nullptr, 0.5f)};
        // The two-sided surface gets a smoothing angle too.
        smooth = surfaces[1];
        smooth->smoothingAngle = 1.0f;

        // The PNG members are written into an archive in memory and mounted, and the cache loads
        // every image that surface() requested.
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
        parts.textureCache.Load(vfs);
    }

    void add(const std::string& name, std::vector<std::uint8_t> bytes) {
        members.push_back({name, std::move(bytes), tpf::Compression::Never});
    }

    Surface* surface(const Vector3& colour, float diffuse = 1.0f, std::uint8_t flags = 0,
                     const char* image = nullptr, const char* mask = nullptr, float transparency = 0.0f) {
        Surface* s = scene.newSurface();
        s->name = "surface " + std::to_string(scene.surfaceCount());
        s->color = colour;
        s->diffuse = diffuse;
        s->flags = flags;
        s->transparency = transparency;
        for (const char* name : {image, mask}) {
            if (name == nullptr)
                continue;
            TextureLayer* layer = s->addLayer();
            layer->imageName = name;
            layer->projection = 5;
            // A mask given as the same pointer as the image would also get channel 2, since the
            // pointers are compared.
            layer->channel = name == mask ? 2 : 1;
            parts.textureCache.requestImage(name);
        }
        return s;
    }

    static constexpr int kSize = 96;
    OffscreenContext context; // first made, last gone
    // Declared after the context, so these are destroyed while it still exists.
    SceneServiceParts parts;
    VFS vfs;
    Scene scene;
    std::vector<tpf::MemberSource> members;
    std::vector<Surface*> surfaces;
    Surface* smooth = nullptr;
};

// All 49 ordered pairs, same surface included: the reference applies both surfaces in full, the
// test applies the first and then only changes to the second.
TEST_F(CopyPainterTest, AChangeFromAnySurfaceToAnotherLeavesWhatApplyingItLeaves) {
    for (std::size_t from = 0; from < surfaces.size(); ++from)
        for (std::size_t to = 0; to < surfaces.size(); ++to) {
            unlikelyState();
            applySurface(*surfaces[from]);
            applySurface(*surfaces[to]);
            const GlState applied = GlState::read();

            unlikelyState();
            applySurface(*surfaces[from]);
            // Both runs start from unlikelyState, so the only difference between them is
            // changeSurface against a second applySurface.
            changeSurface(surfaceGlState(*surfaces[from]), surfaceGlState(*surfaces[to]));
            EXPECT_TRUE(GlState::read() == applied) << "from surface " << from << " to " << to;
        }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Two objects side by side, each a row of quads of different surfaces, drawn as three copies one
// above the other.
TEST_F(CopyPainterTest, CopiesLookAndLeaveStateAsWhenEachIsDrawnAlone) {
    std::array<Object*, 2> objects{};
    for (std::size_t k = 0; k < objects.size(); ++k) {
        Object* object = objects[k] = scene.newObject();
        // The second object is unlit, so changes in lighting are tested across objects as well as
        // surfaces.
        object->flags = Object::kPlaced | (k == 1 ? Object::kUnlit : 0u);
        const std::size_t first = k == 0 ? 0 : 3;
        for (std::size_t i = 0; i < 4; ++i) {
            // Quads are 0.45 wide on a 0.35 step, so neighbours overlap by 0.1; object 0 uses
            // surfaces 0 to 3 and object 1 uses 3 to 6.
            const float x = static_cast<float>(k) * 1.45f + static_cast<float>(i) * 0.35f - 1.4f;
            const std::uint32_t base = object->vertexCount();
            const std::array<std::pair<float, float>, 4> corners{
                {{x, 0.4f}, {x + 0.45f, 0.4f}, {x + 0.45f, -0.4f}, {x, -0.4f}}};
            for (const auto& [px, py] : corners) {
                Vertex v;
                v.x = px;
                v.y = py;
                v.z = 3.0f;
                object->vertices.push_back(v);
            }
            const std::array<std::array<std::uint32_t, 3>, 2> triangles{{{0, 1, 2}, {0, 2, 3}}};
            for (const auto& triangle : triangles) {
                Face face;
                for (std::size_t j = 0; j < 3; ++j) {
                    face.index[j] = base + triangle[j];
                    // The first three entries are 1 only at corner 1 and the last three only at
                    // corner 2, the same for both triangles of a quad.
                    face.layer1Uv[j] = j == 1 ? 1.0f : 0.0f;
                    face.layer1Uv[3 + j] = j == 2 ? 1.0f : 0.0f;
                }
                face.surface = surfaces[first + i];
                object->faces.push_back(face);
            }
        }
    }
    // Precalc runs once the faces and surfaces are all in place, before any drawing.
    ASSERT_TRUE(scene.Precalc(vfs));

    // Each run resets state, clears and sets the same frustum, so both runs start alike; the world
    // matrix is rewritten for every copy, moving the pair to y -1, 0 and 1.
    const auto drawCopies = [&](bool painted) {
        applyDefaultGLState();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.5, 0.5, -0.5, 0.5, 1.0, 20.0);
        // A new painter for the run, so nothing is carried over from an earlier use.
        CopyPainter painter;
        for (int copy = 0; copy < 3; ++copy)
            for (Object* object : objects) {
                object->worldMatrix = Matrix4::Identity();
                object->worldMatrix.SetTranslation(0.0f, static_cast<float>(copy) - 1.0f, 0.0f);
                if (painted)
                    painter.drawOpaque(*object);
                else
                    drawOpaque(*object);
            }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Captures the pixels and the state left after the last copy, for the comparison below.
        return std::pair{test::Frame::capture(kSize, kSize).rgb, GlState::read()};
    };
    const auto alone = drawCopies(false);
    const auto painted = drawCopies(true);
    EXPECT_TRUE(painted.first == alone.first) << "the copies' pixels differ";
    EXPECT_TRUE(painted.second == alone.second) << "the state left behind differs";
    // Something of every drawn surface shows, so the comparison is not between two empty frames.
    int lit = 0;
    // Counts pixels with any non-zero channel; at least a third of the 96 by 96 frame, 3072
    // pixels, must be drawn.
    for (std::size_t i = 0; i < alone.first.size(); i += 3)
        lit += alone.first[i] + alone.first[i + 1] + alone.first[i + 2] != 0;
    EXPECT_GT(lit, kSize * kSize / 3);
}

} // namespace
} // namespace ostrel
