// The OpenGL ES 2 back end of the drawing seam, within what WebGL 1 allows: no fixed function, no
// display lists, vertex data only from buffers, shaders in GLSL ES 1.00. It keeps the fixed-function
// state the engine sets (matrix stacks, lights, material, colour, texture, alpha test) and hands it to
// one shader pair that lights per vertex as OpenGL 1.1 does; recorded lists become vertex buffers and
// the state changes between them. Needs a current OpenGL ES 2 context for its whole life.
#pragma once

#include "draw/draw_device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ostrel {

class Gles2Device final : public DrawDevice {
  public:
    Gles2Device() = default;
    Gles2Device(const Gles2Device&) = delete;
    Gles2Device& operator=(const Gles2Device&) = delete;
    ~Gles2Device() override;

    // Compiles the shaders and makes the buffers in the current context; false (with the reason on
    // standard error) when the context cannot.
    bool create();
    void destroy();

    void enable(Capability capability) override;
    void disable(Capability capability) override;
    void enableLight(int light) override;
    void disableLight(int light) override;
    void blendSourceAlpha() override;
    void alphaGreater(float reference) override;
    void cullBackFaces() override;
    void depthMask(bool write) override;
    void depthLessOrEqual() override;
    void perspectiveHintFastest() override;
    void clearColour(float r, float g, float b, float a) override;
    void clearDepth(double depth) override;
    void clearColourAndDepth() override;
    void viewport(int x, int y, int width, int height) override;
    void scissor(int x, int y, int width, int height) override;
    void pushAttributes(AttributeGroup group) override;
    void popAttributes() override;

    void matrixMode(MatrixStack stack) override;
    void loadIdentity() override;
    void loadMatrix(const float* m) override;
    void multMatrix(const float* m) override;
    void pushMatrix() override;
    void popMatrix() override;
    void translate(float x, float y, float z) override;
    void scale(float x, float y, float z) override;
    void perspective(double fovy, double aspect, double zNear, double zFar) override;
    void lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                double upX, double upY, double upZ) override;
    void getMatrix(MatrixStack stack, float* m) override;

    void twoSidedLighting(bool twoSided) override;
    void lightAttenuation(int light, float constant, float linear, float quadratic) override;
    void lightPosition(int light, const float* xyzw) override;
    void lightDiffuse(int light, const float* rgba) override;
    void material(const float* rgba) override;
    void colour(const float* rgba) override;
    void colour(float r, float g, float b, float a) override;

    void begin(Primitive primitive) override;
    void end() override;
    void texCoord(float s, float t) override;
    void normal(float x, float y, float z) override;
    void vertex(float x, float y, float z) override;

    unsigned genLists(int count) override;
    void deleteLists(unsigned first, int count) override;
    void newList(unsigned name) override;
    void endList() override;
    void callList(unsigned name) override;

    void genTextures(int count, std::uint32_t* names) override;
    void deleteTextures(int count, const std::uint32_t* names) override;
    void bindTexture(std::uint32_t name) override;
    void textureFilters(TextureFilter minifying, TextureFilter magnifying) override;
    void getTextureFilters(TextureFilter& minifying, TextureFilter& magnifying) override;
    void textureSize(int& width, int& height) override;
    bool buildMipmaps(int components, int width, int height, PixelLayout layout, const void* pixels) override;
    bool readTextureLevel(int width, int height, std::uint8_t* rgba) override;
    void writeTextureLevel(int width, int height, const std::uint8_t* rgba) override;
    void copyToTexture(int x, int y, int width, int height) override;

    void beginVisibilityTest() override;
    bool endVisibilityTest() override;

    unsigned createBitmapFont(const std::uint8_t* rows, int count, int width, int height) override;
    void deleteBitmapFont(unsigned font, int count) override;
    void drawBitmapText(unsigned font, int x, int y, const std::uint8_t* glyphs, int count) override;

    void readPixels(int x, int y, int width, int height, int channels, std::uint8_t* pixels) override;
    void finish() override;

    using Matrix = std::array<float, 16>;

  private:
    struct Light {
        bool on = false;
        // In eye coordinates, as transformed when it was set.
        std::array<float, 4> position{0.0f, 0.0f, 1.0f, 0.0f};
        std::array<float, 4> diffuse{0.0f, 0.0f, 0.0f, 1.0f};
        std::array<float, 3> attenuation{1.0f, 0.0f, 0.0f};
    };
    // OpenGL's attribute state with its initial values.
    struct Attributes {
        bool lighting = false;
        bool texture2D = false;
        bool blend = false;
        bool alphaTest = false;
        bool cullFace = false;
        bool depthTest = false;
        bool scissorTest = false;
        bool normalize = false;
        bool blendSourceAlpha = false;
        float alphaReference = 0.0f;
        bool alphaGreater = false;
        bool depthWrite = true;
        bool depthLessOrEqual = false;
        std::array<float, 4> clearColour{0.0f, 0.0f, 0.0f, 0.0f};
        double clearDepth = 1.0;
        std::array<int, 4> viewport{0, 0, 0, 0};
        std::array<int, 4> scissor{0, 0, 0, 0};
        bool twoSided = false;
        std::array<Light, 8> lights{};
        std::array<float, 4> material{0.8f, 0.8f, 0.8f, 1.0f};
        std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
        std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
        std::array<float, 2> texCoord{0.0f, 0.0f};
        std::uint32_t texture = 0;
        MatrixStack mode = MatrixStack::ModelView;
    };
    struct RecordedList {
        std::vector<std::function<void()>> steps;
        std::vector<float> vertices;
        unsigned buffer = 0;
    };
    struct TextureRecord {
        unsigned name = 0;
        int width = 0;
        int height = 0;
        bool alpha = false;
        TextureFilter minifying = TextureFilter::NearestMipmapLinear;
        TextureFilter magnifying = TextureFilter::Linear;
    };
    struct Uniforms {
        int modelView = -1;
        int modelViewProjectionRows = -1;
        int normalMatrix = -1;
        int lighting = -1;
        int normalize = -1;
        int twoSided = -1;
        int colour = -1;
        int material = -1;
        int lightCount = -1;
        int lightPosition = -1;
        int lightDiffuse = -1;
        int lightAttenuation = -1;
        int textured = -1;
        int sampler = -1;
        int alphaTest = -1;
        int alphaReference = -1;
    };

    // While a list records, a call is kept for its replay instead of being made.
    bool record(std::function<void()> step);
    Matrix& top() { return stacks_[static_cast<std::size_t>(state_.mode)].back(); }
    TextureRecord* boundTexture();
    void applyFixedState();
    void drawTriangles(unsigned buffer, const float* vertices, int first, int count);
    void emitPrimitive(std::vector<float>& into);

    bool created_ = false;
    Attributes state_;
    std::vector<std::pair<AttributeGroup, Attributes>> attributeStack_;
    std::array<std::vector<Matrix>, 3> stacks_;
    bool inBegin_ = false;
    Primitive primitive_ = Primitive::Triangles;
    // Position, normal, texture coordinate: eight floats a vertex.
    std::vector<float> primitiveVertices_;
    std::vector<float> immediate_;
    std::unordered_map<unsigned, std::unique_ptr<RecordedList>> lists_;
    unsigned nextList_ = 1;
    RecordedList* recording_ = nullptr;
    std::unordered_map<std::uint32_t, TextureRecord> textures_;
    std::uint32_t nextTexture_ = 1;
    // Bitmap fonts: the texture of each font's glyphs side by side, and its glyph size.
    struct FontRecord {
        int width = 0;
        int height = 0;
        int count = 0;
    };
    std::unordered_map<std::uint32_t, FontRecord> fonts_;
    bool testingVisibility_ = false;
    unsigned program_ = 0;
    unsigned streamBuffer_ = 0;
    unsigned readFramebuffer_ = 0;
    Uniforms uniforms_;
};

} // namespace ostrel
