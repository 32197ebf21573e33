// Writes a small tracker module (a few seconds of notes) to the file named by its one argument, for
// end-to-end datafiles whose scripts play music.
#include "tests/unit/sound_fixtures.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_test_module FILE\n");
        return 2;
    }
    const std::vector<std::uint8_t> module = ostrel::test::writeMod(ostrel::test::testSong(64));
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
