/*
 * Builds the text of an LWS scene file in memory, one CR LF terminated line at a time, starting
 * from the header the reader skips. Each public method appends the keyword lines the reader
 * dispatches on and returns the writer, so calls chain. The lines appear in call order, and order
 * carries meaning for the reader: item options act on the latest item added, a Channel or
 * MorphAmount line must come just before its envelope block, and point-cache lines act on the
 * latest object.
 */
#include "lightwave/lws_writer.h"

#include <cstdio>

namespace ostrel {

namespace {

// Enough digits for every float to read back as the same value.
std::string real(float value) {
    char buffer[32];
    // Nine significant digits are enough for any float to read back exactly, and the longest such
    // text, sign and exponent included, fits the 32-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

std::string integer(long long value) {
    return std::to_string(value);
}

std::string vector(const Vector3& v) {
    // The three components are separated by single spaces, the form the reader's AmbientColor,
    // LightColor and PivotPosition scans expect.
    return real(v.x) + " " + real(v.y) + " " + real(v.z);
}

// An item identifier: the item type in the top digit, the number below.
std::string itemId(lws::ItemType type, std::uint32_t number) {
    char buffer[16];
    // Only the low four bits of the type survive the shift, and the number keeps 28 bits; for
    // example type 1 with number 5 gives "10000005". Eight hex digits and the terminator fit the
    // 16-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%08X",
                  (static_cast<std::uint32_t>(type) << 28) | (number & 0x0FFFFFFFu));
    return buffer;
}

} // namespace

// "LWSC", CR LF, "3", CR LF is nine bytes, exactly the header the reader skips before its line
// loop.
LwsWriter::LwsWriter() : text_("LWSC\r\n3\r\n") {}

LwsWriter& LwsWriter::line(std::string_view text) {
    text_.append(text);
    text_.append("\r\n");
    return *this;
}

// The keyword and value are joined by a single space, and the line ends in CR LF.
LwsWriter& LwsWriter::line(std::string_view keyword, std::string_view value) {
    text_.append(keyword);
    text_.push_back(' ');
    return line(value);
}

LwsWriter& LwsWriter::previewRange(std::int32_t first, std::int32_t last) {
    line("PreviewFirstFrame", integer(first));
    return line("PreviewLastFrame", integer(last));
}

LwsWriter& LwsWriter::framesPerSecond(std::int32_t rate) {
    return line("FramesPerSecond", integer(rate));
}

LwsWriter& LwsWriter::ambient(const Vector3& color, float intensity) {
    line("AmbientColor", vector(color));
    return line("AmbientIntensity", real(intensity));
}

LwsWriter& LwsWriter::objectLayer(std::int32_t layer, std::string_view path) {
    return line("LoadObjectLayer", integer(layer) + " " + std::string(path));
}

LwsWriter& LwsWriter::nullObject(std::string_view name) {
    return line("AddNullObject", name);
}

LwsWriter& LwsWriter::light(std::string_view name, std::int32_t type, const Vector3& color, float intensity) {
    line("AddLight");
    line("LightName", name);
    line("LightColor", vector(color));
    line("LightIntensity", real(intensity));
    return line("LightType", integer(type));
}

LwsWriter& LwsWriter::lightRange(float range, std::int32_t falloffType) {
    // The falloff type line is written before the range line.
    line("LightFalloffType", integer(falloffType));
    return line("LightRange", real(range));
}

LwsWriter& LwsWriter::camera(std::string_view name) {
    line("AddCamera");
    return line("CameraName", name);
}

LwsWriter& LwsWriter::parent(lws::ItemType type, std::uint32_t number) {
    return line("ParentItem", itemId(type, number));
}

LwsWriter& LwsWriter::targetItem(lws::ItemType type, std::uint32_t number) {
    return line("TargetItem", itemId(type, number));
}

LwsWriter& LwsWriter::pivot(const Vector3& pivot) {
    return line("PivotPosition", vector(pivot));
}

LwsWriter& LwsWriter::morphTarget(std::int32_t oneBasedNumber) {
    return line("MorphTarget", integer(oneBasedNumber));
}

LwsWriter& LwsWriter::unseenByCamera() {
    return line("UnseenByCamera 1");
}

LwsWriter& LwsWriter::shadowOptions(std::int32_t options) {
    return line("ShadowOptions", integer(options));
}

// The reader accepts and ignores both the motion header keyword and NumChannels, because neither
// is in its handler table.
LwsWriter& LwsWriter::motionHeader(std::string_view keyword, std::int32_t channels) {
    line(keyword);
    return line("NumChannels", integer(channels));
}

LwsWriter& LwsWriter::channel(std::int32_t number, const std::vector<lws::Key>& keys) {
    return channel(number, keys, static_cast<std::int64_t>(keys.size()));
}

// The count line is written as given, so it can disagree with the keys that follow. The reader
// leaves missing keys zeroed, ignores extra keys, and refuses a negative count.
LwsWriter& LwsWriter::channel(std::int32_t number, const std::vector<lws::Key>& keys,
                              std::int64_t declaredCount) {
    line("Channel", integer(number));
    envelopeBlock(keys, declaredCount, nullptr);
    return *this;
}

LwsWriter& LwsWriter::channel(std::int32_t number, const std::vector<lws::Key>& keys,
                              const lws::Oscillator& oscillator) {
    line("Channel", integer(number));
    envelopeBlock(keys, static_cast<std::int64_t>(keys.size()), &oscillator);
    return *this;
}

LwsWriter& LwsWriter::morphAmount(const std::vector<lws::Key>& keys) {
    // The reader's MorphAmount handler selects the morph channel whatever number follows the
    // keyword.
    line("MorphAmount 0");
    envelopeBlock(keys, static_cast<std::int64_t>(keys.size()), nullptr);
    return *this;
}

void LwsWriter::envelopeBlock(const std::vector<lws::Key>& keys, std::int64_t declaredCount,
                              const lws::Oscillator* oscillator) {
    // After a "{ Envelope" line the reader takes the next non-empty line as the key count,
    // whatever keyword it starts with.
    line("{ Envelope");
    line("  " + integer(declaredCount));
    for (const lws::Key& key : keys)
        line("  Key", real(key.value) + " " + real(key.seconds) + " " + integer(key.span) + " " +
                          real(key.tension) + " " + real(key.continuity) + " " + real(key.bias) + " " +
                          real(key.inTangent) + " " + real(key.outTangent) + " 0");
    // The reader ignores this line, because Behaviors matches no handler.
    line("  Behaviors 1 1");
    if (oscillator != nullptr) {
        // The modifier's eight parameter lines; frequency, amplitude, start and end carry meaning.
        line("  Plugin ChannelHandler 1 LW_Oscillator");
        // The quoted keyword starts the reader's oscillator handler, which reads the next eight
        // lines as numbers. The reader uses entry 1 as frequency, entry 2 as amplitude, and
        // entries 6 and 7 as start and end seconds.
        line("  \"LW_Oscillator\"");
        const float parameters[] = {0.0f, oscillator->frequency,    oscillator->amplitude, 0.0f, 0.0f,
                                    0.0f, oscillator->startSeconds, oscillator->endSeconds};
        for (float parameter : parameters)
            line("  " + real(parameter));
        line("  EndPlugin");
    }
    line("}");
}

LwsWriter& LwsWriter::pointCache(std::int32_t startFrame, std::string_view path) {
    line("Plugin DisplacementHandler 1 MD_Plug");
    // The reader uses only the third number as the cache's start frame, and needs all three
    // numbers for that.
    line("mdflag", "0 0 " + integer(startFrame) + " 0 0 0");
    // The reader keeps only what follows the path's last '/', '\\' or ':', and cuts it to the
    // cache record's limit.
    line("filename", path);
    return line("EndPlugin");
}

} // namespace ostrel
