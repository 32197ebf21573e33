// The configuration the engine runs with. The defaults are compiled in; only the player's command
// line (--windowed) and its setup dialog (--setup) change them, never the environment or a file.
#pragma once

#include <cstdint>

namespace ostrel {

struct EngineConfig {
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::int32_t bitsPerPixel = 32;
    std::int32_t sampleRate = 44100;
    // Kept for a setup dialog; nothing else reads them.
    std::uint8_t sixteenBit = 1;
    std::uint8_t stereo = 1;
    std::uint8_t bilinear = 1;
    std::uint8_t mipMapping = 1;
    std::uint8_t fullscreen = 1;
    std::uint8_t noSound = 0;
    std::uint8_t reserved = 0;
    std::uint8_t letterbox = 1;
};

// Height of the 16:9 picture inside a frame of this width, truncated (640 -> 360, 320 -> 180).
inline std::int32_t letterboxHeightFor(std::int32_t width) {
    return static_cast<std::int32_t>(static_cast<float>(width) / 16.0f * 9.0f);
}

} // namespace ostrel
