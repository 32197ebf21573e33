// What one frame sent to OpenGL, as the replay benchmark sees it: every state change, matrix and
// vertex of the frame in order, display lists expanded where they were called.
//
// How it is caught: the benchmark is linked with `-Wl,--wrap=` for each OpenGL and GLU entry point
// the engine's frame uses (bench/CMakeLists.txt lists them), so the engine's own code runs
// unchanged and every call it makes passes through gl_recording.cpp on its way to the real
// libGL. Recording at the engine's draw functions instead would miss what actors draw and would
// trust the very code being measured to report what it sends; at the link boundary nothing is
// missed and the engine carries no hooks. Matrices are recorded as the values they end up with
// (read back after each change), so the replay needs no knowledge of how the engine built them.
// Outside a recording each wrapper only forwards its call; both sides of the comparison pay that.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::bench {

enum class GlOp : std::uint8_t {
    Enable,          // i0 capability
    Disable,         // i0 capability
    BlendFunc,       // i0 source, i1 destination
    AlphaFunc,       // i0 function, f0 reference
    DepthMask,       // i0 flag
    DepthFunc,       // i0 function
    ColorMask,       // i0..i3
    CullFace,        // i0 mode
    LightModel,      // i0 parameter, f0 value
    Light,           // i0 light, i1 parameter, f0..f3 values, i2 how many
    Material,        // i0 face, i1 parameter, f0..f3 values
    BindTexture,     // i0 target, i1 name
    TexParameter,    // i0 target, i1 parameter, i2 value
    Viewport,        // i0..i3
    Clear,           // i0 mask
    CopyTexSubImage, // i0..i7
    Matrix,          // i0 mode (GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE), f0..f15 the whole matrix
    Draw,            // i0 primitive, i1 first vertex, i2 vertex count (i3 set: colours per vertex)
    Colour,          // f0..f3; made only by the replay, which sets the current colour before a draw
};

struct GlCommand {
    GlOp op = GlOp::Enable;
    std::array<std::int32_t, 8> i{};
    std::array<float, 16> f{};
};

// One vertex with the attributes current when it was sent.
struct RecordedVertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
    std::array<float, 2> texCoord{};
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
};

struct GlRecording {
    std::vector<GlCommand> commands;
    std::vector<RecordedVertex> vertices;
    // Calls the recorder cannot represent (a matrix change inside a display list, a primitive left
    // open); a recording with any is not a faithful copy of the frame.
    std::vector<std::string> unsupported;
};

// Starts catching the calls of the current thread's context; the previous recording is dropped.
void startRecording();
// Stops and hands over what was caught since startRecording.
GlRecording stopRecording();

} // namespace ostrel::bench
