// The desktop OpenGL 1.1 back end of the drawing seam: each call is the OpenGL (or GLU) call the
// engine always made, in the same order, so every picture stays what it was.
#pragma once

#include "draw/draw_device.h"

#include <array>
#include <cstdint>

namespace ostrel {

// Implements DrawDevice by forwarding each call to the current OpenGL 1.1 context. The object's
// only members are the selection buffer and the glyph size, and the bitmap text methods are
// defined in gl11_text.cpp.
class Gl11Device final : public DrawDevice {
  public:
    // Capabilities are turned into glEnable and glDisable names; light numbers count from
    // GL_LIGHT0.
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
    // Each pushAttributes must be matched by one popAttributes, which restores what that push
    // saved.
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

    // texCoord and normal set the values that the next vertex between begin and end takes.
    void begin(Primitive primitive) override;
    void end() override;
    void texCoord(float s, float t) override;
    void normal(float x, float y, float z) override;
    void vertex(float x, float y, float z) override;

    // Calls made between newList and endList are stored in the named list and run again on each
    // callList.
    unsigned genLists(int count) override;
    void deleteLists(unsigned first, int count) override;
    void newList(unsigned name) override;
    void endList() override;
    void callList(unsigned name) override;

    // Every texture method except generation and deletion acts on the texture last passed to
    // bindTexture.
    void genTextures(int count, std::uint32_t* names) override;
    void deleteTextures(int count, const std::uint32_t* names) override;
    void bindTexture(std::uint32_t name) override;
    void textureFilters(TextureFilter minifying, TextureFilter magnifying) override;
    void getTextureFilters(TextureFilter& minifying, TextureFilter& magnifying) override;
    void textureSize(int& width, int& height) override;
    bool buildMipmaps(int components, int width, int height, PixelLayout layout, const void* pixels) override;
    // rgba holds four bytes per texel of level 0, and the return value reports whether the read
    // took place.
    bool readTextureLevel(int width, int height, std::uint8_t* rgba) override;
    void writeTextureLevel(int width, int height, const std::uint8_t* rgba) override;
    void copyToTexture(int x, int y, int width, int height) override;

    // Whatever is drawn between these two calls reaches no pixels; the end call reports whether
    // any of it was inside the view.
    void beginVisibilityTest() override;
    bool endVisibilityTest() override;

    // rows holds height bytes per glyph, top row first, with the most significant bit as the
    // leftmost pixel and at most 8 pixels per row. A return of 0 means no font was made.
    unsigned createBitmapFont(const std::uint8_t* rows, int count, int width, int height) override;
    void deleteBitmapFont(unsigned font, int count) override;
    void drawBitmapText(unsigned font, int x, int y, const std::uint8_t* glyphs, int count) override;

    void readPixels(int x, int y, int width, int height, int channels, std::uint8_t* pixels) override;
    void finish() override;

  private:
    // One hit record: its count, two depths and the one name.
    std::array<std::uint32_t, 4> hits_{};
    // The glyph cell starts at 8 x 12, and each successful createBitmapFont replaces it with that
    // font's width and height. drawBitmapText uses it to place and size the black box behind the
    // text.
    int fontWidth_ = 8;
    int fontHeight_ = 12;
};

} // namespace ostrel
