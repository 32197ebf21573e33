/*
 * Maps each engine drawing call directly onto desktop OpenGL 1.1 or GLU, so the driver holds all
 * drawing state and the object keeps only a selection buffer and a bitmap font's glyph size.
 * Helpers in the anonymous namespace convert engine enums to GL enum values and back, and texture
 * filters share glFilterName with the ES back end. Transfers that depend on pixel-store settings
 * push the client pixel-store state, set the row layout they need and pop it again, so the
 * caller's settings neither affect them nor get changed by them. One device is shared through
 * desktopDrawDevice, and every call needs a GL context current on the calling thread.
 */
#include "platform/gl11_device.h"

#include "platform/gl_filter_name.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace ostrel {

namespace {

// A value outside the listed enumerators reaches the final return and is treated as lighting.
GLenum capabilityName(Capability capability) {
    switch (capability) {
    case Capability::Lighting:
        return GL_LIGHTING;
    case Capability::Texture2D:
        return GL_TEXTURE_2D;
    case Capability::Blend:
        return GL_BLEND;
    case Capability::AlphaTest:
        return GL_ALPHA_TEST;
    case Capability::CullFace:
        return GL_CULL_FACE;
    case Capability::DepthTest:
        return GL_DEPTH_TEST;
    case Capability::ScissorTest:
        return GL_SCISSOR_TEST;
    case Capability::Normalize:
        return GL_NORMALIZE;
    case Capability::ColorMaterial:
        return GL_COLOR_MATERIAL;
    }
    return GL_LIGHTING;
}

// A value outside the listed enumerators reaches the final return and selects the model-view
// stack.
GLenum stackName(MatrixStack stack) {
    switch (stack) {
    case MatrixStack::ModelView:
        return GL_MODELVIEW;
    case MatrixStack::Projection:
        return GL_PROJECTION;
    case MatrixStack::Texture:
        return GL_TEXTURE;
    }
    return GL_MODELVIEW;
}

// Lights are offsets from GL_LIGHT0, so light 3 becomes GL_LIGHT0 + 3. The index is not checked,
// so the caller must stay within the lights the implementation offers.
GLenum lightName(int light) {
    return GL_LIGHT0 + static_cast<GLenum>(light);
}

// This is the reverse of glFilterName, used when reading back a texture's filters. GL_LINEAR and
// any value not listed both come back as Linear.
TextureFilter filterOf(GLint name) {
    switch (name) {
    case GL_NEAREST:
        return TextureFilter::Nearest;
    case GL_NEAREST_MIPMAP_NEAREST:
        return TextureFilter::NearestMipmapNearest;
    case GL_LINEAR_MIPMAP_NEAREST:
        return TextureFilter::LinearMipmapNearest;
    case GL_NEAREST_MIPMAP_LINEAR:
        return TextureFilter::NearestMipmapLinear;
    case GL_LINEAR_MIPMAP_LINEAR:
        return TextureFilter::LinearMipmapLinear;
    default:
        return TextureFilter::Linear;
    }
}

// Rows of RGBA bytes are always whole words, but another caller may have left row lengths or skips.
void tightRows() {
    // Both pack and unpack are reset because the same helper serves glGetTexImage, which reads,
    // and glTexSubImage2D, which writes. With alignment 1 and zero row length and skips, each row
    // starts right after the previous one.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

} // namespace

// The function-local static is built on the first call, and every later call returns that same
// object.
DrawDevice& desktopDrawDevice() {
    static Gl11Device device;
    return device;
}

void Gl11Device::enable(Capability capability) {
    glEnable(capabilityName(capability));
}

void Gl11Device::disable(Capability capability) {
    glDisable(capabilityName(capability));
}

void Gl11Device::enableLight(int light) {
    glEnable(lightName(light));
}

void Gl11Device::disableLight(int light) {
    glDisable(lightName(light));
}

void Gl11Device::blendSourceAlpha() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// This only sets the comparison and reference; the test itself runs only while
// Capability::AlphaTest is enabled.
void Gl11Device::alphaGreater(float reference) {
    glAlphaFunc(GL_GREATER, reference);
}

void Gl11Device::cullBackFaces() {
    glCullFace(GL_BACK);
}

void Gl11Device::depthMask(bool write) {
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void Gl11Device::depthLessOrEqual() {
    glDepthFunc(GL_LEQUAL);
}

void Gl11Device::perspectiveHintFastest() {
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}

void Gl11Device::clearColour(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
}

void Gl11Device::clearDepth(double depth) {
    glClearDepth(depth);
}

void Gl11Device::clearColourAndDepth() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Gl11Device::viewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

void Gl11Device::scissor(int x, int y, int width, int height) {
    glScissor(x, y, width, height);
}

void Gl11Device::pushAttributes(AttributeGroup group) {
    // The Viewport group saves only the viewport bit, and any other group saves every server
    // attribute. popAttributes restores whatever the matching push saved.
    glPushAttrib(group == AttributeGroup::Viewport ? GL_VIEWPORT_BIT : GL_ALL_ATTRIB_BITS);
}

void Gl11Device::popAttributes() {
    glPopAttrib();
}

void Gl11Device::matrixMode(MatrixStack stack) {
    glMatrixMode(stackName(stack));
}

void Gl11Device::loadIdentity() {
    glLoadIdentity();
}

// m points to 16 floats in OpenGL's column-major order, with the translation in elements 12 to 14.
void Gl11Device::loadMatrix(const float* m) {
    glLoadMatrixf(m);
}

void Gl11Device::multMatrix(const float* m) {
    glMultMatrixf(m);
}

void Gl11Device::pushMatrix() {
    glPushMatrix();
}

void Gl11Device::popMatrix() {
    glPopMatrix();
}

void Gl11Device::translate(float x, float y, float z) {
    glTranslatef(x, y, z);
}

void Gl11Device::scale(float x, float y, float z) {
    glScalef(x, y, z);
}

void Gl11Device::perspective(double fovy, double aspect, double zNear, double zFar) {
    gluPerspective(fovy, aspect, zNear, zFar);
}

void Gl11Device::lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                        double upX, double upY, double upZ) {
    gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ);
}

// m must hold 16 floats. The named stack's top is read directly, so the current matrix mode stays
// as it is.
void Gl11Device::getMatrix(MatrixStack stack, float* m) {
    switch (stack) {
    case MatrixStack::ModelView:
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        break;
    case MatrixStack::Projection:
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        break;
    case MatrixStack::Texture:
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        break;
    }
}

void Gl11Device::twoSidedLighting(bool twoSided) {
    // Any nonzero value turns on two-sided lighting, so only 0 or 1 is sent.
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? 1.0f : 0.0f);
}

void Gl11Device::lightAttenuation(int light, float constant, float linear, float quadratic) {
    glLightf(lightName(light), GL_CONSTANT_ATTENUATION, constant);
    glLightf(lightName(light), GL_LINEAR_ATTENUATION, linear);
    glLightf(lightName(light), GL_QUADRATIC_ATTENUATION, quadratic);
}

// OpenGL transforms the position by the model-view matrix current at this call, so the camera must
// already be set up.
void Gl11Device::lightPosition(int light, const float* xyzw) {
    glLightfv(lightName(light), GL_POSITION, xyzw);
}

void Gl11Device::lightDiffuse(int light, const float* rgba) {
    glLightfv(lightName(light), GL_DIFFUSE, rgba);
}

void Gl11Device::material(const float* rgba) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, rgba);
}

void Gl11Device::colour(const float* rgba) {
    glColor4fv(rgba);
}

void Gl11Device::colour(float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
}

void Gl11Device::begin(Primitive primitive) {
    // Every primitive other than Quads is drawn as separate triangles.
    glBegin(primitive == Primitive::Quads ? GL_QUADS : GL_TRIANGLES);
}

void Gl11Device::end() {
    glEnd();
}

void Gl11Device::texCoord(float s, float t) {
    glTexCoord2f(s, t);
}

void Gl11Device::normal(float x, float y, float z) {
    glNormal3f(x, y, z);
}

void Gl11Device::vertex(float x, float y, float z) {
    glVertex3f(x, y, z);
}

// Returns the first of count consecutive list names, or 0 when GL cannot allocate them.
unsigned Gl11Device::genLists(int count) {
    return glGenLists(count);
}

void Gl11Device::deleteLists(unsigned first, int count) {
    glDeleteLists(first, count);
}

void Gl11Device::newList(unsigned name) {
    // GL_COMPILE stores the calls without running them; they run only through callList.
    glNewList(name, GL_COMPILE);
}

void Gl11Device::endList() {
    glEndList();
}

void Gl11Device::callList(unsigned name) {
    glCallList(name);
}

void Gl11Device::genTextures(int count, std::uint32_t* names) {
    glGenTextures(count, names);
}

void Gl11Device::deleteTextures(int count, const std::uint32_t* names) {
    glDeleteTextures(count, names);
}

void Gl11Device::bindTexture(std::uint32_t name) {
    glBindTexture(GL_TEXTURE_2D, name);
}

// Both filters apply to whichever texture bindTexture last bound.
void Gl11Device::textureFilters(TextureFilter minifying, TextureFilter magnifying) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilterName(minifying));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilterName(magnifying));
}

void Gl11Device::getTextureFilters(TextureFilter& minifying, TextureFilter& magnifying) {
    GLint minName = 0;
    GLint magName = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minName);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magName);
    minifying = filterOf(minName);
    magnifying = filterOf(magName);
}

// Gives level 0 of the bound texture, which is 0 x 0 until an image is uploaded.
void Gl11Device::textureSize(int& width, int& height) {
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    width = w;
    height = h;
}

bool Gl11Device::buildMipmaps(int components, int width, int height, PixelLayout layout, const void* pixels) {
    // Whatever unpack state others left must not change how the padded rows are read.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // With alignment 4, each row is taken as padded to a multiple of 4 bytes, so a 5-pixel RGB row
    // is 15 bytes of colour plus 1 byte of padding, 16 in all.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // BGR and RGB layouts are three bytes per pixel; any other layout is read as RGBA.
    const GLenum format = layout == PixelLayout::Bgr ? GL_BGR : layout == PixelLayout::Rgb ? GL_RGB : GL_RGBA;
    const GLint result =
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
    // gluBuild2DMipmaps returns 0 on success and a GLU error code otherwise.
    return result == 0;
}

// The sizes are not used here: glGetTexImage writes all of level 0, so rgba must hold four bytes
// for every texel of that level. The result is always true.
bool Gl11Device::readTextureLevel(int, int, std::uint8_t* rgba) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    tightRows();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPopClientAttrib();
    return true;
}

void Gl11Device::writeTextureLevel(int width, int height, const std::uint8_t* rgba) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    tightRows();
    // The region starts at texel 0, 0 of level 0 and must fit inside the image the texture already
    // has.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPopClientAttrib();
}

void Gl11Device::copyToTexture(int x, int y, int width, int height) {
    // Copies a width x height block of the read buffer, starting at x, y, into level 0 of the
    // bound texture at its origin. The texture must already be at least that large.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void Gl11Device::beginVisibilityTest() {
    // hits_ gives GL room for one hit record. glInitNames followed by pushing name 0 gives
    // everything drawn before endVisibilityTest a name, so any primitive inside the view volume
    // produces a hit while no pixels are drawn.
    hits_.fill(0);
    glSelectBuffer(static_cast<GLsizei>(hits_.size()), hits_.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
}

// Leaving selection mode returns the number of hit records. A result of 0 means nothing drawn
// since beginVisibilityTest reached the view volume, so the answer is false.
bool Gl11Device::endVisibilityTest() {
    // A full buffer gives -1: shown all the same.
    return glRenderMode(GL_RENDER) != 0;
}

void Gl11Device::readPixels(int x, int y, int width, int height, int channels, std::uint8_t* pixels) {
    // Alignment 1 keeps RGB rows unpadded, so 5 pixels take 15 bytes, not 16. Any channels value
    // other than 4 reads RGB.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, channels == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

void Gl11Device::finish() {
    // Blocks until every GL command issued so far has completed.
    glFinish();
}

} // namespace ostrel
