/*
 * Serialises mono float samples into an in-memory RIFF WAVE file. putTag and putLe append a
 * 44-byte header in little-endian order: the RIFF size, a 16-byte PCM fmt chunk and the data size.
 * Each sample then follows as a 16-bit two's-complement value.
 */
#include "tools/gen/assets/wav_writer.h"

#include <algorithm>
#include <cmath>

namespace ostrel::gen {

namespace {

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> writeWav16Mono(const std::vector<float>& samples, std::uint32_t rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    putLe(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4); // bytes per second
    putLe(out, 2, 2);        // bytes per sample frame
    putLe(out, 16, 2);
    putTag(out, "data");
    putLe(out, dataBytes, 4);
    for (float s : samples) {
        // lround rounds halves away from zero, so 0.5 becomes 16384 and -1 becomes -32767; -32768
        // is never written. The mask keeps the low 16 bits, so -32767 is stored as 0x8001.
        const auto value = static_cast<std::int32_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        putLe(out, static_cast<std::uint32_t>(value) & 0xFFFFu, 2);
    }
    return out;
}

} // namespace ostrel::gen
