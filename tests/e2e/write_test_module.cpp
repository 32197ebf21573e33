// Writes a small tracker module (a few seconds of notes) to the file named by its first argument, for
// end-to-end datafiles whose scripts play music. With --unrepeating the module is five seconds in
// which no stretch of sound comes twice (every row its own notes), so that a piece of a recording of
// it has one place in the mix and no other.
#include "tests/unit/sound_fixtures.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

ostrel::test::ModSong unrepeatingSong() {
    using namespace ostrel::test;
    ModSong song = testSong(64); // for its channels and samples
    song.orders = {0, 1, 2, 3};  // 4 x 64 rows at 50 rows a second: 5.12 s
    song.patterns.clear();
    // Two octaves of Amiga periods, picked by a fixed linear congruential sequence.
    const int periods[] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226};
    std::uint32_t state = 12345;
    const auto pick = [&state](std::uint32_t count) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % count);
    };
    for (std::size_t p = 0; p < song.orders.size(); ++p) {
        std::vector<ModCell> pattern = emptyPattern(song.channels);
        for (ModCell& cell : pattern) {
            cell.period = periods[pick(std::size(periods))];
            cell.sample = 1 + pick(2);
        }
        pattern[0].effect = 0x0F; // speed 1: one tick, 20 ms, per row
        pattern[0].param = 1;
        song.patterns.push_back(pattern);
    }
    return song;
}

} // namespace

int main(int argc, char** argv) {
    const bool unrepeating = argc == 3 && std::strcmp(argv[2], "--unrepeating") == 0;
    if (argc != 2 && !unrepeating) {
        std::fprintf(stderr, "usage: write_test_module FILE [--unrepeating]\n");
        return 2;
    }
    const std::vector<std::uint8_t> module =
        ostrel::test::writeMod(unrepeating ? unrepeatingSong() : ostrel::test::testSong(64));
    std::FILE* out = std::fopen(argv[1], "wb");
    const bool written = out != nullptr && std::fwrite(module.data(), 1, module.size(), out) == module.size();
    if (out != nullptr)
        std::fclose(out);
    if (!written) {
        std::fprintf(stderr, "write_test_module: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
