// Builds LightWave scene files (LWS text, version 3, CR LF lines) in memory: for tests and for the
// generators of the show's scenes. Each call writes the lines of one item, option or motion block
// after those written before, so the order of calls is the order of the file; line() writes any
// other (also deliberately malformed) text. Output is deterministic.
#pragma once

#include "anim/vector3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

namespace lws {

// The top digit of a scene file's item identifiers.
enum class ItemType : std::uint32_t { Object = 1, Light = 2, Camera = 3, Bone = 4 };

// Span type codes as scene files write them.
enum class SpanType : std::int32_t {
    TCB = 0,
    Hermite = 1,
    Bezier = 2,
    Linear = 3,
    Stepped = 4,
    Bezier2D = 5
};

struct Key {
    float value = 0.0f;
    float seconds = 0.0f;
    std::int32_t span = static_cast<std::int32_t>(SpanType::TCB); // any code, also an invalid one
    // Tension, continuity, bias, incoming and outgoing tangent.
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f, inTangent = 0.0f, outTangent = 0.0f;
};

struct Oscillator {
    float frequency = 1.0f; // cycles per second
    float amplitude = 1.0f;
    float startSeconds = 0.0f;
    float endSeconds = 1.0f;
};

} // namespace lws

class LwsWriter {
  public:
    // Writes the header: "LWSC", the format version 3.
    LwsWriter();

    // One line as given; CR LF is added.
    LwsWriter& line(std::string_view text);
    // keyword, one blank, value.
    LwsWriter& line(std::string_view keyword, std::string_view value);

    LwsWriter& previewRange(std::int32_t first, std::int32_t last);
    LwsWriter& framesPerSecond(std::int32_t rate);
    LwsWriter& ambient(const Vector3& color, float intensity);

    // Items. Numbers of items are their order among items of their sort, from 0.
    LwsWriter& objectLayer(std::int32_t layer, std::string_view path); // layers count from 1
    LwsWriter& nullObject(std::string_view name);
    LwsWriter& light(std::string_view name, std::int32_t type, const Vector3& color, float intensity);
    LwsWriter& lightRange(float range, std::int32_t falloffType);
    LwsWriter& camera(std::string_view name);

    // Options of the latest item.
    LwsWriter& parent(lws::ItemType type, std::uint32_t number);
    LwsWriter& targetItem(lws::ItemType type, std::uint32_t number);
    LwsWriter& pivot(const Vector3& pivot);
    LwsWriter& morphTarget(std::int32_t oneBasedNumber);
    LwsWriter& unseenByCamera();
    LwsWriter& shadowOptions(std::int32_t options);

    // Motion of the latest item: a channel's envelope block (the key count is keys.size() unless
    // given), optionally with an oscillator modifier.
    LwsWriter& motionHeader(std::string_view keyword, std::int32_t channels); // "ObjectMotion", "LightMotion"
    LwsWriter& channel(std::int32_t number, const std::vector<lws::Key>& keys);
    LwsWriter& channel(std::int32_t number, const std::vector<lws::Key>& keys, std::int64_t declaredCount);
    LwsWriter& channel(std::int32_t number, const std::vector<lws::Key>& keys,
                       const lws::Oscillator& oscillator);
    LwsWriter& morphAmount(const std::vector<lws::Key>& keys);

    // The point-cache displacement plug-in on the latest object.
    LwsWriter& pointCache(std::int32_t startFrame, std::string_view path);

    const std::string& text() const { return text_; }
    std::vector<std::uint8_t> bytes() const { return {text_.begin(), text_.end()}; }

  private:
    void envelopeBlock(const std::vector<lws::Key>& keys, std::int64_t declaredCount,
                       const lws::Oscillator* oscillator);

    std::string text_;
};

} // namespace ostrel
