/*
 * Builds the 44-byte header of a PCM WAV file, 16-bit stereo at kWavRate, and turns float samples
 * into 16-bit little-endian PCM appended to a byte buffer.
 */
#include "tools/wav_file.h"

#include <algorithm>
#include <cmath>

namespace ostrel::tool {

namespace {

// The lowest byte goes first: 0x1234 in 2 bytes gives 0x34, then 0x12.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> wavHeader(std::uint32_t dataBytes) {
    std::vector<std::uint8_t> out;
    out.reserve(44);
    auto tag = [&out](const char* text) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    tag("RIFF");
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    putLittleEndian(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2); // integer PCM
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, kWavRate, 4);
    // The byte rate is rate x 4, since a frame is 2 channels of 2 bytes; the block align that
    // follows is 4.
    putLittleEndian(out, kWavRate * 4, 4);
    putLittleEndian(out, 4, 2);
    putLittleEndian(out, 16, 2);
    tag("data");
    putLittleEndian(out, dataBytes, 4);
    return out;
}

void appendPcm16(const float* samples, std::size_t count, std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < count; ++i) {
        // Samples are clamped to [-1, 1], scaled by 32767 and rounded half away from zero: 0.5
        // gives 16384 and -1 gives -32767. The int16 cast keeps the two's-complement low bytes.
        const long value = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        putLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)), 2);
    }
}

} // namespace ostrel::tool
