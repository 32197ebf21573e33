// Compares a recording made through a sound server with the reference sound it should hold, over the
// whole recording.
//   align_recording RECORDING.raw REFERENCE.wav
//       RECORDING: raw 16-bit little-endian stereo at 44100 Hz (what parec --raw writes);
//       REFERENCE: a WAV as the tools write it (16-bit stereo, 44-byte header), starting where the
//       recorded sound starts. Prints
//       'offset=FRAMES ms=MS correlation=C compared=SECONDS gaps=N gap_ms=MS': where the reference's
//       beginning falls in the recording, the normalised correlation of every compared frame with
//       the reference, how much was compared, and the gaps in between.
// A player the machine does not schedule in time leaves its stream empty, and the server plays
// silence meanwhile: runs of exact zeros in the recording, after which the sound goes on where it
// stopped (or a few milliseconds later, what the server had already given up). So the recording is
// cut at such gaps into stretches, and each stretch is looked for in the reference only from where
// the one before it ended to as far as the recording went on meanwhile (and a little either side):
// the sound may be delayed or lose a little at a gap, never jump. The music itself has no run of
// zeros that long, and must not repeat itself, or a stretch would have more than one place.
// Searches run at full rate (means over a few frames would blur the music's high notes and place
// stretches wrongly); after the first, each covers only a gap's length and a little more.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kWavHeader = 44;
// Zeros in both channels for this many frames are a gap (the server plays silence in blocks of at
// least 256 frames); stretches shorter than kShortest are too short to place and are skipped.
constexpr std::size_t kShortestGap = 64;
constexpr std::size_t kShortest = 1024;
// How far a stretch may sit from where the sound before the gap ended: back, for what the server
// took again, and ahead beyond the gap's own length, for what it gave up.
constexpr std::size_t kSlack = 1024;
// How much of a stretch's beginning places it.
constexpr std::size_t kPlacing = 2048;

struct Sound {
    std::vector<float> mono;  // left + right
    std::vector<bool> silent; // both channels exactly zero
};

Sound soundOf(const char* path, std::size_t header) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    Sound sound;
    for (std::size_t i = header; i + 3 < bytes.size(); i += 4) {
        const auto left = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
        const auto right = static_cast<std::int16_t>(bytes[i + 2] | (bytes[i + 3] << 8));
        sound.mono.push_back(static_cast<float>(left) + static_cast<float>(right));
        sound.silent.push_back(left == 0 && right == 0);
    }
    return sound;
}

struct Sums {
    double product = 0.0, recordingEnergy = 0.0, referenceEnergy = 0.0;

    void add(double x, double y) {
        product += x * y;
        recordingEnergy += x * x;
        referenceEnergy += y * y;
    }
    double correlation() const {
        return recordingEnergy > 0.0 && referenceEnergy > 0.0
                   ? product / std::sqrt(recordingEnergy * referenceEnergy)
                   : 0.0;
    }
};

// recording[at, at + count) against reference[from, from + count); both must hold that many.
Sums sumsOf(const std::vector<float>& recording, std::size_t at, const std::vector<float>& reference,
            std::size_t from, std::size_t count) {
    Sums sums;
    for (std::size_t i = 0; i < count; ++i)
        sums.add(recording[at + i], reference[from + i]);
    return sums;
}

// The reference position in [first, last] that matches recording[at, at + count) best, or none
// when no such position leaves count frames of reference.
struct Placement {
    bool found = false;
    std::size_t from = 0;
};

Placement bestIn(const std::vector<float>& recording, std::size_t at, const std::vector<float>& reference,
                 std::size_t first, std::size_t last, std::size_t count) {
    Placement best;
    double bestCorrelation = -2.0;
    for (std::size_t from = first; from <= last && from + count <= reference.size(); ++from) {
        const double correlation = sumsOf(recording, at, reference, from, count).correlation();
        if (correlation > bestCorrelation) {
            best = {true, from};
            bestCorrelation = correlation;
        }
    }
    return best;
}

struct Stretch {
    std::size_t at = 0, length = 0;
    std::size_t gapBefore = 0; // zero frames since the stretch before (for the first: none)
};

// Runs of zeros and of sound alternate; a zero run shorter than a gap joins the sound around it.
std::vector<Stretch> stretchesOf(const std::vector<bool>& silent) {
    std::vector<Stretch> stretches;
    std::size_t gap = 0;
    bool open = false; // the last stretch may still grow
    for (std::size_t i = 0, end = 0; i < silent.size(); i = end) {
        end = i;
        while (end < silent.size() && silent[end] == silent[i])
            ++end;
        if (silent[i] && (end - i >= kShortestGap || !open || end == silent.size())) {
            gap += end - i;
            open = false;
        } else if (open) {
            stretches.back().length += end - i;
        } else {
            stretches.push_back({i, end - i, stretches.empty() ? 0 : gap});
            gap = 0;
            open = true;
        }
    }
    return stretches;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: align_recording RECORDING.raw REFERENCE.wav\n");
        return 2;
    }
    const Sound recording = soundOf(argv[1], 0);
    const Sound reference = soundOf(argv[2], kWavHeader);

    Sums total;
    std::size_t compared = 0, gaps = 0, gapFrames = 0;
    std::size_t placedEnd = 0; // where the last stretch placed ends in the reference
    std::size_t since = 0;     // recorded frames after it: gaps and stretches too short to place
    long offset = 0;
    bool placedAny = false;
    for (const Stretch& stretch : stretchesOf(recording.silent)) {
        since += stretch.gapBefore;
        if (placedAny && stretch.gapBefore > 0) {
            ++gaps;
            gapFrames += stretch.gapBefore;
        }
        if (stretch.length < kShortest) {
            since += stretch.length;
            continue;
        }
        // The reference advances at most as far as the recording did. The first stretch may lie
        // anywhere: a recording that started late misses the music's beginning.
        const std::size_t first = placedEnd > kSlack ? placedEnd - kSlack : 0;
        const std::size_t last = placedAny ? placedEnd + since + kSlack : reference.mono.size();
        const std::size_t placing = std::min(stretch.length, kPlacing);
        const Placement placement = bestIn(recording.mono, stretch.at, reference.mono, first, last, placing);
        if (!placement.found)
            break; // past the reference's end
        const std::size_t count = std::min(stretch.length, reference.mono.size() - placement.from);
        const Sums sums = sumsOf(recording.mono, stretch.at, reference.mono, placement.from, count);
        total.product += sums.product;
        total.recordingEnergy += sums.recordingEnergy;
        total.referenceEnergy += sums.referenceEnergy;
        compared += count;
        if (!placedAny)
            offset = static_cast<long>(stretch.at) - static_cast<long>(placement.from);
        placedAny = true;
        placedEnd = placement.from + stretch.length;
        since = 0;
    }
    if (!placedAny) {
        std::fprintf(stderr,
                     "align_recording: nothing of %zu recorded frames could be placed in %zu of reference\n",
                     recording.mono.size(), reference.mono.size());
        return 1;
    }
    std::printf("offset=%ld ms=%.1f correlation=%.4f compared=%.2f gaps=%zu gap_ms=%.1f\n", offset,
                offset * 1000.0 / kRate, total.correlation(), static_cast<double>(compared) / kRate, gaps,
                gapFrames * 1000.0 / kRate);
    return 0;
}
