// Motion lines: channel selection, envelope blocks, key counts, keys and the oscillator modifier.
// Channel numbers outside the current item's slots, and blocks before any item of the current sort,
// create no envelope; the keys that follow them are ignored. Key counts are trusted only as far as
// the file could describe them (LwsSceneReader::keyBudget_); keys past a block's count are ignored, so no
// key line writes outside its envelope. An oscillator line needs eight number lines after it.
#include "anim/envelope.h"
#include "base/debug_log.h"
#include "base/notes.h"
#include "lightwave/lws_scene_reader.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <array>
#include <iterator>
#include <limits>
#include <new>

namespace ostrel {

namespace {

constexpr int kOscillatorLines = 8;

// The span type codes of scene files, in code order.
constexpr SpanShape kSpanShapes[] = {SpanShape::TCB,    SpanShape::Hermite, SpanShape::Bezier,
                                     SpanShape::Linear, SpanShape::Stepped, SpanShape::Bezier2D};

template <std::size_t N>
std::unique_ptr<Envelope>* slotOf(std::array<std::unique_ptr<Envelope>, N>& slots, std::int32_t channel) {
    if (channel < 0 || static_cast<std::size_t>(channel) >= N)
        return nullptr;
    return &slots[static_cast<std::size_t>(channel)];
}

} // namespace

std::unique_ptr<Envelope>* LwsSceneReader::currentSlot() {
    switch (currentKind_) {
    case ItemKind::Object:
        return currentObject_ != nullptr ? slotOf(currentObject_->channels, currentChannel_) : nullptr;
    case ItemKind::Camera:
        return currentCamera_ != nullptr ? slotOf(currentCamera_->channels, currentChannel_) : nullptr;
    case ItemKind::Light:
        return currentLight_ != nullptr ? slotOf(currentLight_->channels, currentChannel_) : nullptr;
    }
    return nullptr;
}

bool LwsSceneReader::Channel(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t channel = 0;
    if (scan.word(keyword) && scan.integer(channel))
        currentChannel_ = channel;
    return true;
}

bool LwsSceneReader::MorphAmount(std::string_view) {
    currentChannel_ = static_cast<std::int32_t>(Object::kMorphChannel);
    return true;
}

bool LwsSceneReader::OpenBlock(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::string kind;
    if (scan.word(keyword) && scan.word(kind) && kind == "Envelope")
        expectKeyCount_ = true;
    return true;
}

bool LwsSceneReader::ReadNumKeys(std::string_view line) {
    LwsScanner scan(line);
    std::int32_t count = 0;
    // Without a number the block has no keys; its Key lines are then ignored.
    scan.integer(count);
    if (currentKind_ != ItemKind::Object && currentKind_ != ItemKind::Camera &&
        currentKind_ != ItemKind::Light) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.item-kind"}, fileName_,
                 "LWSLDR(ReadNumKeys) - \"%s\":Error in Objecttype", fileName_.c_str());
        return false;
    }
    // A negative count is a count no allocation can satisfy, as is one beyond what the file's text
    // could describe: both are refused like an allocation that failed, never attempted.
    if (count < 0 || static_cast<std::uint64_t>(count) > keyBudget_) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.key-count"}, fileName_,
                 "LWSLDR(ReadNumKeys) - \"%s\": Not enough memory available!", fileName_.c_str());
        return false;
    }
    currentEnvelope_ = nullptr;
    keyIndex_ = 0;
    std::unique_ptr<Envelope>* slot = currentSlot();
    if (slot == nullptr)
        return true;
    std::unique_ptr<Envelope> envelope;
    try {
        envelope = std::make_unique<Envelope>();
        envelope->keys.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                 "LWSLDR(ReadNumKeys) - \"%s\": Not enough memory available!", fileName_.c_str());
        return false;
    }
    keyBudget_ -= static_cast<std::uint64_t>(count);
    currentEnvelope_ = envelope.get();
    *slot = std::move(envelope); // a second block for the same slot replaces the first
    return true;
}

bool LwsSceneReader::Key(std::string_view line) {
    // Keys past the declared count are ignored, never written past the key array.
    if (currentEnvelope_ == nullptr || keyIndex_ >= currentEnvelope_->keyCount())
        return true;
    EnvelopeKey& key = currentEnvelope_->keys[keyIndex_++];
    LwsScanner scan(line);
    std::string keyword;
    float value = 0.0f;
    float seconds = 0.0f;
    std::int32_t span = 0;
    // Fields missing at the end of the line leave the key's zeroed values (a missing span type
    // leaves no shape).
    if (!scan.word(keyword) || !scan.real(value))
        return true;
    key.value = value;
    if (!scan.real(seconds))
        return true;
    // Seconds become frames of the scene's own rate, which FramesPerSecond may differ from the engine's.
    key.time = seconds * scene_.framesPerSecond;
    if (!scan.integer(span))
        return true;
    const std::uint32_t code = static_cast<std::uint32_t>(span) & 0xFFu;
    if (code < std::size(kSpanShapes))
        key.shape = kSpanShapes[code];
    float* const parameters[] = {&key.tension, &key.continuity, &key.bias, &key.inTangent, &key.outTangent};
    for (float* parameter : parameters)
        if (!scan.real(*parameter))
            break;
    return true;
}

bool LwsSceneReader::LW_Oscillator(std::string_view) {
    // The eight parameter lines are read ahead without leaving the line stream: the line loop still
    // visits them and ignores them, as numbers match no keyword.
    float w[kOscillatorLines] = {};
    std::size_t pos = parsePos_;
    for (float& parameter : w) {
        const std::size_t end = text_.find("\r\n", pos);
        if (end == std::string_view::npos)
            return true; // fewer than eight lines: no oscillator
        LwsScanner scan(text_.substr(pos, end - pos));
        if (!scan.real(parameter))
            return true; // a parameter line without its number: no oscillator
        pos = end + 2;
    }
    ostrel::Oscillator* oscillator = scene_.newOscillator();
    if (oscillator == nullptr) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                 "LWSLDR(LW_Oscillator) - \"%s\": Not enough memory available!", fileName_.c_str());
        return false;
    }
    // Oscillators run at the engine's rate, keys at the scene's; a scene made at 30 frames per
    // second keeps them together.
    const float rate = services_.framesPerSecond;
    // A frequency of 0 never completes a cycle; an infinite period makes the oscillator add nothing.
    oscillator->period = w[1] != 0.0f ? rate / w[1] : std::numeric_limits<float>::infinity();
    oscillator->amplitude = w[2];
    oscillator->startFrame = w[6] * rate;
    oscillator->endFrame = w[7] * rate;
    std::unique_ptr<Envelope>* slot = currentSlot();
    if (slot != nullptr && *slot) {
        try {
            (*slot)->oscillators.push_back(oscillator);
        } catch (const std::bad_alloc&) {
            diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                     "LWSLDR(LW_Oscillator) - \"%s\": Not enough memory available!", fileName_.c_str());
            return false;
        }
    }
    return true;
}

} // namespace ostrel
