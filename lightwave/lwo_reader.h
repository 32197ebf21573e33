// Reads one LightWave object file (LWO2) held in memory into a Scene: one Object per layer, one
// Surface per tag, texture coordinates, surface settings, image layers and envelope copies. No file,
// however malformed, makes the reader touch memory outside it; input that would need such a read is
// refused.
#pragma once

#include "datafile/ascii_case.h"

#include <string_view>

namespace ostrel {

class Scene;
struct VfsFile;

// Object files by their names.
constexpr bool isObjectFileName(std::string_view name) {
    return hasExtensionIgnoreAsciiCase(name, "lwo");
}

class LwoReader {
  public:
    // Creates every layer of the file in the scene. False when the file is missing, not LWO2 or
    // malformed; what was created before the fault stays in the scene (the caller discards it).
    static bool Load(const VfsFile* file, Scene* scene);
};

} // namespace ostrel
