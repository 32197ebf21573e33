#include "runtime/text_font.h"

#include "runtime/text_font_glyphs.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

namespace ostrel {

namespace {

constexpr int kMaxChars = 255;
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

bool TextFont::create() {
    release();
    const GLuint base = glGenLists(kFontGlyphCount);
    if (base == 0)
        return false;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    setTightUnpack();
    for (int i = 0; i < kFontGlyphCount; ++i) {
        // glBitmap takes the bottom row first.
        GLubyte rows[kFontGlyphRows];
        for (int r = 0; r < kFontGlyphRows; ++r)
            rows[r] = kFontGlyphs[i][kFontGlyphRows - 1 - r];
        glNewList(base + i, GL_COMPILE);
        glBitmap(kGlyphWidth, kGlyphHeight, 0.0f, 0.0f, static_cast<GLfloat>(kGlyphWidth), 0.0f, rows);
        glEndList();
    }
    glPopClientAttrib();
    listBase_ = base;
    return true;
}

void TextFont::release() {
    if (listBase_ == 0)
        return;
    glDeleteLists(listBase_, kFontGlyphCount);
    listBase_ = 0;
}

void TextFont::print(float x, float y, const char* format, ...) {
    if (!valid())
        return;
    char text[kMaxChars + 1];
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (wanted <= 0)
        return;
    const int count = wanted < kMaxChars ? wanted : kMaxChars;

    // List offsets, with anything unprintable shown as '?' rather than calling a stranger's list.
    GLubyte offsets[kMaxChars];
    for (int i = 0; i < count; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        const bool printable = code >= kFontFirstChar && code < kFontFirstChar + kFontGlyphCount;
        offsets[i] = static_cast<GLubyte>((printable ? code : '?') - kFontFirstChar);
    }

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int left = static_cast<int>(x);
    const int bottom = viewport[3] - static_cast<int>(y) - kGlyphHeight;
    const int right = left + count * kGlyphWidth;
    const int top = bottom + kGlyphHeight;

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
    glListBase(listBase_);
    glCallLists(count, GL_UNSIGNED_BYTE, offsets);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

} // namespace ostrel
