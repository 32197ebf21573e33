// Reading an object's MDD point cache and deforming its render vertices from it every frame.
#pragma once

#include "base/notes.h"
#include "datafile/ascii_case.h"

#include <string_view>

namespace ostrel {

struct Object;
class VFS;

// Reads the object's cache file; on success the object becomes dynamic. A cache that cannot be used
// (file missing, empty name, short file, fewer than two frames, frames closer than one scene frame)
// is dropped with a diagnostic, also a refusal note to notes, and the object is drawn without it.
// False in that case.
// Point-cache files by their names.
constexpr bool isPointCacheFileName(std::string_view name) {
    return hasExtensionIgnoreAsciiCase(name, "mdd");
}

bool LoadMDD(Object& object, const VFS& vfs, NoteListener& notes = noNotes());

// Moves the render vertices to the cache's positions at scene time t (frames), interpolated between
// the two cache frames around it. Outside the cache's span they keep what they last held.
void applyPointCache(Object& object, float t);

} // namespace ostrel
