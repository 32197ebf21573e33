// A small builder of Impulse Tracker modules in sample mode (no instruments): 16-bit signed mono
// samples, packed patterns and an order list that ends the song after its last entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::gen::music {

constexpr int kMaxChannels = 64;
constexpr int kMaxSamples = 99;
constexpr int kMaxPatternRows = 200;

// Notes count semitones from C-0; 60 is middle C, which a sample plays at its C5 speed.
constexpr int kNoNote = -1;
constexpr int kNoteCut = 254;
constexpr int kNoteOff = 255;
constexpr int kNoVolume = -1;

// Effect commands by letter, A = 1.
constexpr int effectOf(char letter) {
    return letter - 'A' + 1;
}

struct ItCell {
    int note = kNoNote;
    int sample = 0;         // 1-based; 0 = none
    int volume = kNoVolume; // volume column 0..64
    int effect = 0;         // effectOf('D') etc.; 0 = none
    int param = 0;

    bool empty() const { return note == kNoNote && sample == 0 && volume == kNoVolume && effect == 0; }
};

struct ItPattern {
    int rows = 64;
    int channels = 0;
    std::vector<ItCell> cells; // rows x channels, row-major

    ItPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount),
          cells(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(channelCount)) {}
    ItCell& at(int row, int channel) {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(channels) +
                     static_cast<std::size_t>(channel)];
    }
    const ItCell& at(int row, int channel) const {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(channels) +
                     static_cast<std::size_t>(channel)];
    }
};

struct ItSample {
    std::string name;
    std::vector<std::int16_t> pcm;
    std::uint32_t c5Speed = 22050; // playback rate of note 60
    bool loop = false;
    std::uint32_t loopBegin = 0;
    std::uint32_t loopEnd = 0; // one past the last looped frame
    int volume = 64;           // default volume 0..64
    int globalVolume = 64;     // 0..64
    // Auto-vibrato, so held lead notes sing without vibrato commands in every row.
    int vibratoSpeed = 0;
    int vibratoDepth = 0;
    int vibratoSweep = 0;
};

struct ItModule {
    std::string name;
    int speed = 6;
    int tempo = 125;
    int globalVolume = 128;
    int mixVolume = 48;
    std::vector<int> channelPan; // one per used channel, 0..64, 32 = centre
    std::vector<int> orders;     // pattern numbers; the writer adds the end marker
    std::vector<ItSample> samples;
    std::vector<ItPattern> patterns;
};

// Why `module` cannot be written, or empty when it can.
std::string checkModule(const ItModule& module);

// The file's bytes; empty when checkModule() reports a reason.
std::vector<std::uint8_t> writeIt(const ItModule& module);

} // namespace ostrel::gen::music
