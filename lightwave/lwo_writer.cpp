/*
 * Builds an LWO2 file in memory by appending big-endian values to one byte buffer through chained
 * calls. beginChunk and beginSubchunk write the identifier and a zero-filled size field whose
 * offset and width are pushed on a stack. end pops the innermost entry and fills in the count of
 * bytes appended since, so brackets must close innermost first. The chunk writers (tags, layer,
 * points, surface, envelope and the rest) each open, fill and close their own chunk. finish closes
 * anything still open, patches the FORM size and returns a copy of the buffer.
 */
#include "lightwave/lwo_writer.h"

#include "lightwave/lwo_format.h"

#include <bit>

namespace ostrel {

// The 12-byte header starts with a zero FORM size, and finish patches it.
LwoWriter::LwoWriter() {
    id4("FORM").u4(0).id4("LWO2");
}

// A shorter identifier is padded with spaces and a longer one is cut to four, so "TCB" becomes
// "TCB ".
LwoWriter& LwoWriter::id4(std::string_view id) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(i < id.size() ? id[i] : ' '));
    return *this;
}

LwoWriter& LwoWriter::u1(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

// The high byte comes first, so 0x1234 is written as 0x12, 0x34.
LwoWriter& LwoWriter::u2(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

LwoWriter& LwoWriter::u4(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    return *this;
}

// bit_cast writes the float's bit pattern unchanged.
LwoWriter& LwoWriter::f4(float value) {
    return u4(std::bit_cast<std::uint32_t>(value));
}

LwoWriter& LwoWriter::vec12(const Vector3& value) {
    return f4(value.x).f4(value.y).f4(value.z);
}

// An index below kVxShortLimit takes two bytes, so index 5 is written as 00 05. A larger index
// takes four bytes: a 0xFF top byte, then the index masked with kVxMax.
LwoWriter& LwoWriter::vx(std::uint32_t index) {
    if (index < lwo::kVxShortLimit)
        return u2(static_cast<std::uint16_t>(index));
    return u4(0xFF000000u | (index & lwo::kVxMax));
}

LwoWriter& LwoWriter::s0(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    // The terminator plus an odd-length text gives an even total, so a pad byte is added only for
    // even-length text. "ab" becomes 'a','b',0,0, while "abc" takes exactly 4 bytes.
    if ((text.size() + 1) % 2 != 0)
        bytes_.push_back(0);
    return *this;
}

LwoWriter& LwoWriter::raw(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

// The size field is written as zeros for now, and its offset and width are remembered.
void LwoWriter::open(std::string_view id, std::size_t sizeBytes) {
    id4(id);
    open_.push_back({bytes_.size(), sizeBytes});
    bytes_.insert(bytes_.end(), sizeBytes, 0);
}

LwoWriter& LwoWriter::beginChunk(std::string_view id) {
    open(id, 4);
    return *this;
}

LwoWriter& LwoWriter::beginSubchunk(std::string_view id) {
    open(id, 2);
    return *this;
}

// Calling end with nothing open does nothing.
LwoWriter& LwoWriter::end() {
    if (open_.empty())
        return *this;
    const Bracket bracket = open_.back();
    open_.pop_back();
    // The size counts only the bytes after the size field. For example, a SMAN sub-chunk holding
    // one float gets size 4.
    const std::size_t size = bytes_.size() - bracket.sizeOffset - bracket.sizeBytes;
    for (std::size_t i = 0; i < bracket.sizeBytes; ++i)
        bytes_[bracket.sizeOffset + i] = static_cast<std::uint8_t>(size >> (8 * (bracket.sizeBytes - 1 - i)));
    return *this;
}

LwoWriter& LwoWriter::tags(const std::vector<std::string>& names) {
    beginChunk("TAGS");
    for (const std::string& name : names)
        s0(name);
    return end();
}

LwoWriter& LwoWriter::layer(std::uint16_t number, std::string_view name, std::uint16_t flags,
                            const Vector3& pivot) {
    beginChunk("LAYR").u2(number).u2(flags).vec12(pivot).s0(name);
    return end();
}

LwoWriter& LwoWriter::points(const std::vector<Vector3>& points) {
    // Each point takes 12 bytes, plus 8 for the chunk header.
    bytes_.reserve(bytes_.size() + 8 + 12 * points.size());
    beginChunk("PNTS");
    for (const Vector3& p : points)
        vec12(p);
    return end();
}

LwoWriter& LwoWriter::boundingBox(const Vector3& low, const Vector3& high) {
    beginChunk("BBOX").vec12(low).vec12(high);
    return end();
}

LwoWriter& LwoWriter::triangles(const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    // The 12 bytes are the chunk header plus "FACE". Each triangle takes at most 14 bytes: a
    // 2-byte count plus three VX indices of up to four bytes each.
    bytes_.reserve(bytes_.size() + 12 + 14 * triangles.size());
    beginChunk("POLS").id4("FACE");
    for (const auto& t : triangles)
        u2(3).vx(t[0]).vx(t[1]).vx(t[2]);
    return end();
}

LwoWriter& LwoWriter::polygons(const std::vector<std::vector<std::uint32_t>>& polygons) {
    beginChunk("POLS").id4("FACE");
    for (const auto& polygon : polygons) {
        // The count keeps only its low ten bits, and the upper six bits are written as zero.
        u2(static_cast<std::uint16_t>(polygon.size() & 0x03FF));
        for (std::uint32_t index : polygon)
            vx(index);
    }
    return end();
}

LwoWriter& LwoWriter::polygonTags(const std::vector<lwo::PolygonTag>& tags, std::string_view type) {
    beginChunk("PTAG").id4(type);
    for (const lwo::PolygonTag& tag : tags)
        vx(tag.face).u2(tag.tag);
    return end();
}

LwoWriter& LwoWriter::uvMap(std::string_view name, const std::vector<lwo::VertexUv>& uvs) {
    beginChunk("VMAP").id4("TXUV").u2(2).s0(name);
    for (const lwo::VertexUv& uv : uvs)
        vx(uv.vertex).f4(uv.u).f4(uv.v);
    return end();
}

LwoWriter& LwoWriter::faceUvMap(std::string_view name, const std::vector<lwo::FaceUv>& uvs) {
    beginChunk("VMAD").id4("TXUV").u2(2).s0(name);
    for (const lwo::FaceUv& uv : uvs)
        vx(uv.vertex).vx(uv.face).f4(uv.u).f4(uv.v);
    return end();
}

LwoWriter& LwoWriter::clip(std::uint32_t index, std::string_view stillPath) {
    beginChunk("CLIP").u4(index);
    beginSubchunk("STIL").s0(stillPath).end();
    return end();
}

// TYPE, PRE and POST get fixed values. Each key is followed by a SPAN only when its span is not
// None, and a TCB span writes zero for its three parameters. Each oscillator becomes a CHAN named
// "LW_Oscillator" that fills only its frequency, amplitude, start and end, and writes zero for the
// rest.
LwoWriter& LwoWriter::envelope(const lwo::EnvelopeDesc& envelope) {
    beginChunk("ENVL").vx(envelope.index);
    beginSubchunk("TYPE").u1(0).u1(0).end();
    beginSubchunk("PRE ").u2(1).end();
    beginSubchunk("POST").u2(1).end();
    for (const lwo::KeyDesc& key : envelope.keys) {
        beginSubchunk("KEY ").f4(key.seconds).f4(key.value).end();
        switch (key.span) {
        case lwo::Span::None:
            break;
        case lwo::Span::Linear:
            beginSubchunk("SPAN").id4("LINE").end();
            break;
        case lwo::Span::Hermite:
            beginSubchunk("SPAN").id4("HERM").f4(key.inTangent).f4(key.outTangent).end();
            break;
        case lwo::Span::Tcb:
            beginSubchunk("SPAN").id4("TCB ").f4(0.0f).f4(0.0f).f4(0.0f).end();
            break;
        }
    }
    for (const lwo::OscillatorDesc& oscillator : envelope.oscillators) {
        beginSubchunk("CHAN").s0("LW_Oscillator").u2(0);
        f4(oscillator.frequency).f4(oscillator.amplitude).f4(0.0f).f4(0.0f).f4(0.0f);
        f4(oscillator.startSeconds).f4(oscillator.endSeconds).f4(0.0f);
        end();
    }
    return end();
}

void LwoWriter::transform(std::string_view id, const lwo::TransformDesc& transform) {
    // With envelopes, a nonzero flag (1) is followed by three indices. Without them, a single 0 is
    // written. This is the layout readTransform expects.
    beginSubchunk(id).vec12(transform.value);
    if (transform.envelopes)
        vx(1).vx((*transform.envelopes)[0]).vx((*transform.envelopes)[1]).vx((*transform.envelopes)[2]);
    else
        vx(0);
    end();
}

// The block's sub-chunks nest inside BLOK: a header holding the ordinal, an optional CHAN and
// ENAB; then TMAP holding CNTR, SIZE, ROTA and CSYS; then PROJ, AXIS, an optional IMAG and WRAP.
// Each nested end closes the innermost of these.
void LwoWriter::imageBlock(const lwo::ImageBlockDesc& block) {
    beginSubchunk("BLOK");
    beginSubchunk(block.header).s0(block.ordinal);
    if (!block.channel.empty())
        beginSubchunk("CHAN").id4(block.channel).end();
    beginSubchunk("ENAB").u2(1).end();
    end();
    beginSubchunk("TMAP");
    transform("CNTR", block.center);
    transform("SIZE", block.size);
    transform("ROTA", block.rotation);
    beginSubchunk("CSYS").u2(0).end();
    end();
    beginSubchunk("PROJ").u2(block.projection).end();
    beginSubchunk("AXIS").u2(block.axis).end();
    if (block.clip)
        beginSubchunk("IMAG").vx(*block.clip).end();
    beginSubchunk("WRAP").u2(1).u2(1).end();
    end();
}

LwoWriter& LwoWriter::surface(const lwo::SurfaceDesc& surface) {
    // The empty source name is written as two zero bytes, a terminator and a pad.
    beginChunk("SURF").s0(surface.name).s0("");
    // The colour's envelope index is always written as 0.
    if (surface.color)
        beginSubchunk("COLR").vec12(*surface.color).vx(0).end();
    for (const lwo::SurfaceValue& value : surface.values)
        beginSubchunk(value.id).f4(value.value).vx(value.envelope).end();
    if (surface.smoothingAngle)
        beginSubchunk("SMAN").f4(*surface.smoothingAngle).end();
    if (surface.sidedness)
        beginSubchunk("SIDE").u2(*surface.sidedness).end();
    for (const lwo::ImageBlockDesc& block : surface.blocks)
        imageBlock(block);
    return end();
}

std::vector<std::uint8_t> LwoWriter::finish() {
    while (!open_.empty())
        end();
    // The FORM size excludes the 8 bytes of the identifier and the size field itself. A writer
    // with nothing added gives 12 bytes and a size of 4.
    const auto formSize = static_cast<std::uint32_t>(bytes_.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes_[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(formSize >> (24 - 8 * i));
    return bytes_;
}

} // namespace ostrel
