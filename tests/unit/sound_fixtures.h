// Tiny tracker modules and WAV files made by code, for the sound tests and benchmark.
#pragma once

#include "platform/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::test {

// One cell of a pattern. period 0 = no note; sample 1..31, 0 = none; effect/param as in the
// format (0x0F speed, 0x0D pattern break, 0x0C volume).
struct ModCell {
    int period = 0;
    int sample = 0;
    int effect = 0;
    int param = 0;
};

// Amiga periods of the middle octave.
constexpr int kPeriodC = 428;
constexpr int kPeriodE = 339;
constexpr int kPeriodG = 285;
constexpr int kPeriodA = 254;

struct ModSample {
    std::vector<std::int8_t> data; // even length
    bool loop = true;              // loops the whole sample
    int volume = 64;               // 0..64
};

struct ModSong {
    int channels = 4;
    std::vector<ModSample> samples;
    std::vector<int> orders;                    // pattern numbers
    std::vector<std::vector<ModCell>> patterns; // each 64 rows x channels cells, row-major
};

inline std::vector<ModCell> emptyPattern(int channels) {
    return std::vector<ModCell>(64 * channels);
}

inline void putU16BigEndian(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

inline std::vector<std::uint8_t> writeMod(const ModSong& song) {
    std::vector<std::uint8_t> out;
    const std::string title = "ostrel test";
    for (std::size_t i = 0; i < 20; ++i)
        out.push_back(i < title.size() ? static_cast<std::uint8_t>(title[i]) : 0);
    for (std::size_t s = 0; s < 31; ++s) {
        out.insert(out.end(), 22, 0);
        if (s < song.samples.size()) {
            const ModSample& sample = song.samples[s];
            const std::size_t words = sample.data.size() / 2;
            putU16BigEndian(out, words);
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(sample.volume));
            putU16BigEndian(out, 0);
            putU16BigEndian(out, sample.loop ? words : 1);
        } else {
            putU16BigEndian(out, 0);
            out.push_back(0);
            out.push_back(0);
            putU16BigEndian(out, 0);
            putU16BigEndian(out, 1);
        }
    }
    out.push_back(static_cast<std::uint8_t>(song.orders.size()));
    out.push_back(127);
    for (std::size_t i = 0; i < 128; ++i)
        out.push_back(i < song.orders.size() ? static_cast<std::uint8_t>(song.orders[i]) : 0);
    const std::string tag = song.channels == 4 ? "M.K." : std::to_string(song.channels) + "CH";
    out.insert(out.end(), tag.begin(), tag.end());
    const int patternCount = *std::max_element(song.orders.begin(), song.orders.end()) + 1;
    for (int p = 0; p < patternCount; ++p) {
        const std::vector<ModCell> pattern =
            p < static_cast<int>(song.patterns.size()) ? song.patterns[p] : emptyPattern(song.channels);
        for (const ModCell& cell : pattern) {
            out.push_back(static_cast<std::uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
            out.push_back(static_cast<std::uint8_t>(cell.period & 0xFF));
            out.push_back(static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
            out.push_back(static_cast<std::uint8_t>(cell.param));
        }
    }
    for (const ModSample& sample : song.samples)
        for (std::int8_t value : sample.data)
            out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

// One cycle of a wave, repeated; period in bytes sets the pitch.
inline std::vector<std::int8_t> squareWave(std::size_t length, std::size_t period) {
    std::vector<std::int8_t> data(length);
    for (std::size_t i = 0; i < length; ++i)
        data[i] = (i % period) < period / 2 ? 90 : -90;
    return data;
}

inline std::vector<std::int8_t> sawWave(std::size_t length, std::size_t period) {
    std::vector<std::int8_t> data(length);
    for (std::size_t i = 0; i < length; ++i)
        data[i] =
            static_cast<std::int8_t>(static_cast<int>(i % period) * 200 / static_cast<int>(period) - 100);
    return data;
}

// Speed 1 (one tick per row, 50 rows a second) and a pattern break after rowsPerPattern rows, so
// a song of orders.size() patterns lasts orders.size() * rowsPerPattern / 50 seconds. Pattern 0
// plays sample 1, pattern 1 sample 2; every row has a different note so each row sounds apart.
inline ModSong testSong(int rowsPerPattern = 16, int channels = 4) {
    ModSong song;
    song.channels = channels;
    song.samples.push_back({squareWave(64, 16)});
    song.samples.push_back({sawWave(64, 32)});
    song.orders = {0, 1};
    const int notes[] = {kPeriodC, kPeriodE, kPeriodG, kPeriodA};
    for (int p = 0; p < 2; ++p) {
        std::vector<ModCell> pattern = emptyPattern(channels);
        for (int row = 0; row < rowsPerPattern; ++row) {
            for (int channel = 0; channel < channels; ++channel) {
                ModCell& cell = pattern[row * channels + channel];
                if ((row + channel) % 2 == 0) {
                    cell.period = notes[(row + channel + p) % 4] / (1 + (row % 3 == 0 ? 1 : 0));
                    cell.sample = p + 1;
                }
            }
        }
        pattern[0].effect = 0x0F;
        pattern[0].param = 1;
        pattern[(rowsPerPattern - 1) * channels + (channels - 1)].effect = 0x0D;
        song.patterns.push_back(pattern);
    }
    return song;
}

// A 16-bit PCM WAV of interleaved samples.
inline std::vector<std::uint8_t> writeWav(const std::vector<std::int16_t>& samples, int channels, int rate) {
    return wavBytes(samples, channels, rate);
}

// A constant mono level (value / 32768) for frames frames: easy to recognise in a mix.
inline std::vector<std::uint8_t> constantWav(std::size_t frames, std::int16_t value, int rate = 44100) {
    return writeWav(std::vector<std::int16_t>(frames, value), 1, rate);
}

inline std::vector<std::uint8_t> bytesOfText(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace ostrel::test
