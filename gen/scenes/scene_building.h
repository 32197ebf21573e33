// The vocabulary generated scenes are written in: keys at scene frames, item motions as channel
// tables, and the file they end up in. The scenes run at 30 frames per second, the demo clock's
// rate, so one scene frame is one clock unit.
#pragma once

#include "anim/vector3.h"
#include "lightwave/lws_writer.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace ostrel::gen {

using lws::ItemType;
using lws::Key;
using lws::SpanType;

constexpr float kSceneRate = 30.0f;
constexpr float kPi = 3.14159265f;

// One key of a channel at a scene frame.
Key key(float frame, float value, SpanType span = SpanType::TCB);
// A TCB key with tension, continuity and bias.
Key tcb(float frame, float value, float tension, float continuity = 0.0f, float bias = 0.0f);
// A Hermite key with its incoming and outgoing tangents.
Key hermite(float frame, float value, float inTangent, float outTangent);

// A stepped key: the channel jumps to `value` at `frame` and holds it until the next key.
Key step(float frame, float value);
// Stepped keys that hold `active` for `hold` frames from each of `frames`, `rest` in between: the
// triggers of sprites and sound effects.
std::vector<Key> triggers(const std::vector<float>& frames, float rest, float active, float hold);
// Linear keys through (frame, value) pairs: fades and volumes that must not overshoot.
std::vector<Key> ramp(std::initializer_list<std::pair<float, float>> points);

// Position x, y, z, heading, pitch, bank (radians), scale x, y, z; cameras use the first six and
// lights the first three. Every channel holds at least one key.
struct Motion {
    std::array<std::vector<Key>, 9> channels;
    std::array<std::optional<lws::Oscillator>, 9> oscillators;

    Motion& position(const Vector3& p);
    Motion& rotation(const Vector3& headingPitchBank);
    Motion& scale(float s);
    Motion& set(int channel, std::vector<Key> keys);
    Motion& oscillate(int channel, const lws::Oscillator& oscillator);
};

enum Channel { kX = 0, kY, kZ, kHeading, kPitch, kBank, kScaleX, kScaleY, kScaleZ };

// A still item: every channel one key.
Motion placed(const Vector3& position, const Vector3& rotation = {}, float scale = 1.0f);

// Points on a circle in the x-z plane, as keys a full turn apart: an orbit of radius r around
// centre, starting at angle a0 (radians) and turning `turns` times between two frames.
void orbit(Motion& motion, const Vector3& centre, float radius, float a0, float turns, float firstFrame,
           float lastFrame, int keysPerTurn = 8);

void writeObjectMotion(LwsWriter& scene, const Motion& motion);
void writeLightMotion(LwsWriter& scene, const Motion& motion);
void writeCameraMotion(LwsWriter& scene, const Motion& motion);

// A scene being written, counting its items so that parents and targets can name them.
class SceneBuilder {
  public:
    explicit SceneBuilder(int lastFrame);

    // Each adds an item and returns its number among items of its sort.
    std::uint32_t object(std::string_view file); // layer 1 of Objects/file
    std::uint32_t null(std::string_view name);   // counts among the objects
    // An actor's null: its keyword and parameters, then its motion.
    std::uint32_t actor(std::string_view line, const Motion& motion);
    std::uint32_t light(std::string_view name, int type, const Vector3& colour, float intensity);
    std::uint32_t camera(std::string_view name);

    LwsWriter& lines() { return writer_; }
    const LwsWriter& lines() const { return writer_; }

  private:
    LwsWriter writer_;
    std::uint32_t objects_ = 0;
    std::uint32_t lights_ = 0;
    std::uint32_t cameras_ = 0;
};

// Writes the scene into folder/name; false after printing why.
bool saveScene(const std::filesystem::path& folder, std::string_view name, const SceneBuilder& scene);

// ShadowOptions value that makes an object ignore the lights.
constexpr int kUnlit = 4;
// Light types the engine knows.
constexpr int kPointLight = 1;
constexpr int kDirectionalLight = 2;

} // namespace ostrel::gen
