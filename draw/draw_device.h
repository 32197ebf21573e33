// The drawing seam: every call the engine makes to put pixels on the canvas goes through one
// DrawDevice. The desktop back end is OpenGL 1.1 as the engine always drew; the OpenGL ES 2 back end
// (the WebGL 1 subset) stands in shaders for the fixed-function lighting and texturing the show uses.
// The calls keep OpenGL's meaning and order: a back end is a translation, never a second design.
// All calls happen on the thread whose context is current; each thread draws through the device its
// context installed, or the desktop one when none did.
#pragma once

#include <cstdint>

namespace ostrel {

enum class Capability : std::uint8_t {
    Lighting,
    Texture2D,
    Blend,
    AlphaTest,
    CullFace,
    DepthTest,
    ScissorTest,
    Normalize,
    ColorMaterial,
};

enum class MatrixStack : std::uint8_t { ModelView, Projection, Texture };

enum class Primitive : std::uint8_t { Triangles, Quads };

enum class TextureFilter : std::uint8_t {
    Nearest,
    Linear,
    NearestMipmapNearest,
    LinearMipmapNearest,
    NearestMipmapLinear,
    LinearMipmapLinear,
};

// Pixel layouts the texture uploads use; 8 bits per channel.
enum class PixelLayout : std::uint8_t { Bgr, Rgb, Rgba };

// What pushAttributes keeps: the viewport alone, or every piece of drawing state.
enum class AttributeGroup : std::uint8_t { Viewport, All };

class DrawDevice {
  public:
    virtual ~DrawDevice() = default;

    // Fixed state.
    virtual void enable(Capability capability) = 0;
    virtual void disable(Capability capability) = 0;
    // Lights 0 to 7.
    virtual void enableLight(int light) = 0;
    virtual void disableLight(int light) = 0;
    // Source alpha over one minus source alpha: the only blend the engine uses.
    virtual void blendSourceAlpha() = 0;
    // Fragments pass when their alpha is greater than reference.
    virtual void alphaGreater(float reference) = 0;
    virtual void cullBackFaces() = 0;
    virtual void depthMask(bool write) = 0;
    virtual void depthLessOrEqual() = 0;
    virtual void perspectiveHintFastest() = 0;
    virtual void clearColour(float r, float g, float b, float a) = 0;
    virtual void clearDepth(double depth) = 0;
    virtual void clearColourAndDepth() = 0;
    virtual void viewport(int x, int y, int width, int height) = 0;
    virtual void scissor(int x, int y, int width, int height) = 0;
    virtual void pushAttributes(AttributeGroup group) = 0;
    virtual void popAttributes() = 0;

    // Matrices, column-major as OpenGL takes them.
    virtual void matrixMode(MatrixStack stack) = 0;
    virtual void loadIdentity() = 0;
    virtual void loadMatrix(const float* m) = 0;
    virtual void multMatrix(const float* m) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void scale(float x, float y, float z) = 0;
    // GLU's perspective and look-at, multiplied into the current matrix.
    virtual void perspective(double fovy, double aspect, double zNear, double zFar) = 0;
    virtual void lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                        double upX, double upY, double upZ) = 0;
    virtual void getMatrix(MatrixStack stack, float* m) = 0;

    // Lighting and material: diffuse lights, the material's ambient and diffuse colour.
    virtual void twoSidedLighting(bool twoSided) = 0;
    virtual void lightAttenuation(int light, float constant, float linear, float quadratic) = 0;
    // Transformed by the model-view matrix current at the call, as OpenGL does.
    virtual void lightPosition(int light, const float* xyzw) = 0;
    virtual void lightDiffuse(int light, const float* rgba) = 0;
    virtual void material(const float* rgba) = 0;
    virtual void colour(const float* rgba) = 0;
    virtual void colour(float r, float g, float b, float a) = 0;

    // Vertices one by one, between begin and end.
    virtual void begin(Primitive primitive) = 0;
    virtual void end() = 0;
    virtual void texCoord(float s, float t) = 0;
    virtual void normal(float x, float y, float z) = 0;
    virtual void vertex(float x, float y, float z) = 0;

    // Recorded drawing: names, recording (compiled, not drawn) and replay. 0 from genLists is failure.
    virtual unsigned genLists(int count) = 0;
    virtual void deleteLists(unsigned first, int count) = 0;
    virtual void newList(unsigned name) = 0;
    virtual void endList() = 0;
    virtual void callList(unsigned name) = 0;

    // Textures: one 2D unit, modulated with the colour (or the lit colour).
    virtual void genTextures(int count, std::uint32_t* names) = 0;
    virtual void deleteTextures(int count, const std::uint32_t* names) = 0;
    virtual void bindTexture(std::uint32_t name) = 0;
    virtual void textureFilters(TextureFilter minifying, TextureFilter magnifying) = 0;
    virtual void getTextureFilters(TextureFilter& minifying, TextureFilter& magnifying) = 0;
    // Level 0 of the bound texture; 0 x 0 when it has none.
    virtual void textureSize(int& width, int& height) = 0;
    // Uploads to the bound texture a full mip-map chain with trilinear filtering (rows padded to
    // whole words; sizes that are not powers of two are scaled first). False on failure.
    virtual bool buildMipmaps(int components, int width, int height, PixelLayout layout,
                              const void* pixels) = 0;
    // Level 0 of the bound texture as tight RGBA rows; false when it cannot be read.
    virtual bool readTextureLevel(int width, int height, std::uint8_t* rgba) = 0;
    virtual void writeTextureLevel(int width, int height, const std::uint8_t* rgba) = 0;
    // The canvas rectangle at (x, y) into the bound texture's level 0 at (0, 0).
    virtual void copyToTexture(int x, int y, int width, int height) = 0;

    // Whether the triangles drawn between the two calls reach inside the view volume; nothing is
    // drawn meanwhile. May err towards true.
    virtual void beginVisibilityTest() = 0;
    virtual bool endVisibilityTest() = 0;

    // A fixed-pitch bitmap font: count glyphs of width (at most 8) x height pixels, each glyph's rows
    // top first, bit 7 the leftmost pixel. Returns the font's handle, 0 on failure.
    virtual unsigned createBitmapFont(const std::uint8_t* rows, int count, int width, int height) = 0;
    virtual void deleteBitmapFont(unsigned font, int count) = 0;
    // White glyphs (indices into the font) on a black box, the box's top-left corner at (x, y) in
    // pixels from the viewport's top-left, over whatever the scene left enabled, which stays as it was.
    virtual void drawBitmapText(unsigned font, int x, int y, const std::uint8_t* glyphs, int count) = 0;

    // The canvas rectangle, bottom row first, channels 3 (RGB) or 4 (RGBA), tight rows.
    virtual void readPixels(int x, int y, int width, int height, int channels, std::uint8_t* pixels) = 0;
    virtual void finish() = 0;
};

// The device of the calling thread's current context.
DrawDevice& drawDevice();

// Installs a device for the calling thread while it lives, putting back the one before.
class DrawDeviceScope {
  public:
    explicit DrawDeviceScope(DrawDevice& device);
    DrawDeviceScope(const DrawDeviceScope&) = delete;
    DrawDeviceScope& operator=(const DrawDeviceScope&) = delete;
    ~DrawDeviceScope();

  private:
    DrawDevice* previous_;
};

// The desktop OpenGL 1.1 device every thread starts with.
DrawDevice& desktopDrawDevice();

} // namespace ostrel
