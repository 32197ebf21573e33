// Envelopes of an object file and the copies that surfaces and texture layers keep of them.
#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_chunks.h"
#include "lightwave/lwo_format.h"
#include "lightwave/lwo_object_reader.h"
#include "scene/scene.h"

#include <array>

namespace ostrel {

using lwo::id4;

namespace {
constexpr std::string_view kOscillatorServer = "LW_Oscillator";
} // namespace

bool LwoObjectReader::ReadENVL(ByteCursor& chunk) {
    // Appended before anything is read, so a malformed chunk still counts (the fallback of
    // FindEnvelope is the file's first envelope).
    envelopes_.push_back({0, std::make_unique<Envelope>()});
    IndexedEnvelope& record = envelopes_.back();
    Envelope& envelope = *record.envelope;
    std::vector<EnvelopeKey> keys;
    // A malformed envelope never fails the load: it costs at most its own content.
    bool strange = false;

    // The four-byte VX form is read too, so the sub-chunks after it stay aligned; such an envelope
    // is found by its full index, and its 16-bit index field stays 0.
    record.index = lwo::readVX(chunk);
    envelope.index = record.index < lwo::kVxShortLimit ? static_cast<std::uint16_t>(record.index) : 0;
    if (!chunk.ok())
        strange = true;

    Subchunk sub;
    while (!chunk.atEnd()) {
        if (!nextSubchunk(chunk, sub)) {
            strange = true;
            break;
        }
        if (sub.cut)
            strange = true;
        ByteCursor& data = sub.data;
        switch (sub.id) {
        case id4("KEY "): {
            EnvelopeKey key;
            key.time = data.f32be() * framesPerSecond();
            key.value = data.f32be();
            if (data.ok())
                keys.push_back(key);
            break;
        }
        case id4("SPAN"): {
            const std::uint32_t type = data.u32be();
            if (type == id4("HERM")) {
                const float in = data.f32be();
                const float out = data.f32be();
                if (data.ok() && !keys.empty()) {
                    keys.back().inTangent = in;
                    keys.back().outTangent = out;
                    keys.back().shape = SpanShape::Hermite;
                }
            } else if (type == id4("LINE") && data.ok() && !keys.empty()) {
                keys.back().inTangent = 0.0f;
                keys.back().outTangent = 0.0f;
                keys.back().shape = SpanShape::Linear;
            }
            break;
        }
        case id4("CHAN"): {
            std::string server;
            if (readS0(data, server) && server == kOscillatorServer) {
                data.u16be(); // flags
                if (!readOscillator(data, envelope))
                    strange = true;
            }
            break;
        }
        default: // TYPE, PRE, POST, NAME and unknown ones
            break;
        }
        if (!data.ok())
            strange = true;
    }
    envelope.keys = std::move(keys);
    if (strange)
        diagnose(notes(), NoteSeverity::Error, {"lwo.envelope-size"}, file_.name,
                 "LWOLDR(ReadENVL) - Something strange occured in LWO \"%s\" Envelope Loader -> Blocksize "
                 "invalid. "
                 "I'm trying to continue but this may be caused by authors lazyness after midnight",
                 file_.name.c_str());
    return true;
}

bool LwoObjectReader::readOscillator(ByteCursor& data, Envelope& envelope) {
    std::array<float, 8> values{};
    for (float& value : values)
        value = data.f32be();
    if (!data.ok())
        return false;
    Oscillator* oscillator = scene_.newOscillator();
    if (oscillator == nullptr)
        return false;
    const float fps = framesPerSecond();
    // A frequency of 0 would make an infinite period; period 0 makes the oscillator add nothing.
    oscillator->period = values[0] != 0.0f ? fps / values[0] : 0.0f;
    oscillator->amplitude = values[1];
    oscillator->startFrame = values[5] * fps;
    oscillator->endFrame = values[6] * fps;
    envelope.oscillators.push_back(oscillator);
    return true;
}

const Envelope* LwoObjectReader::FindEnvelope(std::uint32_t index) {
    for (const IndexedEnvelope& record : envelopes_)
        if (record.index == index)
            return record.envelope.get();
    diagnose(notes(), NoteSeverity::Error, {"lwo.missing-envelope"}, file_.name,
             "LWOLDR(FindEnvelope) - LWO \"%s\" referenced to non-existing envelope. I'm trying to fake that "
             "envelope with an other one!",
             file_.name.c_str());
    return envelopes_.empty() ? nullptr : envelopes_.front().envelope.get();
}

std::unique_ptr<Envelope> LwoObjectReader::envelopeCopy(std::uint32_t index) {
    const Envelope* found = FindEnvelope(index);
    if (found == nullptr)
        return nullptr;
    // Own keys and own list of oscillator references; the oscillators themselves stay shared.
    auto copy = std::make_unique<Envelope>(*found);
    copy->index = 0;
    return copy;
}

} // namespace ostrel
