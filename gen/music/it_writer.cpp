/*
 * Checks an ItModule and writes it in the IT module format in sample mode. writeIt writes the
 * header and order list and reserves offset tables. It then writes sample headers, packed patterns
 * and finally the raw sample data, patching each table entry and data pointer with the position
 * where its part landed. ByteBuffer does all the little-endian writing and back-patching. If
 * checkModule reports any reason, writeIt returns an empty vector.
 */
#include "gen/music/it_writer.h"

#include <cstddef>

namespace ostrel::gen::music {

namespace {

constexpr int kEndOfSong = 255;
constexpr int kChannelDisabled = 128;
constexpr std::uint16_t kTrackerVersion = 0x0214;

// Header flags: stereo mixing, linear pitch slides; sample mode because bit 2 stays clear.
constexpr std::uint16_t kFlagStereo = 0x01;
constexpr std::uint16_t kFlagLinearSlides = 0x08;

// Sample flags and conversion bits.
constexpr std::uint8_t kSampleHasData = 0x01;
constexpr std::uint8_t kSample16Bit = 0x02;
constexpr std::uint8_t kSampleLoop = 0x10;
constexpr std::uint8_t kConvertSigned = 0x01;

// Pattern packing: a channel byte with bit 7 says a mask byte follows; the mask says which of
// note, sample, volume and command are present.
constexpr std::uint8_t kChannelHasMask = 0x80;
constexpr std::uint8_t kMaskNote = 0x01;
constexpr std::uint8_t kMaskSample = 0x02;
constexpr std::uint8_t kMaskVolume = 0x04;
constexpr std::uint8_t kMaskCommand = 0x08;

class ByteBuffer {
  public:
    // Every value is cut to its low byte, and u16 and u32 build on it least significant byte
    // first.
    void u8(int value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void u16(std::uint32_t value) {
        u8(static_cast<int>(value & 0xFF));
        u8(static_cast<int>((value >> 8) & 0xFF));
    }
    void u32(std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    // Text longer than width is cut, and shorter text is padded with zero bytes.
    void text(const std::string& value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            u8(i < value.size() ? static_cast<unsigned char>(value[i]) : 0);
    }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // Overwrites four bytes already written, low byte first, so at + 4 must not exceed size().
    void patch32(std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

bool inRange(int value, int low, int high) {
    return value >= low && value <= high;
}

std::string checkCell(const ItCell& cell, int sampleCount) {
    // Sample 0 means no sample; real samples are numbered 1 to sampleCount.
    const bool note =
        cell.note == kNoNote || inRange(cell.note, 0, 119) || cell.note == kNoteCut || cell.note == kNoteOff;
    if (!note)
        return "note " + std::to_string(cell.note) + " out of range";
    if (!inRange(cell.sample, 0, sampleCount))
        return "sample " + std::to_string(cell.sample) + " does not exist";
    if (cell.volume != kNoVolume && !inRange(cell.volume, 0, 64))
        return "volume " + std::to_string(cell.volume) + " out of range";
    if (!inRange(cell.effect, 0, 26) || !inRange(cell.param, 0, 255))
        return "effect out of range";
    return {};
}

void writeHeader(ByteBuffer& out, const ItModule& module, int channels) {
    out.text("IMPM", 4);
    out.text(module.name, 26);
    out.u8(4);  // row highlight: a beat
    out.u8(16); // and a bar
    // The stored order count includes the 255 terminator written after the orders.
    out.u16(static_cast<std::uint32_t>(module.orders.size() + 1));
    // The instrument count is zero, since cells name samples directly.
    out.u16(0);
    out.u16(static_cast<std::uint32_t>(module.samples.size()));
    out.u16(static_cast<std::uint32_t>(module.patterns.size()));
    out.u16(kTrackerVersion);
    out.u16(kTrackerVersion);
    out.u16(kFlagStereo | kFlagLinearSlides);
    out.u16(0); // no song message, no edit history, no embedded macros
    out.u8(module.globalVolume);
    out.u8(module.mixVolume);
    out.u8(module.speed);
    out.u8(module.tempo);
    out.u8(128); // full stereo separation
    out.u8(0);   // pitch wheel depth
    out.u16(0);  // message length
    out.u32(0);  // message offset
    out.u32(0);  // reserved
    // Unused channels get the disabled bit on pan 32, the middle of the 0..64 range. Every channel
    // volume is 64.
    for (int c = 0; c < kMaxChannels; ++c)
        out.u8(c < channels ? module.channelPan[static_cast<std::size_t>(c)] : 32 + kChannelDisabled);
    for (int c = 0; c < kMaxChannels; ++c)
        out.u8(64);
}

// Returns where the sample's data pointer is stored, to be patched once the data is placed.
std::size_t writeSampleHeader(ByteBuffer& out, const ItSample& sample) {
    out.text("IMPS", 4);
    out.zeros(12 + 1); // DOS file name and its terminator
    out.u8(sample.globalVolume);
    // Data is always flagged present and 16-bit, and kConvertSigned marks it signed, matching the
    // int16 PCM that writeIt emits.
    out.u8(kSampleHasData | kSample16Bit | (sample.loop ? kSampleLoop : 0));
    out.u8(sample.volume);
    out.text(sample.name, 26);
    out.u8(kConvertSigned);
    out.u8(0); // no default pan
    out.u32(static_cast<std::uint32_t>(sample.pcm.size()));
    out.u32(sample.loopBegin);
    out.u32(sample.loopEnd);
    out.u32(sample.c5Speed);
    out.u32(0); // sustain loop
    out.u32(0);
    // The data's position is unknown until all headers and patterns are written, so a zero
    // placeholder is left and its offset returned.
    const std::size_t pointer = out.size();
    out.u32(0);
    out.u8(sample.vibratoSpeed);
    out.u8(sample.vibratoDepth);
    out.u8(sample.vibratoSweep);
    out.u8(0); // sine
    return pointer;
}

void writePattern(ByteBuffer& out, const ItPattern& pattern) {
    // Cells are packed into a separate buffer first because the pattern header needs the packed
    // length ahead of the data.
    ByteBuffer packed;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int channel = 0; channel < pattern.channels; ++channel) {
            const ItCell& cell = pattern.at(row, channel);
            if (cell.empty())
                continue;
            int mask = 0;
            mask |= cell.note != kNoNote ? kMaskNote : 0;
            mask |= cell.sample != 0 ? kMaskSample : 0;
            mask |= cell.volume != kNoVolume ? kMaskVolume : 0;
            mask |= cell.effect != 0 ? kMaskCommand : 0;
            // Each non-empty cell repeats its mask byte. For example, channel 0 with note 60,
            // sample 1, volume 64 and no effect packs as 0x81, 0x07, 60, 1, 64.
            packed.u8((channel + 1) | kChannelHasMask);
            packed.u8(mask);
            if (mask & kMaskNote)
                packed.u8(cell.note);
            if (mask & kMaskSample)
                packed.u8(cell.sample);
            if (mask & kMaskVolume)
                packed.u8(cell.volume);
            if (mask & kMaskCommand) {
                packed.u8(cell.effect);
                packed.u8(cell.param);
            }
        }
        packed.u8(0); // end of row
    }
    const std::vector<std::uint8_t> data = packed.take();
    // The pattern header holds the packed byte count, the row count and four reserved zero bytes.
    out.u16(static_cast<std::uint32_t>(data.size()));
    out.u16(static_cast<std::uint32_t>(pattern.rows));
    out.zeros(4);
    for (std::uint8_t byte : data)
        out.u8(byte);
}

} // namespace

std::string checkModule(const ItModule& module) {
    const int channels = static_cast<int>(module.channelPan.size());
    if (!inRange(channels, 1, kMaxChannels))
        return "needs 1 to 64 channels";
    if (module.orders.empty() || module.orders.size() > 255)
        return "needs 1 to 255 orders";
    if (module.samples.size() > kMaxSamples)
        return "too many samples";
    if (!inRange(module.speed, 1, 255) || !inRange(module.tempo, 32, 255))
        return "speed or tempo out of range";
    for (int pan : module.channelPan)
        if (!inRange(pan, 0, 64))
            return "channel pan out of range";
    for (int order : module.orders)
        if (!inRange(order, 0, static_cast<int>(module.patterns.size()) - 1))
            return "order refers to a missing pattern";
    for (const ItSample& sample : module.samples) {
        if (sample.pcm.empty())
            return "sample '" + sample.name + "' is empty";
        // A loop needs begin < end <= length, counted in PCM values.
        if (sample.loop && !(sample.loopBegin < sample.loopEnd && sample.loopEnd <= sample.pcm.size()))
            return "sample '" + sample.name + "' loops outside its data";
    }
    for (const ItPattern& pattern : module.patterns) {
        // Every pattern must match the channel count set by channelPan, since the header enables
        // exactly that many channels.
        if (pattern.channels != channels || !inRange(pattern.rows, 1, kMaxPatternRows))
            return "pattern size does not match the module";
        for (const ItCell& cell : pattern.cells)
            if (std::string reason = checkCell(cell, static_cast<int>(module.samples.size()));
                !reason.empty())
                return reason;
    }
    return {};
}

std::vector<std::uint8_t> writeIt(const ItModule& module) {
    if (!checkModule(module).empty())
        return {};
    const int channels = static_cast<int>(module.channelPan.size());
    ByteBuffer out;
    writeHeader(out, module, channels);
    for (int order : module.orders)
        out.u8(order);
    out.u8(kEndOfSong);

    // Offset tables, patched as each part is placed: samples, then patterns (no instruments).
    const std::size_t sampleTable = out.size();
    // Each sample and each pattern gets one four-byte offset, zero until patched. No instrument
    // table is reserved because the header declares none.
    out.zeros(4 * module.samples.size());
    const std::size_t patternTable = out.size();
    out.zeros(4 * module.patterns.size());

    std::vector<std::size_t> dataPointers;
    for (std::size_t s = 0; s < module.samples.size(); ++s) {
        // Each header's offset is the buffer size when it starts. Data pointers are patched only
        // after the patterns, so sample data ends the file.
        out.patch32(sampleTable + 4 * s, out.size());
        dataPointers.push_back(writeSampleHeader(out, module.samples[s]));
    }
    for (std::size_t p = 0; p < module.patterns.size(); ++p) {
        out.patch32(patternTable + 4 * p, out.size());
        writePattern(out, module.patterns[p]);
    }
    for (std::size_t s = 0; s < module.samples.size(); ++s) {
        out.patch32(dataPointers[s], out.size());
        // Casting int16 to uint16 keeps the two's-complement bits, so each value is stored as
        // signed 16-bit little-endian.
        for (std::int16_t value : module.samples[s].pcm)
            out.u16(static_cast<std::uint16_t>(value));
    }
    return out.take();
}

} // namespace ostrel::gen::music
