// ostrel-gen FOLDER: writes every generated file of the show into FOLDER (created if missing).
#include "demo/recipes/generators.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    // Exactly one argument, the output folder; exit code 2 marks wrong usage and 1 any later
    // failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrel-gen FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error_code form reports failure in error instead of throwing; a folder that already
    // exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "ostrel-gen: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    using Generator = bool (*)(const std::filesystem::path&);
    const Generator generators[] = {ostrel::gen::writeMusic,       ostrel::gen::writeObjects,
                                    ostrel::gen::writePointCaches, ostrel::gen::writeImages,
                                    ostrel::gen::writeSamples,     ostrel::gen::writeScenes};
    // Generators run in array order and the first failure ends the run; each has already printed
    // why.
    for (Generator generate : generators)
        if (!generate(folder))
            return 1;
    return 0;
}
