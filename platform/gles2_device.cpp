/*
 * Emulates the engine's OpenGL 1.1 drawing calls on OpenGL ES 2 by keeping the fixed-function
 * state itself, in state_, the matrix stacks and texture records, and turning it into shader
 * uniforms only when triangles are actually drawn. begin, vertex and end gather 8-float vertices
 * and split quads into triangles, and drawTriangles then applies the state and draws them. Display
 * lists are emulated: between newList and endList each call is stored as a closure and the
 * geometry goes into one buffer, and callList replays the closures. create must succeed before
 * anything draws, and destroy releases every GL object.
 */
#include "platform/gles2_device.h"

#include "draw/mipmap_chain.h"
#include "platform/gl_filter_name.h"
#include "platform/gles2_shaders.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace ostrel {

namespace {

using Matrix = Gles2Device::Matrix;

// Each vertex holds a position (3 floats), a normal (3) and a texture coordinate (2), which
// drawTriangles reads at float offsets 0, 3 and 6.
constexpr int kFloatsPerVertex = 8;
// These are bound to the shader's attribute names before linking in create, so drawTriangles can
// point at these fixed numbers.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kNormalAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;

// Column-major, like every Matrix here: element (row, column) is at column * 4 + row.
constexpr Matrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a times b, column-major, in single precision as OpenGL 1.1 multiplies.
Matrix multiply(const Matrix& a, const Matrix& b) {
    // Called as multiply(top(), m), so m acts on vertices before the existing matrix, as
    // glMultMatrixf does; for example, multiply(kIdentity, b) gives b.
    Matrix r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            r[column * 4 + row] = sum;
        }
    return r;
}

// The inverse transpose of the upper 3 x 3, which carries normals as OpenGL does; the identity when
// the matrix cannot be inverted.
std::array<float, 9> normalMatrix(const Matrix& m) {
    // a to i are the upper 3 x 3 read by row, since column-major m[4] is row 0, column 1. The
    // cofactors and determinant are computed in double precision.
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Only an exactly zero determinant takes the identity; a nearly singular matrix is still
    // inverted.
    if (det == 0.0)
        return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Inverse transpose, column-major: element (row r, column c) of inverse^T = cofactor(r, c) / det.
    const double s = 1.0 / det;
    return {static_cast<float>((e * i - f * h) * s), static_cast<float>((c * h - b * i) * s),
            static_cast<float>((b * f - c * e) * s), static_cast<float>((f * g - d * i) * s),
            static_cast<float>((a * i - c * g) * s), static_cast<float>((c * d - a * f) * s),
            static_cast<float>((d * h - e * g) * s), static_cast<float>((b * g - a * h) * s),
            static_cast<float>((a * e - b * d) * s)};
}

void setCapability(GLenum name, bool on) {
    if (on)
        glEnable(name);
    else
        glDisable(name);
}

// On failure the compile log, up to 1024 bytes, goes to stderr, the shader is freed and 0 is
// returned.
GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL ES shader does not compile: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// destroy does nothing unless create succeeded, but otherwise the GL context must still be current
// here.
Gles2Device::~Gles2Device() {
    destroy();
}

bool Gles2Device::create() {
    // Calling create again first releases the program, buffers, lists and textures from the
    // earlier create.
    destroy();
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, kGles2VertexShader);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, kGles2FragmentShader);
    // glDeleteShader ignores 0, so only a shader that did compile is freed here.
    if (vertexShader == 0 || fragmentShader == 0) {
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader);
    glAttachShader(program_, fragmentShader);
    // Attribute bindings take effect only at link time, so they must come before glLinkProgram.
    glBindAttribLocation(program_, kPositionAttribute, "aPosition");
    glBindAttribLocation(program_, kNormalAttribute, "aNormal");
    glBindAttribLocation(program_, kTexCoordAttribute, "aTexCoord");
    glLinkProgram(program_);
    // Once linked, the shaders can be flagged for deletion; GL frees them together with the
    // program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        std::fprintf(stderr, "OpenGL ES shaders do not link: %s\n", log);
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    const auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    // glGetUniformLocation returns -1 for a name the program lacks, and GL ignores uniform calls
    // at location -1.
    uniforms_ = {at("uModelView"),    at("uModelViewProjectionRows"),
                 at("uNormalMatrix"), at("uLighting"),
                 at("uNormalize"),    at("uTwoSided"),
                 at("uColour"),       at("uMaterial"),
                 at("uLightCount"),   at("uLightPosition"),
                 at("uLightDiffuse"), at("uLightAttenuation"),
                 at("uTextured"),     at("uSampler"),
                 at("uAlphaTest"),    at("uAlphaReference")};
    glGenBuffers(1, &streamBuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    // The emulated state goes back to its defaults, and then viewport and scissor are read from GL
    // so they match the surface before any viewport() call.
    state_ = Attributes();
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    state_.viewport = {box[0], box[1], box[2], box[3]};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    state_.scissor = {box[0], box[1], box[2], box[3]};
    // Every stack restarts holding only the identity, and popMatrix never removes this bottom
    // entry.
    for (auto& stack : stacks_)
        stack.assign(1, kIdentity);
    created_ = true;
    return true;
}

void Gles2Device::destroy() {
    // The guard lets both the destructor and create call this at any time.
    if (!created_)
        return;
    for (auto& [name, list] : lists_)
        if (list->buffer != 0)
            glDeleteBuffers(1, &list->buffer);
    lists_.clear();
    // recording_ pointed into one of the lists just freed.
    recording_ = nullptr;
    for (auto& [name, texture] : textures_)
        glDeleteTextures(1, &texture.name);
    textures_.clear();
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteProgram(program_);
    // Zeroing the names means a later destroy or create does not free them twice.
    program_ = streamBuffer_ = readFramebuffer_ = 0;
    created_ = false;
}

// Returns false when no list is recording, so the caller goes on to apply the change at once.
// Steps are replayed by callList while recording_ is null, so the replayed call takes the apply
// path.
bool Gles2Device::record(std::function<void()> step) {
    if (recording_ == nullptr)
        return false;
    recording_->steps.push_back(std::move(step));
    return true;
}

void Gles2Device::enable(Capability capability) {
    // While a list records, the call is stored instead of applied; on replay it reaches the switch
    // below. Most setters in this file follow the same pattern.
    if (recording_ != nullptr && record([this, capability] { enable(capability); }))
        return;
    switch (capability) {
    case Capability::Lighting:
        state_.lighting = true;
        break;
    case Capability::Texture2D:
        state_.texture2D = true;
        break;
    case Capability::Blend:
        state_.blend = true;
        break;
    case Capability::AlphaTest:
        state_.alphaTest = true;
        break;
    case Capability::CullFace:
        state_.cullFace = true;
        break;
    case Capability::DepthTest:
        state_.depthTest = true;
        break;
    case Capability::ScissorTest:
        state_.scissorTest = true;
        break;
    case Capability::Normalize:
        state_.normalize = true;
        break;
    case Capability::ColorMaterial:
        // Never switched on by the engine; with it off the material is what material() sets.
        break;
    }
}

void Gles2Device::disable(Capability capability) {
    if (recording_ != nullptr && record([this, capability] { disable(capability); }))
        return;
    switch (capability) {
    case Capability::Lighting:
        state_.lighting = false;
        break;
    case Capability::Texture2D:
        state_.texture2D = false;
        break;
    case Capability::Blend:
        state_.blend = false;
        break;
    case Capability::AlphaTest:
        state_.alphaTest = false;
        break;
    case Capability::CullFace:
        state_.cullFace = false;
        break;
    case Capability::DepthTest:
        state_.depthTest = false;
        break;
    case Capability::ScissorTest:
        state_.scissorTest = false;
        break;
    case Capability::Normalize:
        state_.normalize = false;
        break;
    case Capability::ColorMaterial:
        break;
    }
}

void Gles2Device::enableLight(int light) {
    if (recording_ != nullptr && record([this, light] { enableLight(light); }))
        return;
    // Only lights 0 to 7 are kept; any other index is ignored.
    if (light >= 0 && light < 8)
        state_.lights[static_cast<std::size_t>(light)].on = true;
}

void Gles2Device::disableLight(int light) {
    if (recording_ != nullptr && record([this, light] { disableLight(light); }))
        return;
    if (light >= 0 && light < 8)
        state_.lights[static_cast<std::size_t>(light)].on = false;
}

void Gles2Device::blendSourceAlpha() {
    if (recording_ != nullptr && record([this] { blendSourceAlpha(); }))
        return;
    // Only a flag is stored: drawTriangles chooses source alpha and one minus source alpha when it
    // is set, and one and zero otherwise.
    state_.blendSourceAlpha = true;
}

void Gles2Device::alphaGreater(float reference) {
    if (recording_ != nullptr && record([this, reference] { alphaGreater(reference); }))
        return;
    // The shader's alpha test runs only when this flag and Capability::AlphaTest are both set.
    state_.alphaGreater = true;
    state_.alphaReference = reference;
}

void Gles2Device::cullBackFaces() {
    // Back faces are OpenGL's default, and the only ones the engine culls.
}

void Gles2Device::depthMask(bool write) {
    if (recording_ != nullptr && record([this, write] { depthMask(write); }))
        return;
    // Like the other depth and scissor settings, this reaches GL only at the next clear or draw,
    // through applyFixedState.
    state_.depthWrite = write;
}

void Gles2Device::depthLessOrEqual() {
    if (recording_ != nullptr && record([this] { depthLessOrEqual(); }))
        return;
    state_.depthLessOrEqual = true;
}

void Gles2Device::perspectiveHintFastest() {
    // Only a hint; the ES pipeline always interpolates in perspective.
}

void Gles2Device::clearColour(float r, float g, float b, float a) {
    if (recording_ != nullptr && record([=, this] { clearColour(r, g, b, a); }))
        return;
    // The alpha is stored but not used: clearColourAndDepth always clears with alpha 1.
    state_.clearColour = {r, g, b, a};
}

void Gles2Device::clearDepth(double depth) {
    if (recording_ != nullptr && record([this, depth] { clearDepth(depth); }))
        return;
    state_.clearDepth = depth;
}

void Gles2Device::clearColourAndDepth() {
    if (recording_ != nullptr && record([this] { clearColourAndDepth(); }))
        return;
    // Applying the state first makes the clear respect the depth mask, the viewport and the
    // scissor test recorded so far.
    applyFixedState();
    // The canvas's alpha is 1 everywhere, as a desktop canvas without alpha bits reads: a copy into
    // a texture with alpha then gives it opaque pixels on both back ends.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(state_.clearColour[0], state_.clearColour[1], state_.clearColour[2], 1.0f);
    glClearDepthf(static_cast<float>(state_.clearDepth));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Gles2Device::viewport(int x, int y, int width, int height) {
    if (recording_ != nullptr && record([=, this] { viewport(x, y, width, height); }))
        return;
    state_.viewport = {x, y, width, height};
}

void Gles2Device::scissor(int x, int y, int width, int height) {
    if (recording_ != nullptr && record([=, this] { scissor(x, y, width, height); }))
        return;
    state_.scissor = {x, y, width, height};
}

void Gles2Device::pushAttributes(AttributeGroup group) {
    // Saves a full copy of state_ with the group; the group only decides how much of it
    // popAttributes puts back. Matrix stacks are not part of the copy.
    attributeStack_.emplace_back(group, state_);
}

void Gles2Device::popAttributes() {
    // Popping with nothing pushed does nothing.
    if (attributeStack_.empty())
        return;
    auto [group, kept] = std::move(attributeStack_.back());
    attributeStack_.pop_back();
    // For the Viewport group only the viewport comes back, and any other change made since the
    // push stays in effect.
    if (group == AttributeGroup::Viewport) {
        state_.viewport = kept.viewport;
        return;
    }
    // The matrix mode belongs to the transform attributes, so it comes back with the rest; the
    // matrices themselves do not.
    state_ = kept;
}

void Gles2Device::matrixMode(MatrixStack stack) {
    if (recording_ != nullptr && record([this, stack] { matrixMode(stack); }))
        return;
    state_.mode = stack;
}

void Gles2Device::loadIdentity() {
    if (recording_ != nullptr && record([this] { loadIdentity(); }))
        return;
    top() = kIdentity;
}

void Gles2Device::loadMatrix(const float* m) {
    Matrix matrix;
    // The matrix is copied before recording, so the closure holds its own 16 floats rather than
    // the caller's pointer.
    std::memcpy(matrix.data(), m, sizeof matrix);
    if (recording_ != nullptr && record([this, matrix] { loadMatrix(matrix.data()); }))
        return;
    top() = matrix;
}

void Gles2Device::multMatrix(const float* m) {
    Matrix matrix;
    std::memcpy(matrix.data(), m, sizeof matrix);
    if (recording_ != nullptr && record([this, matrix] { multMatrix(matrix.data()); }))
        return;
    // Right-multiplication, so the new matrix acts on vertices first.
    top() = multiply(top(), matrix);
}

void Gles2Device::pushMatrix() {
    if (recording_ != nullptr && record([this] { pushMatrix(); }))
        return;
    auto& stack = stacks_[static_cast<std::size_t>(state_.mode)];
    // Copies the top of the current mode's stack; there is no depth limit.
    stack.push_back(stack.back());
}

void Gles2Device::popMatrix() {
    if (recording_ != nullptr && record([this] { popMatrix(); }))
        return;
    auto& stack = stacks_[static_cast<std::size_t>(state_.mode)];
    // The bottom entry always stays, so surplus pops leave the matrix as it is.
    if (stack.size() > 1)
        stack.pop_back();
}

void Gles2Device::translate(float x, float y, float z) {
    if (recording_ != nullptr && record([=, this] { translate(x, y, z); }))
        return;
    Matrix& m = top();
    // This equals right-multiplying by a translation: only column 3 changes, becoming m times (x,
    // y, z, 1). From identity, translate(1, 2, 3) gives m[12..14] = 1, 2, 3.
    for (int row = 0; row < 4; ++row)
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

void Gles2Device::scale(float x, float y, float z) {
    if (recording_ != nullptr && record([=, this] { scale(x, y, z); }))
        return;
    Matrix& m = top();
    // Scaling columns 0 to 2 equals right-multiplying by diag(x, y, z, 1).
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void Gles2Device::perspective(double fovy, double aspect, double zNear, double zFar) {
    if (recording_ != nullptr && record([=, this] { perspective(fovy, aspect, zNear, zFar); }))
        return;
    // GLU's matrix, made in double precision and multiplied in single.
    const double radians = fovy / 2.0 * 3.14159265358979323846 / 180.0;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // Degenerate input leaves the current matrix unchanged.
    if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0)
        return;
    const double cotangent = std::cos(radians) / sine;
    Matrix m = kIdentity;
    // For fovy 90, aspect 2, zNear 1 and zFar 3: m[0] = 0.5, m[5] = 1, m[10] = -4 / 2 = -2 and
    // m[14] = -2 * 1 * 3 / 2 = -3.
    m[0] = static_cast<float>(cotangent / aspect);
    m[5] = static_cast<float>(cotangent);
    m[10] = static_cast<float>(-(zFar + zNear) / deltaZ);
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * zNear * zFar / deltaZ);
    m[15] = 0.0f;
    top() = multiply(top(), m);
}

void Gles2Device::lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                         double centerZ, double upX, double upY, double upZ) {
    if (recording_ != nullptr &&
        record([=, this] { lookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ); }))
        return;
    // GLU's construction, in its single-precision vectors.
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    const auto normalise = [](float* v) {
        const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        if (r == 0.0f)
            return;
        v[0] /= r;
        v[1] /= r;
        v[2] /= r;
    };
    const auto cross = [](const float* a, const float* b, float* r) {
        r[0] = a[1] * b[2] - a[2] * b[1];
        r[1] = a[2] * b[0] - a[0] * b[2];
        r[2] = a[0] * b[1] - a[1] * b[0];
    };
    // side = forward x up, and up is then rebuilt as side x forward, so the three form an
    // orthonormal basis. A zero-length vector is left unscaled.
    normalise(forward);
    float side[3];
    cross(forward, up, side);
    normalise(side);
    cross(side, forward, up);
    // Row 0 of the rotation is side, row 1 is up and row 2 is -forward; element (row, column i)
    // sits at i * 4 + row.
    Matrix m = kIdentity;
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = side[i];
        m[i * 4 + 1] = up[i];
        m[i * 4 + 2] = -forward[i];
    }
    top() = multiply(top(), m);
    // recording_ is null here, since a recording call returned above, so this translate applies
    // directly and moves the eye to the origin.
    translate(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
}

void Gles2Device::getMatrix(MatrixStack stack, float* m) {
    // Reads any stack's top whatever the matrix mode, and is never recorded; m needs room for 16
    // floats.
    std::memcpy(m, stacks_[static_cast<std::size_t>(stack)].back().data(), sizeof(Matrix));
}

void Gles2Device::twoSidedLighting(bool twoSided) {
    if (recording_ != nullptr && record([this, twoSided] { twoSidedLighting(twoSided); }))
        return;
    state_.twoSided = twoSided;
}

void Gles2Device::lightAttenuation(int light, float constant, float linear, float quadratic) {
    if (recording_ != nullptr && record([=, this] { lightAttenuation(light, constant, linear, quadratic); }))
        return;
    if (light >= 0 && light < 8)
        state_.lights[static_cast<std::size_t>(light)].attenuation = {constant, linear, quadratic};
}

void Gles2Device::lightPosition(int light, const float* xyzw) {
    // The values are copied before the recording check so the closure keeps them, as loadMatrix
    // does.
    const std::array<float, 4> given{xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
    if (recording_ != nullptr && record([this, light, given] { lightPosition(light, given.data()); }))
        return;
    if (light < 0 || light >= 8)
        return;
    // As with glLightfv, the position is turned into eye space by the model-view matrix current
    // now, whatever the matrix mode. After translate(0, 0, -5) from identity, the point (0, 0, 0,
    // 1) is stored as (0, 0, -5, 1), while a direction (w = 0) ignores the translation.
    const Matrix& m = stacks_[static_cast<std::size_t>(MatrixStack::ModelView)].back();
    std::array<float, 4>& eye = state_.lights[static_cast<std::size_t>(light)].position;
    for (int row = 0; row < 4; ++row)
        eye[static_cast<std::size_t>(row)] =
            m[row] * given[0] + m[4 + row] * given[1] + m[8 + row] * given[2] + m[12 + row] * given[3];
}

void Gles2Device::lightDiffuse(int light, const float* rgba) {
    const std::array<float, 4> given{rgba[0], rgba[1], rgba[2], rgba[3]};
    if (recording_ != nullptr && record([this, light, given] { lightDiffuse(light, given.data()); }))
        return;
    if (light >= 0 && light < 8)
        state_.lights[static_cast<std::size_t>(light)].diffuse = given;
}

void Gles2Device::material(const float* rgba) {
    const std::array<float, 4> given{rgba[0], rgba[1], rgba[2], rgba[3]};
    if (recording_ != nullptr && record([this, given] { material(given.data()); }))
        return;
    state_.material = given;
}

void Gles2Device::colour(const float* rgba) {
    // Forwards to the four-float overload, where any recording happens.
    colour(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void Gles2Device::colour(float r, float g, float b, float a) {
    if (recording_ != nullptr && record([=, this] { colour(r, g, b, a); }))
        return;
    // The colour is not stored per vertex: drawTriangles sends the colour current at end() as one
    // uniform for the whole batch.
    state_.colour = {r, g, b, a};
}

void Gles2Device::begin(Primitive primitive) {
    // begin runs immediately even while recording; end() decides whether the gathered vertices go
    // into a list or are drawn.
    inBegin_ = true;
    primitive_ = primitive;
    primitiveVertices_.clear();
}

void Gles2Device::emitPrimitive(std::vector<float>& into) {
    // Only whole primitives are used: 7 vertices give 2 triangles as Triangles, or 1 quad (6
    // vertices once split) as Quads.
    const std::size_t count = primitiveVertices_.size() / kFloatsPerVertex;
    const auto copyVertex = [&](std::size_t i) {
        const auto first = primitiveVertices_.begin() + static_cast<std::ptrdiff_t>(i * kFloatsPerVertex);
        into.insert(into.end(), first, first + kFloatsPerVertex);
    };
    if (primitive_ == Primitive::Triangles) {
        for (std::size_t i = 0; i + 2 < count; i += 3)
            for (std::size_t j = 0; j < 3; ++j)
                copyVertex(i + j);
        return;
    }
    // A quad is the fan of two triangles OpenGL splits it into.
    for (std::size_t i = 0; i + 3 < count; i += 4)
        for (std::size_t j : {0u, 1u, 2u, 0u, 2u, 3u})
            copyVertex(i + j);
}

void Gles2Device::end() {
    if (!inBegin_)
        return;
    inBegin_ = false;
    // While recording, the triangles are appended to the list's vertices, and a step draws that
    // range from the list's buffer, which endList fills. If two end() calls emit 6 and then 3
    // vertices, the steps draw (first 0, count 6) and (first 6, count 3).
    if (recording_ != nullptr) {
        RecordedList* list = recording_;
        const auto first = static_cast<int>(list->vertices.size() / kFloatsPerVertex);
        emitPrimitive(list->vertices);
        const int count = static_cast<int>(list->vertices.size() / kFloatsPerVertex) - first;
        if (count > 0)
            list->steps.push_back(
                [this, list, first, count] { drawTriangles(list->buffer, nullptr, first, count); });
        return;
    }
    // Outside a list the vertices are streamed and drawn at once with the current state.
    immediate_.clear();
    emitPrimitive(immediate_);
    drawTriangles(0, immediate_.data(), 0, static_cast<int>(immediate_.size() / kFloatsPerVertex));
}

void Gles2Device::texCoord(float s, float t) {
    // Between begin and end only the current value changes, because vertex() copies it. Outside
    // begin and end, a recording list stores the call so that replay restores the value.
    if (!inBegin_ && recording_ != nullptr && record([this, s, t] { texCoord(s, t); }))
        return;
    state_.texCoord = {s, t};
}

void Gles2Device::normal(float x, float y, float z) {
    if (!inBegin_ && recording_ != nullptr && record([=, this] { normal(x, y, z); }))
        return;
    state_.normal = {x, y, z};
}

void Gles2Device::vertex(float x, float y, float z) {
    // A vertex outside begin and end is ignored.
    if (!inBegin_)
        return;
    // Takes the normal and texture coordinate current at this call, as GL's per-vertex attributes
    // do.
    const float v[kFloatsPerVertex] = {x,
                                       y,
                                       z,
                                       state_.normal[0],
                                       state_.normal[1],
                                       state_.normal[2],
                                       state_.texCoord[0],
                                       state_.texCoord[1]};
    primitiveVertices_.insert(primitiveVertices_.end(), v, v + kFloatsPerVertex);
}

unsigned Gles2Device::genLists(int count) {
    // Names come from a counter and are never reused. A count of 0 or less returns 0, a name
    // newList refuses.
    if (count <= 0)
        return 0;
    const unsigned first = nextList_;
    // Lists start empty, so calling one that was never recorded does nothing.
    for (int i = 0; i < count; ++i)
        lists_[first + static_cast<unsigned>(i)] = std::make_unique<RecordedList>();
    nextList_ += static_cast<unsigned>(count);
    return first;
}

void Gles2Device::deleteLists(unsigned first, int count) {
    for (int i = 0; i < count; ++i) {
        const auto found = lists_.find(first + static_cast<unsigned>(i));
        if (found == lists_.end())
            continue;
        // Deleting the list being recorded ends the recording, and later calls apply directly.
        if (recording_ == found->second.get())
            recording_ = nullptr;
        if (found->second->buffer != 0)
            glDeleteBuffers(1, &found->second->buffer);
        lists_.erase(found);
    }
}

void Gles2Device::newList(unsigned name) {
    // A nested newList and name 0 are both ignored, and a name that genLists never made is created
    // here. Recording again clears the old steps and vertices, while the buffer is kept for
    // endList to refill.
    if (recording_ != nullptr || name == 0)
        return;
    auto& list = lists_[name];
    if (!list)
        list = std::make_unique<RecordedList>();
    list->steps.clear();
    list->vertices.clear();
    recording_ = list.get();
}

void Gles2Device::endList() {
    RecordedList* list = recording_;
    if (list == nullptr)
        return;
    recording_ = nullptr;
    // A list without geometry uploads nothing; its steps only change state.
    if (list->vertices.empty())
        return;
    if (list->buffer == 0)
        glGenBuffers(1, &list->buffer);
    glBindBuffer(GL_ARRAY_BUFFER, list->buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->vertices.size() * sizeof(float)),
                 list->vertices.data(), GL_STATIC_DRAW);
    // The drawing keeps only the buffer; the copy was for recording.
    std::vector<float>().swap(list->vertices);
}

void Gles2Device::callList(unsigned name) {
    // A callList made while recording is stored by name, so it replays whatever that list holds at
    // replay time.
    if (recording_ != nullptr && record([this, name] { callList(name); }))
        return;
    const auto found = lists_.find(name);
    if (found == lists_.end())
        return;
    // Steps run in the order they were recorded, each with recording off.
    for (const auto& step : found->second->steps)
        step();
}

void Gles2Device::genTextures(int count, std::uint32_t* names) {
    // Engine names are only map keys here; boundTexture creates the GL texture later.
    for (int i = 0; i < count; ++i) {
        // Names bound without being generated (the loading picture's) are taken already.
        while (textures_.count(nextTexture_) != 0)
            ++nextTexture_;
        names[i] = nextTexture_;
        textures_[nextTexture_] = TextureRecord();
        ++nextTexture_;
    }
}

void Gles2Device::deleteTextures(int count, const std::uint32_t* names) {
    for (int i = 0; i < count; ++i) {
        const auto found = textures_.find(names[i]);
        if (found == textures_.end())
            continue;
        if (found->second.name != 0)
            glDeleteTextures(1, &found->second.name);
        // Deleting the bound texture leaves texture 0 bound, as GL does.
        if (state_.texture == names[i])
            state_.texture = 0;
        textures_.erase(found);
    }
}

// operator[] creates a record for a name that was bound without being generated. The GL texture is
// made on first need, using the filters stored in the record, and is then bound on every call.
Gles2Device::TextureRecord* Gles2Device::boundTexture() {
    if (state_.texture == 0)
        return nullptr;
    TextureRecord& texture = textures_[state_.texture];
    if (texture.name == 0) {
        glGenTextures(1, &texture.name);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilterName(texture.minifying));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilterName(texture.magnifying));
    }
    glBindTexture(GL_TEXTURE_2D, texture.name);
    return &texture;
}

void Gles2Device::bindTexture(std::uint32_t name) {
    if (recording_ != nullptr && record([this, name] { bindTexture(name); }))
        return;
    // Only the name is stored; the GL binding happens when a texture method or a draw needs it.
    state_.texture = name;
}

void Gles2Device::textureFilters(TextureFilter minifying, TextureFilter magnifying) {
    if (recording_ != nullptr && record([=, this] { textureFilters(minifying, magnifying); }))
        return;
    TextureRecord* texture = boundTexture();
    if (texture == nullptr)
        return;
    texture->minifying = minifying;
    texture->magnifying = magnifying;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilterName(minifying));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilterName(magnifying));
}

void Gles2Device::getTextureFilters(TextureFilter& minifying, TextureFilter& magnifying) {
    const auto found = textures_.find(state_.texture);
    // With no record, the values are GL's defaults for a new texture: NearestMipmapLinear and
    // Linear.
    minifying = found != textures_.end() ? found->second.minifying : TextureFilter::NearestMipmapLinear;
    magnifying = found != textures_.end() ? found->second.magnifying : TextureFilter::Linear;
}

void Gles2Device::textureSize(int& width, int& height) {
    const auto found = textures_.find(state_.texture);
    // The size is 0 x 0 until buildMipmaps or createBitmapFont records one.
    width = found != textures_.end() ? found->second.width : 0;
    height = found != textures_.end() ? found->second.height : 0;
}

bool Gles2Device::buildMipmaps(int components, int width, int height, PixelLayout layout,
                               const void* pixels) {
    TextureRecord* texture = boundTexture();
    // Only 3 or 4 components are accepted, and buildMipmapChain builds every level on the CPU.
    if (texture == nullptr || pixels == nullptr || (components != 3 && components != 4))
        return false;
    std::vector<MipmapLevel> levels;
    if (!buildMipmapChain(components, width, height, layout, static_cast<const std::uint8_t*>(pixels),
                          levels))
        return false;
    const GLenum format = components == 4 ? GL_RGBA : GL_RGB;
    // Only this upload's errors may decide its result.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Levels are stored tightly, so a 3-pixel RGB row is 9 bytes with no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t level = 0; level < levels.size(); ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLint>(format),
                     levels[level].width, levels[level].height, 0, format, GL_UNSIGNED_BYTE,
                     levels[level].pixels.data());
    // The recorded size is level 0 of the chain, not the width and height arguments.
    texture->width = levels.front().width;
    texture->height = levels.front().height;
    texture->alpha = components == 4;
    // Any error raised by the uploads makes the result false; up to 32 earlier errors were cleared
    // above.
    return glGetError() == GL_NO_ERROR;
}

bool Gles2Device::readTextureLevel(int width, int height, std::uint8_t* rgba) {
    TextureRecord* texture = boundTexture();
    // The sizes must match level 0 exactly; otherwise the call returns false without reading
    // anything.
    if (texture == nullptr || width != texture->width || height != texture->height)
        return false;
    // ES has no way to read a texture but through a framebuffer it is attached to.
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
    // When the framebuffer is incomplete, rgba is left untouched and the result is false.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    // The texture is detached and the default framebuffer rebound, so later drawing goes to the
    // canvas.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void Gles2Device::writeTextureLevel(int width, int height, const std::uint8_t* rgba) {
    TextureRecord* texture = boundTexture();
    if (texture == nullptr || width <= 0 || height <= 0)
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An alpha texture takes the RGBA bytes as they are. An RGB texture gets a copy without every
    // fourth byte, so 2 x 1 pixels turn 8 bytes into 6.
    if (texture->alpha) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return;
    }
    // The format must be the texture's own.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // i steps through the RGB copy by 3 while j steps through the input by 4.
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        rgb[i] = rgba[j];
        rgb[i + 1] = rgba[j + 1];
        rgb[i + 2] = rgba[j + 2];
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

void Gles2Device::copyToTexture(int x, int y, int width, int height) {
    if (recording_ != nullptr && record([=, this] { copyToTexture(x, y, width, height); }))
        return;
    if (boundTexture() == nullptr)
        return;
    // Copies from the current framebuffer into level 0 of the bound texture, at its origin.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void Gles2Device::beginVisibilityTest() {
    // While this is set, drawTriangles returns before any GL call, so nothing drawn until
    // endVisibilityTest reaches the canvas.
    testingVisibility_ = true;
}

bool Gles2Device::endVisibilityTest() {
    // ES has no selection mode: the test draws nothing and answers "shown", the side it may err on.
    testingVisibility_ = false;
    return true;
}

unsigned Gles2Device::createBitmapFont(const std::uint8_t* rows, int count, int width, int height) {
    // This is refused while a list is being recorded.
    if (rows == nullptr || count <= 0 || width <= 0 || width > 8 || height <= 0 || recording_ != nullptr)
        return 0;
    // The glyphs side by side in one texture; texture row 0 is their bottom row, opaque white where a
    // bit is set and clear elsewhere, for the alpha test to cut out.
    const int atlasWidth = count * width;
    std::vector<std::uint8_t> rgba(
        static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(height) * 4, 0);
    for (int glyph = 0; glyph < count; ++glyph)
        for (int row = 0; row < height; ++row) {
            const std::uint8_t bits =
                rows[static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height) +
                     static_cast<std::size_t>(row)];
            for (int column = 0; column < width; ++column) {
                // Bit 7 is the leftmost column: column 0 tests 0x80 and column 7 tests 0x01.
                if ((bits & (0x80u >> column)) == 0)
                    continue;
                // Input rows run top first, so with height 12 row 0 lands on texture row 11. The
                // texel index is that row times the atlas width plus the glyph's column offset.
                const std::size_t texel =
                    static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(atlasWidth) +
                    static_cast<std::size_t>(glyph * width + column);
                std::fill_n(rgba.begin() + static_cast<std::ptrdiff_t>(texel * 4), 4, std::uint8_t{255});
            }
        }
    std::uint32_t font = 0;
    // The font handle is itself an engine texture name, so deleteTextures can free it along with
    // its record.
    genTextures(1, &font);
    TextureRecord& texture = textures_[font];
    // The texture is created here directly, so its wrap modes can be set right after the upload.
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlasWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Not a power of two wide: WebGL samples it only unrepeated and without mip-maps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture.width = atlasWidth;
    texture.height = height;
    texture.alpha = true;
    texture.minifying = TextureFilter::Nearest;
    texture.magnifying = TextureFilter::Nearest;
    // drawBitmapText uses this glyph size and count for this font only.
    fonts_[font] = {width, height, count};
    return font;
}

void Gles2Device::deleteBitmapFont(unsigned font, int) {
    // An unknown font does nothing, and the count is not needed because one texture holds every
    // glyph.
    if (fonts_.erase(font) == 0)
        return;
    const std::uint32_t name = font;
    deleteTextures(1, &name);
}

void Gles2Device::drawBitmapText(unsigned font, int x, int y, const std::uint8_t* glyphs, int count) {
    const auto found = fonts_.find(font);
    if (found == fonts_.end() || count <= 0 || recording_ != nullptr)
        return;
    const FontRecord glyph = found->second;
    // The whole state is restored at the end, so the scene's flags, colour and texture binding
    // come back unchanged.
    const Attributes kept = state_;
    const double width = state_.viewport[2];
    const double height = state_.viewport[3];
    const float left = static_cast<float>(x);
    // y counts down from the viewport's top: with a height of 480, y 10 and 12-pixel glyphs,
    // bottom is 458 and top is 470.
    const float bottom = static_cast<float>(state_.viewport[3] - y - glyph.height);
    const float right = left + static_cast<float>(count * glyph.width);
    const float top = bottom + static_cast<float>(glyph.height);

    // Whatever the scene left enabled must not tint, hide or texture the text.
    state_.lighting = state_.depthTest = state_.alphaTest = state_.blend = state_.texture2D = false;
    state_.cullFace = state_.scissorTest = false;
    auto& projection = stacks_[static_cast<std::size_t>(MatrixStack::Projection)];
    auto& modelView = stacks_[static_cast<std::size_t>(MatrixStack::ModelView)];
    Matrix ortho = kIdentity;
    // Maps x from 0 to width and y from 0 to height onto -1 to 1; with width 640, x 320 gives 2 *
    // 320 / 640 - 1 = 0. With an empty viewport the identity stays.
    if (width > 0.0 && height > 0.0) {
        ortho[0] = static_cast<float>(2.0 / width);
        ortho[5] = static_cast<float>(2.0 / height);
        ortho[10] = -1.0f;
        ortho[12] = -1.0f;
        ortho[13] = -1.0f;
    }
    // Matrices are pushed straight onto the projection and model-view stacks, so the current
    // matrix mode does not matter, and both are popped at the end.
    projection.push_back(ortho);
    // A quarter-pixel nudge keeps whole-pixel edges from landing exactly on a rounding boundary.
    Matrix nudge = kIdentity;
    nudge[12] = 0.25f;
    nudge[13] = 0.25f;
    modelView.push_back(nudge);
    // Each quad goes through begin, vertex and end; since recording was refused above, end() draws
    // it at once with the current state_.
    const auto quad = [this](float x0, float y0, float x1, float y1, float s0, float s1) {
        begin(Primitive::Quads);
        texCoord(s0, 0.0f);
        vertex(x0, y0, 0.0f);
        texCoord(s1, 0.0f);
        vertex(x1, y0, 0.0f);
        texCoord(s1, 1.0f);
        vertex(x1, y1, 0.0f);
        texCoord(s0, 1.0f);
        vertex(x0, y1, 0.0f);
        end();
    };
    state_.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    // The backing box is solid black and untextured, because texture2D is off at this point.
    quad(left, bottom, right, top, 0.0f, 0.0f);

    state_.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    state_.texture2D = true;
    state_.texture = font;
    // An alpha test with reference 0 discards clear texels, so only set bits draw white over the
    // box.
    state_.alphaTest = true;
    state_.alphaGreater = true;
    state_.alphaReference = 0.0f;
    const float atlasWidth = static_cast<float>(glyph.count * glyph.width);
    for (int i = 0; i < count; ++i) {
        // An index past the font draws nothing, as a list never made does.
        if (glyphs[i] >= glyph.count)
            continue;
        const float x0 = left + static_cast<float>(i * glyph.width);
        // Glyph 2 of width 6 in a 30-texel atlas spans s from 12 / 30 = 0.4 to 18 / 30 = 0.6.
        const float s0 = static_cast<float>(glyphs[i] * glyph.width) / atlasWidth;
        const float s1 = static_cast<float>((glyphs[i] + 1) * glyph.width) / atlasWidth;
        quad(x0, bottom, x0 + static_cast<float>(glyph.width), top, s0, s1);
    }
    modelView.pop_back();
    projection.pop_back();
    // The matrix stacks were popped above, and now the saved flags, colour and texture come back.
    state_ = kept;
}

void Gles2Device::readPixels(int x, int y, int width, int height, int channels, std::uint8_t* pixels) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Any channels value other than 4 gives three bytes per pixel.
    if (channels == 4) {
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // ES reads RGBA only.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // pixels must hold width * height * 3 bytes, and the alpha of each pixel is dropped.
    for (std::size_t i = 0, j = 0; j < rgba.size(); i += 3, j += 4) {
        pixels[i] = rgba[j];
        pixels[i + 1] = rgba[j + 1];
        pixels[i + 2] = rgba[j + 2];
    }
}

void Gles2Device::finish() {
    glFinish();
}

// Runs before every clear and draw, so GL's viewport, scissor and depth state always match state_
// at that moment.
void Gles2Device::applyFixedState() {
    glViewport(state_.viewport[0], state_.viewport[1], state_.viewport[2], state_.viewport[3]);
    glScissor(state_.scissor[0], state_.scissor[1], state_.scissor[2], state_.scissor[3]);
    setCapability(GL_SCISSOR_TEST, state_.scissorTest);
    setCapability(GL_DEPTH_TEST, state_.depthTest);
    glDepthFunc(state_.depthLessOrEqual ? GL_LEQUAL : GL_LESS);
    glDepthMask(state_.depthWrite ? GL_TRUE : GL_FALSE);
    // Drawing leaves the canvas's alpha at the clear's 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void Gles2Device::drawTriangles(unsigned buffer, const float* vertices, int first, int count) {
    // Nothing is drawn during a visibility test or for an empty range, and no GL call is made.
    if (testingVisibility_ || count <= 0)
        return;
    applyFixedState();
    setCapability(GL_CULL_FACE, state_.cullFace);
    // Back faces are always the ones culled.
    glCullFace(GL_BACK);
    setCapability(GL_BLEND, state_.blend);
    if (state_.blendSourceAlpha)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_ONE, GL_ZERO);
    glUseProgram(program_);
    const Matrix& modelView = stacks_[static_cast<std::size_t>(MatrixStack::ModelView)].back();
    glUniformMatrix4fv(uniforms_.modelView, 1, GL_FALSE, modelView.data());
    // The matrix is projection times model-view. It is transposed here and then uploaded with
    // transpose GL_FALSE, so the shader receives combined's rows as its columns.
    const Matrix combined =
        multiply(stacks_[static_cast<std::size_t>(MatrixStack::Projection)].back(), modelView);
    Matrix rows{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            rows[static_cast<std::size_t>(i * 4 + j)] = combined[static_cast<std::size_t>(j * 4 + i)];
    glUniformMatrix4fv(uniforms_.modelViewProjectionRows, 1, GL_FALSE, rows.data());
    // Normals use the inverse transpose of the model-view matrix's 3 x 3 part.
    glUniformMatrix3fv(uniforms_.normalMatrix, 1, GL_FALSE, normalMatrix(modelView).data());
    glUniform1i(uniforms_.lighting, state_.lighting ? 1 : 0);
    glUniform1i(uniforms_.normalize, state_.normalize ? 1 : 0);
    glUniform1i(uniforms_.twoSided, state_.twoSided ? 1 : 0);
    glUniform4fv(uniforms_.colour, 1, state_.colour.data());
    glUniform4fv(uniforms_.material, 1, state_.material.data());
    float positions[8 * 4];
    float diffuse[8 * 3];
    float attenuation[8 * 3];
    int lights = 0;
    // Only enabled lights are packed, in index order, so with lights 0 and 3 on, light 3 fills
    // shader slot 1.
    for (const Light& light : state_.lights) {
        if (!light.on)
            continue;
        std::memcpy(positions + lights * 4, light.position.data(), 4 * sizeof(float));
        std::memcpy(diffuse + lights * 3, light.diffuse.data(), 3 * sizeof(float));
        std::memcpy(attenuation + lights * 3, light.attenuation.data(), 3 * sizeof(float));
        ++lights;
    }
    glUniform1i(uniforms_.lightCount, lights);
    // With no light on, the light arrays are not uploaded.
    if (lights > 0) {
        glUniform4fv(uniforms_.lightPosition, lights, positions);
        glUniform3fv(uniforms_.lightDiffuse, lights, diffuse);
        glUniform3fv(uniforms_.lightAttenuation, lights, attenuation);
    }
    // A texture with no image draws as OpenGL 1.1 draws an incomplete one: as if texturing were off.
    const auto found = textures_.find(state_.texture);
    // A width above 0 means an image has been uploaded.
    const bool textured = state_.texture2D && found != textures_.end() && found->second.width > 0;
    glUniform1i(uniforms_.textured, textured ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    if (textured)
        glBindTexture(GL_TEXTURE_2D, found->second.name);
    glUniform1i(uniforms_.sampler, 0);
    glUniform1i(uniforms_.alphaTest, state_.alphaTest && state_.alphaGreater ? 1 : 0);
    glUniform1f(uniforms_.alphaReference, state_.alphaReference);

    // A recorded list draws from its own buffer starting at first. Immediate vertices are copied
    // into the shared stream buffer on every draw, always with first 0.
    if (buffer != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * kFloatsPerVertex * sizeof(float),
                     vertices, GL_STREAM_DRAW);
    }
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kNormalAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    // Offsets into the bound buffer, which ES takes in the pointer argument.
    const auto offset = [](std::uintptr_t floats) {
        return reinterpret_cast<const void*>(floats * sizeof(float));
    };
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride, offset(3));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride, offset(6));
    // first and count are counted in vertices, not floats.
    glDrawArrays(GL_TRIANGLES, first, count);
}

} // namespace ostrel
