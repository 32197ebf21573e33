// The starter show that `new` writes: a scene with a camera, a light, a keyed box and a fade, the
// loading picture and tune under their fixed names, a short tune and the script that plays them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::tool {

struct StarterFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Every file of the show, made in memory; empty when a writer refused its part (a bug, not input).
std::vector<StarterFile> starterShow();

} // namespace ostrel::tool
