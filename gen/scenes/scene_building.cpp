/*
 * Builds scene keys and item motions and writes them through an LwsWriter. The key helpers turn
 * scene frames into seconds at kSceneRate. Motion fills its nine channel tables through chained
 * setters, and writeMotion emits them in channel order, giving each empty channel a default key.
 * SceneBuilder writes the scene header when it is built. Each item call then writes a blank line
 * and the item, counting objects (nulls included), lights and cameras separately. saveScene stores
 * the text gathered so far.
 */
#include "gen/scenes/scene_building.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace ostrel::gen {

// The frame becomes seconds by dividing by kSceneRate: frame 45 is stored as 1.5 seconds.
Key key(float frame, float value, SpanType span) {
    Key k;
    k.value = value;
    k.seconds = frame / kSceneRate;
    k.span = static_cast<std::int32_t>(span);
    return k;
}

Key tcb(float frame, float value, float tension, float continuity, float bias) {
    Key k = key(frame, value, SpanType::TCB);
    k.tension = tension;
    k.continuity = continuity;
    k.bias = bias;
    return k;
}

Key hermite(float frame, float value, float inTangent, float outTangent) {
    Key k = key(frame, value, SpanType::Hermite);
    k.inTangent = inTangent;
    k.outTangent = outTangent;
    return k;
}

Key step(float frame, float value) {
    return key(frame, value, SpanType::Stepped);
}

// The opening key holds rest from frame 0. Each trigger frame adds an active key and a rest key
// `hold` frames later, so frames {10, 40} with hold 5 give keys at 0, 10, 15, 40 and 45.
std::vector<Key> triggers(const std::vector<float>& frames, float rest, float active, float hold) {
    std::vector<Key> keys{step(0, rest)};
    for (float frame : frames) {
        keys.push_back(step(frame, active));
        keys.push_back(step(frame + hold, rest));
    }
    return keys;
}

std::vector<Key> ramp(std::initializer_list<std::pair<float, float>> points) {
    std::vector<Key> keys;
    for (const auto& [frame, value] : points)
        keys.push_back(key(frame, value, SpanType::Linear));
    return keys;
}

// Each setter replaces the whole key list of its channels with a single key at frame 0, so earlier
// keys of those channels are lost.
Motion& Motion::position(const Vector3& p) {
    channels[kX] = {key(0, p.x)};
    channels[kY] = {key(0, p.y)};
    channels[kZ] = {key(0, p.z)};
    return *this;
}

Motion& Motion::rotation(const Vector3& r) {
    channels[kHeading] = {key(0, r.x)};
    channels[kPitch] = {key(0, r.y)};
    channels[kBank] = {key(0, r.z)};
    return *this;
}

Motion& Motion::scale(float s) {
    channels[kScaleX] = {key(0, s)};
    channels[kScaleY] = {key(0, s)};
    channels[kScaleZ] = {key(0, s)};
    return *this;
}

// `channel` indexes the nine-entry arrays and must be 0..8, as in Channel.
Motion& Motion::set(int channel, std::vector<Key> keys) {
    channels[static_cast<std::size_t>(channel)] = std::move(keys);
    return *this;
}

Motion& Motion::oscillate(int channel, const lws::Oscillator& oscillator) {
    oscillators[static_cast<std::size_t>(channel)] = oscillator;
    return *this;
}

Motion placed(const Vector3& position, const Vector3& rotation, float scale) {
    Motion motion;
    motion.position(position).rotation(rotation).scale(scale);
    return motion;
}

void orbit(Motion& motion, const Vector3& centre, float radius, float a0, float turns, float firstFrame,
           float lastFrame, int keysPerTurn) {
    // There are ceil(|turns| * keysPerTurn) + 1 keys, at least 2: 1.5 turns at 8 per turn gives 13
    // keys, evenly spaced from firstFrame to lastFrame.
    const int count =
        std::max(2, static_cast<int>(std::ceil(std::fabs(turns) * static_cast<float>(keysPerTurn))) + 1);
    std::vector<Key> xs, zs, ys;
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(count - 1);
        const float frame = firstFrame + f * (lastFrame - firstFrame);
        // At angle 0 the point sits at (centre.x, centre.z - radius), and x follows the sine as
        // the angle grows. Y stays at centre.y on every key.
        const double angle = a0 + f * turns * 2.0 * kPi;
        xs.push_back(key(frame, centre.x + radius * static_cast<float>(std::sin(angle))));
        zs.push_back(key(frame, centre.z - radius * static_cast<float>(std::cos(angle))));
        ys.push_back(key(frame, centre.y));
    }
    motion.set(kX, xs).set(kY, ys).set(kZ, zs);
}

namespace {

void writeMotion(LwsWriter& scene, std::string_view header, int channels, const Motion& motion) {
    scene.motionHeader(header, channels);
    for (int c = 0; c < channels; ++c) {
        const auto index = static_cast<std::size_t>(c);
        std::vector<Key> keys = motion.channels[index];
        // An empty channel gets one key at frame 0, valued 1 for the scale channels and 0 for the
        // rest, so every written channel has a key.
        if (keys.empty())
            keys = {key(0, c >= kScaleX ? 1.0f : 0.0f)};
        if (motion.oscillators[index])
            scene.channel(c, keys, *motion.oscillators[index]);
        else
            scene.channel(c, keys);
    }
}

} // namespace

void writeObjectMotion(LwsWriter& scene, const Motion& motion) {
    writeMotion(scene, "ObjectMotion", 9, motion);
}

void writeLightMotion(LwsWriter& scene, const Motion& motion) {
    writeMotion(scene, "LightMotion", 9, motion);
}

// Only the first six channels are written for cameras, so any scale keys of a camera motion are
// dropped.
void writeCameraMotion(LwsWriter& scene, const Motion& motion) {
    writeMotion(scene, "CameraMotion", 6, motion);
}

SceneBuilder::SceneBuilder(int lastFrame) {
    // The header is written in this order: a blank line, the preview range, the frame rate, then
    // white ambient light at 0.25.
    writer_.line("");
    writer_.previewRange(0, lastFrame);
    writer_.framesPerSecond(static_cast<std::int32_t>(kSceneRate));
    writer_.ambient({1.0f, 1.0f, 1.0f}, 0.25f);
}

std::uint32_t SceneBuilder::object(std::string_view file) {
    writer_.line("");
    writer_.objectLayer(1, "Objects/" + std::string(file));
    // The number is taken before the increment, so the first item is 0. Nulls share this counter
    // with objects.
    return objects_++;
}

std::uint32_t SceneBuilder::null(std::string_view name) {
    writer_.line("");
    writer_.nullObject(name);
    return objects_++;
}

std::uint32_t SceneBuilder::actor(std::string_view line, const Motion& motion) {
    const std::uint32_t number = null(line);
    // The motion is written straight after its null, so it belongs to that null.
    writeObjectMotion(writer_, motion);
    return number;
}

std::uint32_t SceneBuilder::light(std::string_view name, int type, const Vector3& colour, float intensity) {
    writer_.line("");
    writer_.light(name, type, colour, intensity);
    return lights_++;
}

std::uint32_t SceneBuilder::camera(std::string_view name) {
    writer_.line("");
    writer_.camera(name);
    return cameras_++;
}

bool saveScene(const std::filesystem::path& folder, std::string_view name, const SceneBuilder& scene) {
    const std::filesystem::path path = folder / name;
    const std::string& text = scene.lines().text();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // The stream state is checked only after close, so a failed open, write or close all end in
    // this one message.
    if (!out) {
        std::fprintf(stderr, "ostrel-gen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace ostrel::gen
