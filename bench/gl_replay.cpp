/*
 * Turns a recorded frame into a shorter list of steps and sends them to OpenGL. The constructor
 * passes each recorded command through Builder. Builder drops state changes that repeat what is
 * already set and holds matrix loads back until a draw or a positional light needs them. It also
 * gives a draw whose vertices share one colour a Colour step, and merges adjacent draws over
 * consecutive vertices. play walks the steps with the recorded vertices bound as interleaved
 * client arrays; playList compiles that same walk once into a display list and calls it.
 */
#include "bench/gl_replay.h"

#include <algorithm>
#include <map>

namespace ostrel::bench {

namespace {

// Unused slots of i and f are compared too, so two commands count as the same only if those slots
// match as well.
bool same(const GlCommand& a, const GlCommand& b) {
    return a.op == b.op && a.i == b.i && a.f == b.f;
}

// Which piece of OpenGL state a command sets; commands with the same key replace each other.
// Returns false for commands that act rather than set (clears, copies) and for light positions
// and directions, which OpenGL transforms by the model-view current at the call.
bool stateKey(const GlCommand& c, GLuint boundTexture, std::array<std::int32_t, 4>& key) {
    // Enable and Disable of one capability share a key, so Disable(GL_BLEND) replaces
    // Enable(GL_BLEND); single-setting ops such as BlendFunc are keyed by the op alone.
    switch (c.op) {
    case GlOp::Enable:
    case GlOp::Disable:
        key = {0, c.i[0]};
        return true;
    case GlOp::BlendFunc:
    case GlOp::AlphaFunc:
    case GlOp::DepthMask:
    case GlOp::DepthFunc:
    case GlOp::ColorMask:
    case GlOp::CullFace:
    case GlOp::Viewport:
    case GlOp::Colour:
        key = {1, static_cast<std::int32_t>(c.op)};
        return true;
    case GlOp::LightModel:
        key = {2, c.i[0]};
        return true;
    case GlOp::Light:
        key = {3, c.i[0], c.i[1]};
        // The key is still filled in, but returning false means a position or spot direction is
        // never dropped as a repeat: equal values under another model-view land elsewhere in eye
        // space.
        return c.i[1] != GL_POSITION && c.i[1] != GL_SPOT_DIRECTION;
    case GlOp::Material:
        key = {4, c.i[0], c.i[1]};
        return true;
    case GlOp::BindTexture:
        key = {5, c.i[0]};
        return true;
    case GlOp::TexParameter:
        key = {6, static_cast<std::int32_t>(boundTexture), c.i[0], c.i[1]};
        return true;
    default:
        return false;
    }
}

std::size_t matrixIndex(std::int32_t mode) {
    // Any mode other than projection or texture maps to slot 0, the model-view.
    return mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0;
}

constexpr std::array<GLenum, 3> kMatrixModes{GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};

// Emits steps in recording order while tracking what the emitted steps have set (set_), the bound
// texture, and, per matrix mode, the last recorded value (wanted_) and the last emitted one
// (emitted_).
class Builder {
  public:
    std::vector<GlCommand> steps;

    void add(const GlCommand& c, const std::vector<RecordedVertex>& vertices) {
        switch (c.op) {
        case GlOp::Matrix:
            // Matrices are never emitted here; only the latest value per mode is kept, so a run of
            // changes with no draw between costs one load.
            wanted_[matrixIndex(c.i[0])] = c;
            haveWanted_[matrixIndex(c.i[0])] = true;
            return;
        case GlOp::Draw:
            addDraw(c, vertices);
            return;
        case GlOp::Light:
            // The position is transformed by the model-view at the call, so the recorded
            // model-view is loaded first to give the light its recorded eye-space place.
            if (c.i[1] == GL_POSITION || c.i[1] == GL_SPOT_DIRECTION)
                flushMatrix(0);
            break;
        default:
            break;
        }
        std::array<std::int32_t, 4> key{};
        if (stateKey(c, boundTexture_, key)) {
            const auto found = set_.find(key);
            // A state command equal to the last one emitted for its key is dropped:
            // Enable(GL_TEXTURE_2D) twice emits once, while Enable, Disable, Enable emits all
            // three.
            if (found != set_.end() && same(found->second, c))
                return;
            set_[key] = c;
        }
        // Later TexParameter keys include this name, so the same parameter set on two textures is
        // tracked separately.
        if (c.op == GlOp::BindTexture)
            boundTexture_ = static_cast<GLuint>(c.i[1]);
        steps.push_back(c);
    }

  private:
    void flushMatrix(std::size_t index) {
        // Nothing is emitted before a matrix of that mode was recorded, nor when the last emitted
        // load already holds these values.
        if (!haveWanted_[index] || (haveEmitted_[index] && same(emitted_[index], wanted_[index])))
            return;
        steps.push_back(wanted_[index]);
        emitted_[index] = wanted_[index];
        haveEmitted_[index] = true;
    }

    void addDraw(GlCommand draw, const std::vector<RecordedVertex>& vertices) {
        // Every draw sees all three recorded matrices.
        for (std::size_t m = 0; m < kMatrixModes.size(); ++m)
            flushMatrix(m);
        const auto first = vertices.begin() + draw.i[1];
        const auto last = first + draw.i[2];
        // With one colour for all vertices, the draw uses the current colour instead of a colour
        // array; that Colour goes through add, so it is dropped when it matches the colour already
        // set.
        const bool oneColour =
            std::all_of(first, last, [&](const RecordedVertex& v) { return v.colour == first->colour; });
        if (oneColour) {
            GlCommand colour;
            colour.op = GlOp::Colour;
            std::copy(first->colour.begin(), first->colour.end(), colour.f.begin());
            add(colour, vertices);
        } else {
            draw.i[3] = 1;
            // After a draw with the colour array the current colour cannot be relied on, so the
            // remembered Colour is forgotten and the next single-colour draw sets it again.
            set_.erase({1, static_cast<std::int32_t>(GlOp::Colour)});
        }
        // Joined to the draw before when nothing came between and the primitive allows it.
        if (!steps.empty()) {
            GlCommand& previous = steps.back();
            // Only list primitives join; strips or fans would connect across the seam.
            const bool joinable = draw.i[0] == GL_TRIANGLES || draw.i[0] == GL_QUADS ||
                                  draw.i[0] == GL_POINTS || draw.i[0] == GL_LINES;
            // Example: previous Draw(GL_TRIANGLES, 0, 6) followed by (GL_TRIANGLES, 6, 3) with the
            // same colour flag becomes one draw of 9; a Colour or matrix step between them stops
            // the join.
            if (previous.op == GlOp::Draw && joinable && previous.i[0] == draw.i[0] &&
                previous.i[3] == draw.i[3] && previous.i[1] + previous.i[2] == draw.i[1]) {
                previous.i[2] += draw.i[2];
                return;
            }
        }
        steps.push_back(draw);
    }

    std::map<std::array<std::int32_t, 4>, GlCommand> set_;
    GLuint boundTexture_ = 0;
    std::array<GlCommand, 3> wanted_{};
    std::array<GlCommand, 3> emitted_{};
    std::array<bool, 3> haveWanted_{};
    std::array<bool, 3> haveEmitted_{};
};

} // namespace

// The vertices are kept because play points the client arrays into vertices_, and the steps' first
// and count index it.
GlReplay::GlReplay(const GlRecording& recording) : vertices_(recording.vertices) {
    Builder builder;
    for (const GlCommand& c : recording.commands)
        builder.add(c, recording.vertices);
    steps_ = std::move(builder.steps);
}

GlReplay::~GlReplay() {
    if (list_ != 0)
        glDeleteLists(list_, 1);
}

void GlReplay::playList() {
    if (list_ == 0) {
        // GL_COMPILE only records, so even the first frame comes from the glCallList below.
        list_ = glGenLists(1);
        glNewList(list_, GL_COMPILE);
        // Client arrays are read while the list is compiled; their switches stay outside it.
        play();
        glEndList();
    }
    glCallList(list_);
}

std::size_t GlReplay::draws() const {
    // Counts draws after merging, so joined draws count once.
    return static_cast<std::size_t>(
        std::count_if(steps_.begin(), steps_.end(), [](const GlCommand& c) { return c.op == GlOp::Draw; }));
}

void GlReplay::play() const {
    // Interleaved arrays: each pointer starts at its member of the first vertex and advances one
    // whole RecordedVertex per vertex.
    constexpr GLsizei stride = sizeof(RecordedVertex);
    const RecordedVertex* base = vertices_.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (base != nullptr) {
        glVertexPointer(3, GL_FLOAT, stride, base->position.data());
        glNormalPointer(GL_FLOAT, stride, base->normal.data());
        glTexCoordPointer(2, GL_FLOAT, stride, base->texCoord.data());
        // The colour pointer is set here, but its array is switched on only around draws that need
        // it.
        glColorPointer(4, GL_FLOAT, stride, base->colour.data());
    }
    // No matrix mode has the value 0, so the first Matrix step always sets the mode; later ones
    // set it only when it changes.
    GLenum matrixMode = 0;
    for (const GlCommand& c : steps_) {
        const auto& i = c.i;
        const auto u = [&](std::size_t k) { return static_cast<GLenum>(i[k]); };
        switch (c.op) {
        case GlOp::Enable:
            glEnable(u(0));
            break;
        case GlOp::Disable:
            glDisable(u(0));
            break;
        case GlOp::BlendFunc:
            glBlendFunc(u(0), u(1));
            break;
        case GlOp::AlphaFunc:
            glAlphaFunc(u(0), c.f[0]);
            break;
        case GlOp::DepthMask:
            glDepthMask(static_cast<GLboolean>(i[0]));
            break;
        case GlOp::DepthFunc:
            glDepthFunc(u(0));
            break;
        case GlOp::ColorMask:
            glColorMask(static_cast<GLboolean>(i[0]), static_cast<GLboolean>(i[1]),
                        static_cast<GLboolean>(i[2]), static_cast<GLboolean>(i[3]));
            break;
        case GlOp::CullFace:
            glCullFace(u(0));
            break;
        case GlOp::LightModel:
            glLightModelf(u(0), c.f[0]);
            break;
        case GlOp::Light:
            // Only as many floats as the parameter takes are read from f.
            glLightfv(u(0), u(1), c.f.data());
            break;
        case GlOp::Material:
            glMaterialfv(u(0), u(1), c.f.data());
            break;
        case GlOp::BindTexture:
            glBindTexture(u(0), u(1));
            break;
        case GlOp::TexParameter:
            glTexParameteri(u(0), u(1), i[2]);
            break;
        case GlOp::Viewport:
            glViewport(i[0], i[1], i[2], i[3]);
            break;
        case GlOp::Clear:
            glClear(u(0));
            break;
        case GlOp::CopyTexSubImage:
            glCopyTexSubImage2D(u(0), i[1], i[2], i[3], i[4], i[5], i[6], i[7]);
            break;
        case GlOp::Matrix:
            if (matrixMode != u(0)) {
                glMatrixMode(u(0));
                matrixMode = u(0);
            }
            glLoadMatrixf(c.f.data());
            break;
        case GlOp::Colour:
            glColor4fv(c.f.data());
            break;
        case GlOp::Draw:
            if (i[3] != 0)
                glEnableClientState(GL_COLOR_ARRAY);
            glDrawArrays(u(0), i[1], i[2]);
            if (i[3] != 0)
                glDisableClientState(GL_COLOR_ARRAY);
            break;
        }
    }
    // The colour array is already off again after each draw that enabled it.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

} // namespace ostrel::bench
