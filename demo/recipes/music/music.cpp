// writeMusic: the show's modules, built by code and written into the output folder.
#include "demo/recipes/generators.h"
#include "demo/recipes/music/tunes.h"
#include "gen/music/it_writer.h"

#include <cstdio>
#include <fstream>

namespace ostrel::gen {

namespace {

// Checks the module before encoding it, so a module that fails checkModule gets no file at all;
// the reason goes to stderr and the result is false.
bool writeModule(const std::filesystem::path& folder, const char* fileName, const music::ItModule& module) {
    const std::string reason = music::checkModule(module);
    if (!reason.empty()) {
        std::fprintf(stderr, "ostrel-gen: %s: %s\n", fileName, reason.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes = music::writeIt(module);
    std::ofstream out(folder / fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the stream test means a failure while flushing on close also counts as a
    // write failure.
    out.close();
    if (!out) {
        std::fprintf(stderr, "ostrel-gen: cannot write %s\n", (folder / fileName).string().c_str());
        return false;
    }
    return true;
}

} // namespace

bool writeMusic(const std::filesystem::path& folder) {
    // The && chain stops at the first failure, so if the loading tune fails neither of the later
    // two files is written.
    return writeModule(folder, "mus_ostrelload.it", music::loadingTune()) &&
           writeModule(folder, "mus_ostrel.it", music::showTune()) &&
           writeModule(folder, "mus_musicbox.it", music::musicBoxTune());
}

} // namespace ostrel::gen
