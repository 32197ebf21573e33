// The desktop back end's bitmap text: one display list of glBitmap per glyph, drawn at the raster
// position, as OpenGL 1.1 debugging text always was.
#include "platform/gl11_device.h"

#include <GL/gl.h>

#include <vector>

namespace ostrel {

namespace {

constexpr int kClipPlanes = 6; // the least every OpenGL 1.1 implementation offers

// Bitmaps are unpacked when a list is compiled, so the caller's unpack settings must not leak in.
void setTightUnpack() {
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Whatever the scene left enabled must not tint, hide or texture the text.
void setPlainDrawing() {
    static constexpr GLenum kOff[] = {GL_LIGHTING,  GL_DEPTH_TEST,     GL_STENCIL_TEST, GL_ALPHA_TEST,
                                      GL_BLEND,     GL_TEXTURE_1D,     GL_TEXTURE_2D,   GL_FOG,
                                      GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_SCISSOR_TEST, GL_POLYGON_STIPPLE};
    for (GLenum capability : kOff)
        glDisable(capability);
    for (int i = 0; i < kClipPlanes; ++i)
        glDisable(GL_CLIP_PLANE0 + i);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glListBase(0);
}

} // namespace

unsigned Gl11Device::createBitmapFont(const std::uint8_t* rows, int count, int width, int height) {
    if (rows == nullptr || count <= 0 || width <= 0 || width > 8 || height <= 0)
        return 0;
    const GLuint base = glGenLists(count);
    if (base == 0)
        return 0;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    setTightUnpack();
    std::vector<GLubyte> bottomUp(static_cast<std::size_t>(height));
    for (int i = 0; i < count; ++i) {
        // glBitmap takes the bottom row first.
        const std::uint8_t* glyph = rows + static_cast<std::size_t>(i) * static_cast<std::size_t>(height);
        for (int r = 0; r < height; ++r)
            bottomUp[static_cast<std::size_t>(r)] = glyph[height - 1 - r];
        glNewList(base + static_cast<GLuint>(i), GL_COMPILE);
        glBitmap(width, height, 0.0f, 0.0f, static_cast<GLfloat>(width), 0.0f, bottomUp.data());
        glEndList();
    }
    glPopClientAttrib();
    fontWidth_ = width;
    fontHeight_ = height;
    return base;
}

void Gl11Device::deleteBitmapFont(unsigned font, int count) {
    if (font != 0)
        glDeleteLists(font, count);
}

void Gl11Device::drawBitmapText(unsigned font, int x, int y, const std::uint8_t* glyphs, int count) {
    if (font == 0 || count <= 0)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int left = x;
    const int bottom = viewport[3] - y - fontHeight_;
    const int right = left + count * fontWidth_;
    const int top = bottom + fontHeight_;

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_LIST_BIT |
                 GL_TRANSFORM_BIT);
    setPlainDrawing();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // A quarter-pixel nudge keeps whole-pixel edges from landing exactly on a rounding boundary.
    glTranslatef(0.25f, 0.25f, 0.0f);

    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();

    // The raster colour is latched here. Starting at the always-visible origin and moving with an
    // empty bitmap keeps the position valid even when the text begins outside the viewport.
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(left), static_cast<GLfloat>(bottom), nullptr);
    glListBase(font);
    glCallLists(count, GL_UNSIGNED_BYTE, glyphs);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

} // namespace ostrel
