// Finds where a reference sound begins in a recording of it made through a sound server, and how
// alike the two are there.
//   align_recording RECORDING.raw REFERENCE.wav START SECONDS
//       RECORDING: raw 16-bit little-endian stereo at 44100 Hz (what parec --raw writes);
//       REFERENCE: a WAV as the tools write it (16-bit stereo, 44-byte header). Compares SECONDS
//       of the reference from START (seconds) with every stretch of the recording and prints
//       'offset=FRAMES ms=MS correlation=C' for the best match, FRAMES being where the reference's
//       own beginning falls in the recording (negative when it came before the recording began).
// A reference window after the beginning still matches when a server let the first moments of a
// stream go unrecorded.
// A brute-force search at full rate would take minutes: the search runs on 8-frame means of the
// mono sum first, then again at full rate around the best coarse match.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kWavHeader = 44;
constexpr std::size_t kStep = 8;

std::vector<float> monoOf(const char* path, std::size_t header) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    std::vector<float> mono;
    for (std::size_t i = header; i + 3 < bytes.size(); i += 4) {
        const auto left = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
        const auto right = static_cast<std::int16_t>(bytes[i + 2] | (bytes[i + 3] << 8));
        mono.push_back(static_cast<float>(left) + static_cast<float>(right));
    }
    return mono;
}

std::vector<float> meansOf(const std::vector<float>& signal) {
    std::vector<float> means(signal.size() / kStep);
    for (std::size_t i = 0; i < means.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t k = 0; k < kStep; ++k)
            sum += signal[i * kStep + k];
        means[i] = sum / kStep;
    }
    return means;
}

// Normalised correlation of reference[0, count) with recording[shift, shift + count).
double correlationAt(const std::vector<float>& recording, const std::vector<float>& reference,
                     std::size_t shift, std::size_t count) {
    double product = 0.0, recordingEnergy = 0.0, referenceEnergy = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = recording[shift + i];
        const double y = reference[i];
        product += x * y;
        recordingEnergy += x * x;
        referenceEnergy += y * y;
    }
    return recordingEnergy > 0.0 && referenceEnergy > 0.0
               ? product / std::sqrt(recordingEnergy * referenceEnergy)
               : 0.0;
}

struct Match {
    std::size_t shift = 0;
    double correlation = -2.0;
};

Match bestMatch(const std::vector<float>& recording, const std::vector<float>& reference, std::size_t first,
                std::size_t last, std::size_t count) {
    Match best;
    for (std::size_t shift = first; shift <= last && shift + count <= recording.size(); ++shift) {
        const double correlation = correlationAt(recording, reference, shift, count);
        if (correlation > best.correlation)
            best = {shift, correlation};
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: align_recording RECORDING.raw REFERENCE.wav START SECONDS\n");
        return 2;
    }
    const std::vector<float> recording = monoOf(argv[1], 0);
    std::vector<float> reference = monoOf(argv[2], kWavHeader);
    const auto start = static_cast<std::size_t>(std::max(0.0, std::atof(argv[3])) * kRate);
    const auto count = static_cast<std::size_t>(std::max(0.0, std::atof(argv[4])) * kRate);
    if (count < kStep * 16 || reference.size() < start + count || recording.size() < count) {
        std::fprintf(stderr,
                     "align_recording: %zu recorded and %zu reference frames are too few for %zu from %zu\n",
                     recording.size(), reference.size(), count, start);
        return 1;
    }
    reference.erase(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(start));
    const Match coarse =
        bestMatch(meansOf(recording), meansOf(reference), 0, recording.size() / kStep, count / kStep);
    const std::size_t around = coarse.shift * kStep;
    const Match fine = bestMatch(recording, reference, around > 2 * kStep ? around - 2 * kStep : 0,
                                 around + 2 * kStep, count);
    const long offset = static_cast<long>(fine.shift) - static_cast<long>(start);
    std::printf("offset=%ld ms=%.1f correlation=%.4f\n", offset, offset * 1000.0 / kRate, fine.correlation);
    return 0;
}
