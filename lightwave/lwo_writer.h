// Builds LWO2 object files in memory: for tests and for the generators of the show's objects. Whole
// chunks come from small descriptions; the raw primitives and the chunk brackets let a caller
// write anything else (including deliberately malformed data). Output is deterministic.
#pragma once

#include "anim/vector3.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

namespace lwo {

struct VertexUv {
    std::uint32_t vertex = 0;
    float u = 0.0f, v = 0.0f;
};

struct FaceUv {
    std::uint32_t vertex = 0;
    std::uint32_t face = 0;
    float u = 0.0f, v = 0.0f;
};

struct PolygonTag {
    std::uint32_t face = 0;
    std::uint16_t tag = 0;
};

// The shape of the span that ends at a key; None writes no SPAN.
enum class Span { None, Linear, Hermite, Tcb };

struct KeyDesc {
    float seconds = 0.0f;
    float value = 0.0f;
    Span span = Span::None;
    float inTangent = 0.0f; // Hermite only
    float outTangent = 0.0f;
};

struct OscillatorDesc {
    float frequency = 1.0f; // cycles per second
    float amplitude = 1.0f;
    float startSeconds = 0.0f;
    float endSeconds = 1.0f;
};

struct EnvelopeDesc {
    std::uint32_t index = 1; // from 0xFF00 on written in the four-byte form
    std::vector<KeyDesc> keys;
    std::vector<OscillatorDesc> oscillators;
};

// A texture-map value (CNTR, SIZE, ROTA): with envelopes, one envelope index per component.
struct TransformDesc {
    Vector3 value;
    std::optional<std::array<std::uint32_t, 3>> envelopes;
};

struct ImageBlockDesc {
    std::string header = "IMAP"; // "PROC", "GRAD" or "SHDR" write an unsupported block
    std::string ordinal = "\x80";
    std::string channel = "COLR"; // empty: no CHAN
    std::uint16_t projection = 0;
    std::uint16_t axis = 0;
    std::optional<std::uint32_t> clip;
    TransformDesc center;
    TransformDesc size{{1.0f, 1.0f, 1.0f}, std::nullopt};
    TransformDesc rotation;
};

// A scalar surface value: DIFF, LUMI, SPEC, REFL, TRAN or TRNL, with its envelope index (0: none).
struct SurfaceValue {
    std::string id;
    float value = 0.0f;
    std::uint32_t envelope = 0;
};

struct SurfaceDesc {
    std::string name;
    std::optional<Vector3> color;
    std::vector<SurfaceValue> values;
    std::optional<float> smoothingAngle;    // radians
    std::optional<std::uint16_t> sidedness; // 1 one side, 3 both
    std::vector<ImageBlockDesc> blocks;
};

} // namespace lwo

class LwoWriter {
  public:
    // Opens the FORM of type LWO2.
    LwoWriter();

    // Raw primitives, big-endian. Identifiers shorter than four characters are padded with spaces.
    LwoWriter& id4(std::string_view id);
    LwoWriter& u1(std::uint8_t value);
    LwoWriter& u2(std::uint16_t value);
    LwoWriter& u4(std::uint32_t value);
    LwoWriter& f4(float value);
    LwoWriter& vec12(const Vector3& value);
    LwoWriter& vx(std::uint32_t index);
    LwoWriter& s0(std::string_view text); // terminator and pad byte to an even length
    LwoWriter& raw(const std::vector<std::uint8_t>& bytes);

    // Chunk brackets: a chunk has a four-byte size, a sub-chunk a two-byte one (so at most 65535
    // bytes); both are filled in when the bracket closes. Brackets nest.
    LwoWriter& beginChunk(std::string_view id);
    LwoWriter& beginSubchunk(std::string_view id);
    LwoWriter& end();

    // Whole chunks.
    LwoWriter& tags(const std::vector<std::string>& names);
    LwoWriter& layer(std::uint16_t number, std::string_view name = "", std::uint16_t flags = 0,
                     const Vector3& pivot = {});
    LwoWriter& points(const std::vector<Vector3>& points);
    LwoWriter& boundingBox(const Vector3& low, const Vector3& high);
    LwoWriter& triangles(const std::vector<std::array<std::uint32_t, 3>>& triangles);
    LwoWriter& polygons(const std::vector<std::vector<std::uint32_t>>& polygons);
    LwoWriter& polygonTags(const std::vector<lwo::PolygonTag>& tags, std::string_view type = "SURF");
    LwoWriter& uvMap(std::string_view name, const std::vector<lwo::VertexUv>& uvs);
    LwoWriter& faceUvMap(std::string_view name, const std::vector<lwo::FaceUv>& uvs);
    LwoWriter& clip(std::uint32_t index, std::string_view stillPath);
    LwoWriter& envelope(const lwo::EnvelopeDesc& envelope);
    LwoWriter& surface(const lwo::SurfaceDesc& surface);

    // Closes every open bracket and the FORM; the writer can go on afterwards.
    std::vector<std::uint8_t> finish();

  private:
    struct Bracket {
        std::size_t sizeOffset;
        std::size_t sizeBytes;
    };
    void open(std::string_view id, std::size_t sizeBytes);
    void imageBlock(const lwo::ImageBlockDesc& block);
    void transform(std::string_view id, const lwo::TransformDesc& transform);

    std::vector<std::uint8_t> bytes_;
    std::vector<Bracket> open_;
};

} // namespace ostrel
