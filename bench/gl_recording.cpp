// The link-time wrappers behind gl_recording.h: each forwards to the real entry point and, while a
// frame or a display list is being recorded, notes what the call did.
#include "bench/gl_recording.h"

#include <GL/glu.h>

#include <map>

extern "C" {
// The entry points under their __real_ names; each __wrap_ function below calls its matching one.
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glVertex2i(GLint x, GLint y);
void __real_glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __real_glColor3f(GLfloat r, GLfloat g, GLfloat b);
void __real_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __real_glColor4fv(const GLfloat* v);
void __real_glMaterialfv(GLenum face, GLenum pname, const GLfloat* v);
void __real_glEnable(GLenum cap);
void __real_glDisable(GLenum cap);
void __real_glBindTexture(GLenum target, GLuint name);
void __real_glTexParameteri(GLenum target, GLenum pname, GLint value);
void __real_glBlendFunc(GLenum source, GLenum destination);
void __real_glAlphaFunc(GLenum func, GLclampf ref);
void __real_glDepthMask(GLboolean flag);
void __real_glDepthFunc(GLenum func);
void __real_glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void __real_glCullFace(GLenum mode);
void __real_glLightModelf(GLenum pname, GLfloat value);
void __real_glLightf(GLenum light, GLenum pname, GLfloat value);
void __real_glLightfv(GLenum light, GLenum pname, const GLfloat* v);
void __real_glViewport(GLint x, GLint y, GLsizei w, GLsizei h);
void __real_glClear(GLbitfield mask);
void __real_glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y,
                                GLsizei width, GLsizei height);
void __real_glMatrixMode(GLenum mode);
void __real_glLoadIdentity();
void __real_glLoadMatrixf(const GLfloat* m);
void __real_glMultMatrixf(const GLfloat* m);
void __real_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void __real_glScalef(GLfloat x, GLfloat y, GLfloat z);
void __real_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f);
void __real_glPushMatrix();
void __real_glPopMatrix();
void __real_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void __real_gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
                      GLdouble ux, GLdouble uy, GLdouble uz);
void __real_glNewList(GLuint list, GLenum mode);
void __real_glEndList();
void __real_glCallList(GLuint list);
}

namespace ostrel::bench {

namespace {

// The attributes a vertex takes from the calls before it.
struct Current {
    // What the next vertex receives as colour, normal and texture coordinate; addVertex overwrites
    // the position for each vertex.
    RecordedVertex attributes;
    bool inPrimitive = false;
    GLenum primitive = GL_TRIANGLES;
    // Set by glBegin to where the open primitive's vertices start in the recording, so glEnd can
    // count them.
    std::size_t firstVertex = 0;
};

// A list's vertices take each attribute the list has not set yet from whatever is current where
// the list is called, and the list leaves current only what it set.
struct ListRecording {
    GlRecording recording;
    // The attributes current when the list ended; spliceList passes those the list set on to the
    // frame.
    Current final;
    // For colour, normal and texture coordinate: whether the list sets it, and how many of its
    // vertices came before it did.
    std::array<bool, 3> sets{};
    // For example, a list that emits two vertices and then calls glColor has sets[kColour] true
    // and verticesBefore[kColour] 2.
    std::array<std::size_t, 3> verticesBefore{};
};

// Indexes sets and verticesBefore.
enum Attribute : std::size_t { kColour, kNormal, kTexCoord };

struct Recorder {
    bool recordingFrame = false;
    GlRecording frame;
    Current frameCurrent;
    // Tracked only outside lists, so addMatrix knows which matrix to read back.
    GLenum matrixMode = GL_MODELVIEW;
    // Display lists are recorded whenever they are compiled, because the engine compiles them on
    // the first frame after preparation, long before the frame that is recorded.
    std::map<GLuint, ListRecording> lists;
    // Non-null between glNewList and glEndList; while set, every recording goes to that list
    // instead of the frame.
    ListRecording* compiling = nullptr;
};

Recorder& recorder() {
    // One recorder for the process, created on first use.
    static Recorder instance;
    return instance;
}

struct Target {
    GlRecording* recording = nullptr;
    Current* current = nullptr;
};

Target target() {
    Recorder& r = recorder();
    // A compiling list takes precedence over the frame. With neither, both pointers are null and
    // every wrapper only forwards its call.
    if (r.compiling != nullptr)
        return {&r.compiling->recording, &r.compiling->final};
    if (r.recordingFrame)
        return {&r.frame, &r.frameCurrent};
    return {};
}

// i holds up to eight integer arguments and f up to sixteen floats; unused slots stay zero.
void add(GlOp op, std::array<std::int32_t, 8> i = {}, std::array<float, 16> f = {}) {
    const Target t = target();
    if (t.recording != nullptr)
        t.recording->commands.push_back({op, i, f});
}

void addVertex(float x, float y, float z) {
    const Target t = target();
    if (t.recording == nullptr)
        return;
    // A copy of the current attributes with the new position, as OpenGL gives a vertex the current
    // colour, normal and texture coordinate.
    RecordedVertex vertex = t.current->attributes;
    vertex.position = {x, y, z};
    t.recording->vertices.push_back(vertex);
}

// Notes the first time a list being compiled sets the attribute.
void noteSet(Attribute attribute) {
    ListRecording* list = recorder().compiling;
    // Only the first set counts; later sets in the same list do not move verticesBefore.
    if (list == nullptr || list->sets[attribute])
        return;
    list->sets[attribute] = true;
    list->verticesBefore[attribute] = list->recording.vertices.size();
}

void setColour(float r, float g, float b, float a) {
    const Target t = target();
    if (t.current != nullptr)
        t.current->attributes.colour = {r, g, b, a};
    // Called even without a target, since a list's first colour must be noted either way.
    noteSet(kColour);
}

// The matrix the last call left, read back from OpenGL.
void addMatrix(const char* call) {
    Recorder& rec = recorder();
    // Inside a list the call is only stored, not applied, so there is no matrix to read back. It
    // is listed as unsupported instead.
    if (rec.compiling != nullptr) {
        rec.compiling->recording.unsupported.push_back(std::string(call) + " inside a display list");
        return;
    }
    if (!rec.recordingFrame)
        return;
    GLenum query = GL_MODELVIEW_MATRIX;
    // The query follows the mode last set outside lists; any mode other than projection or texture
    // reads the modelview matrix.
    if (rec.matrixMode == GL_PROJECTION)
        query = GL_PROJECTION_MATRIX;
    else if (rec.matrixMode == GL_TEXTURE)
        query = GL_TEXTURE_MATRIX;
    GlCommand command;
    command.op = GlOp::Matrix;
    command.i[0] = static_cast<std::int32_t>(rec.matrixMode);
    // Fills all sixteen floats of the command.
    glGetFloatv(query, command.f.data());
    rec.frame.commands.push_back(command);
}

void spliceList(GLuint name) {
    Recorder& rec = recorder();
    const auto found = rec.lists.find(name);
    if (found == rec.lists.end()) {
        // No list with this name was ever recorded, so there are no vertices or commands to splice
        // in.
        rec.frame.unsupported.push_back("call of a display list never compiled: " + std::to_string(name));
        return;
    }
    const ListRecording& entry = found->second;
    const GlRecording& list = entry.recording;
    // The list's Draw commands count from its own first vertex. Adding offset makes them index the
    // frame: a frame holding 120 vertices that calls a list whose Draw starts at 6 records a Draw
    // starting at 126.
    const auto offset = static_cast<std::int32_t>(rec.frame.vertices.size());
    rec.frame.vertices.insert(rec.frame.vertices.end(), list.vertices.begin(), list.vertices.end());
    RecordedVertex& current = rec.frameCurrent.attributes;
    // Vertices emitted before the list sets an attribute take the caller's current value, and a
    // list that never sets it gives that value to all its vertices. If the list sets it, the
    // frame's current value becomes the list's last one, as OpenGL leaves it. For example, with 3
    // vertices, then a colour, then 2 more: the first 3 take the caller's colour and the caller
    // ends with the list's.
    const auto inherit = [&](Attribute attribute, auto member) {
        const std::size_t count =
            entry.sets[attribute] ? entry.verticesBefore[attribute] : list.vertices.size();
        for (std::size_t i = 0; i < count; ++i)
            rec.frame.vertices[static_cast<std::size_t>(offset) + i].*member = current.*member;
        if (entry.sets[attribute])
            current.*member = entry.final.attributes.*member;
    };
    inherit(kColour, &RecordedVertex::colour);
    inherit(kNormal, &RecordedVertex::normal);
    inherit(kTexCoord, &RecordedVertex::texCoord);
    // Each command is copied before its index is shifted, so the stored list keeps its own indices
    // for later calls.
    for (GlCommand command : list.commands) {
        if (command.op == GlOp::Draw)
            command.i[1] += offset;
        rec.frame.commands.push_back(command);
    }
    rec.frame.unsupported.insert(rec.frame.unsupported.end(), list.unsupported.begin(),
                                 list.unsupported.end());
}

std::int32_t n(GLenum value) {
    return static_cast<std::int32_t>(value);
}

} // namespace

// Resets the frame and reads back the matrix mode and current colour, so the first vertices and
// matrices match state set before recording began. Normal and texture coordinate start as
// RecordedVertex's defaults, not from OpenGL. Recorded lists are kept from earlier frames.
void startRecording() {
    Recorder& rec = recorder();
    rec.frame = {};
    rec.frameCurrent = {};
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    rec.matrixMode = static_cast<GLenum>(mode);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    rec.frameCurrent.attributes.colour = {colour[0], colour[1], colour[2], colour[3]};
    rec.recordingFrame = true;
}

GlRecording stopRecording() {
    Recorder& rec = recorder();
    rec.recordingFrame = false;
    // The open primitive's vertices are in the recording, but no Draw covers them.
    if (rec.frameCurrent.inPrimitive)
        rec.frame.unsupported.push_back("a primitive still open at the end of the frame");
    return std::move(rec.frame);
}

} // namespace ostrel::bench

using namespace ostrel::bench;

extern "C" {

void __wrap_glBegin(GLenum mode) {
    const Target t = target();
    // target sets both pointers or neither, so t.recording is valid here.
    if (t.current != nullptr) {
        t.current->inPrimitive = true;
        t.current->primitive = mode;
        t.current->firstVertex = t.recording->vertices.size();
    }
    __real_glBegin(mode);
}

void __wrap_glEnd() {
    const Target t = target();
    if (t.current != nullptr && t.current->inPrimitive) {
        t.current->inPrimitive = false;
        const std::size_t count = t.recording->vertices.size() - t.current->firstVertex;
        // A primitive with no vertices adds no Draw. The integers hold the mode, the first vertex
        // and the count.
        if (count != 0)
            add(GlOp::Draw, {n(t.current->primitive), static_cast<std::int32_t>(t.current->firstVertex),
                             static_cast<std::int32_t>(count)});
    }
    __real_glEnd();
}

void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    addVertex(x, y, z);
    __real_glVertex3f(x, y, z);
}

void __wrap_glVertex2i(GLint x, GLint y) {
    addVertex(static_cast<float>(x), static_cast<float>(y), 0.0f);
    __real_glVertex2i(x, y);
}

void __wrap_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    const Target t = target();
    if (t.current != nullptr)
        t.current->attributes.normal = {x, y, z};
    noteSet(kNormal);
    __real_glNormal3f(x, y, z);
}

void __wrap_glTexCoord2f(GLfloat s, GLfloat u) {
    const Target t = target();
    if (t.current != nullptr)
        t.current->attributes.texCoord = {s, u};
    noteSet(kTexCoord);
    __real_glTexCoord2f(s, u);
}

void __wrap_glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    setColour(r, g, b, 1.0f);
    __real_glColor3f(r, g, b);
}

void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    setColour(r, g, b, a);
    __real_glColor4f(r, g, b, a);
}

void __wrap_glColor4fv(const GLfloat* v) {
    setColour(v[0], v[1], v[2], v[3]);
    __real_glColor4fv(v);
}

void __wrap_glMaterialfv(GLenum face, GLenum pname, const GLfloat* v) {
    // Every parameter the engine sets takes four values (the shininess it never sets takes one).
    if (target().recording != nullptr)
        add(GlOp::Material, {n(face), n(pname)}, {v[0], v[1], v[2], v[3]});
    __real_glMaterialfv(face, pname, v);
}

void __wrap_glEnable(GLenum cap) {
    add(GlOp::Enable, {n(cap)});
    __real_glEnable(cap);
}

void __wrap_glDisable(GLenum cap) {
    add(GlOp::Disable, {n(cap)});
    __real_glDisable(cap);
}

void __wrap_glBindTexture(GLenum textureTarget, GLuint name) {
    add(GlOp::BindTexture, {n(textureTarget), static_cast<std::int32_t>(name)});
    __real_glBindTexture(textureTarget, name);
}

void __wrap_glTexParameteri(GLenum textureTarget, GLenum pname, GLint value) {
    add(GlOp::TexParameter, {n(textureTarget), n(pname), value});
    __real_glTexParameteri(textureTarget, pname, value);
}

void __wrap_glBlendFunc(GLenum source, GLenum destination) {
    add(GlOp::BlendFunc, {n(source), n(destination)});
    __real_glBlendFunc(source, destination);
}

void __wrap_glAlphaFunc(GLenum func, GLclampf ref) {
    add(GlOp::AlphaFunc, {n(func)}, {ref});
    __real_glAlphaFunc(func, ref);
}

void __wrap_glDepthMask(GLboolean flag) {
    // GLboolean fills an integer slot as it is.
    add(GlOp::DepthMask, {flag});
    __real_glDepthMask(flag);
}

void __wrap_glDepthFunc(GLenum func) {
    add(GlOp::DepthFunc, {n(func)});
    __real_glDepthFunc(func);
}

void __wrap_glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    add(GlOp::ColorMask, {r, g, b, a});
    __real_glColorMask(r, g, b, a);
}

void __wrap_glCullFace(GLenum mode) {
    add(GlOp::CullFace, {n(mode)});
    __real_glCullFace(mode);
}

void __wrap_glLightModelf(GLenum pname, GLfloat value) {
    add(GlOp::LightModel, {n(pname)}, {value});
    __real_glLightModelf(pname, value);
}

void __wrap_glLightf(GLenum light, GLenum pname, GLfloat value) {
    // The third integer is the value count, 1 here, matching what glLightfv records for
    // single-valued parameters.
    add(GlOp::Light, {n(light), n(pname), 1}, {value});
    __real_glLightf(light, pname, value);
}

void __wrap_glLightfv(GLenum light, GLenum pname, const GLfloat* v) {
    // Spot exponent, spot cutoff and the three attenuations take one value and spot direction
    // takes three; anything else takes four. Only that many are read from v, so GL_SPOT_DIRECTION
    // leaves values[3] to values[15] zero.
    const bool single = pname == GL_SPOT_EXPONENT || pname == GL_SPOT_CUTOFF ||
                        pname == GL_CONSTANT_ATTENUATION || pname == GL_LINEAR_ATTENUATION ||
                        pname == GL_QUADRATIC_ATTENUATION;
    const int count = single ? 1 : pname == GL_SPOT_DIRECTION ? 3 : 4;
    std::array<float, 16> values{};
    for (int k = 0; k < count; ++k)
        values[static_cast<std::size_t>(k)] = v[k];
    if (target().recording != nullptr)
        add(GlOp::Light, {n(light), n(pname), count}, values);
    __real_glLightfv(light, pname, v);
}

void __wrap_glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    add(GlOp::Viewport, {x, y, w, h});
    __real_glViewport(x, y, w, h);
}

void __wrap_glClear(GLbitfield mask) {
    add(GlOp::Clear, {static_cast<std::int32_t>(mask)});
    __real_glClear(mask);
}

void __wrap_glCopyTexSubImage2D(GLenum textureTarget, GLint level, GLint xoffset, GLint yoffset, GLint x,
                                GLint y, GLsizei width, GLsizei height) {
    add(GlOp::CopyTexSubImage, {n(textureTarget), level, xoffset, yoffset, x, y, width, height});
    __real_glCopyTexSubImage2D(textureTarget, level, xoffset, yoffset, x, y, width, height);
}

void __wrap_glMatrixMode(GLenum mode) {
    // The real call comes first. The mode is tracked only outside lists, where it takes effect at
    // once.
    __real_glMatrixMode(mode);
    Recorder& rec = recorder();
    if (rec.compiling == nullptr)
        rec.matrixMode = mode;
}

void __wrap_glLoadIdentity() {
    // Each matrix call runs first and is then recorded as the matrix it left.
    __real_glLoadIdentity();
    addMatrix("glLoadIdentity");
}

void __wrap_glLoadMatrixf(const GLfloat* m) {
    __real_glLoadMatrixf(m);
    addMatrix("glLoadMatrixf");
}

void __wrap_glMultMatrixf(const GLfloat* m) {
    __real_glMultMatrixf(m);
    addMatrix("glMultMatrixf");
}

void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    __real_glTranslatef(x, y, z);
    addMatrix("glTranslatef");
}

void __wrap_glScalef(GLfloat x, GLfloat y, GLfloat z) {
    __real_glScalef(x, y, z);
    addMatrix("glScalef");
}

void __wrap_glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble zNear, GLdouble zFar) {
    __real_glOrtho(l, r, b, t, zNear, zFar);
    addMatrix("glOrtho");
}

void __wrap_glPushMatrix() {
    // A push leaves the matrix unchanged, so nothing is recorded; glPopMatrix records the matrix
    // it brings back.
    __real_glPushMatrix();
}

void __wrap_glPopMatrix() {
    __real_glPopMatrix();
    addMatrix("glPopMatrix");
}

void __wrap_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    __real_gluPerspective(fovy, aspect, zNear, zFar);
    addMatrix("gluPerspective");
}

void __wrap_gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz,
                      GLdouble ux, GLdouble uy, GLdouble uz) {
    __real_gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
    addMatrix("gluLookAt");
}

void __wrap_glNewList(GLuint list, GLenum mode) {
    Recorder& rec = recorder();
    ListRecording& entry = rec.lists[list];
    // Compiling a name again replaces its earlier recording.
    entry = {};
    // Under compile-and-execute the list's drawing would also happen at once, and that is not
    // recorded in the frame, so it is flagged.
    if (mode != GL_COMPILE)
        entry.recording.unsupported.push_back("a display list compiled and executed at once");
    // Points into the map, whose elements keep their addresses when other lists are added.
    rec.compiling = &entry;
    __real_glNewList(list, mode);
}

void __wrap_glEndList() {
    // Cleared before the real call, so later calls record to the frame again if one is being
    // recorded.
    recorder().compiling = nullptr;
    __real_glEndList();
}

void __wrap_glCallList(GLuint list) {
    Recorder& rec = recorder();
    // Nested calls are not expanded inside a list, so they are flagged. In a frame, the list's
    // recording is spliced in before the real call runs.
    if (rec.compiling != nullptr)
        rec.compiling->recording.unsupported.push_back("a display list calling another");
    else if (rec.recordingFrame)
        spliceList(list);
    __real_glCallList(list);
}

} // extern "C"
