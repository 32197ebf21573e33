// check's pass over the lines of a LightWave scene file: reports, by line, what the engine's scene
// reader skips or misreads without a word, since a scene that loads can still not be the scene its
// author wrote: keywords it does not know, fields that are not numbers, key and channel counts that
// do not match the lines after them, blocks that do not close, actor nulls whose keyword or
// parameters are not what the actor reads, item lines of later versions, and line ends other than
// CR LF. The reader itself is not involved: this pass only reads the text the reader would get.
#pragma once

#include "base/notes.h"

#include <string>
#include <vector>

namespace ostrel {
class VFS;
struct VfsFile;
} // namespace ostrel

namespace ostrel::tool {

struct SceneLint {
    // The files ACTSPS nulls load as sub-scenes, for a pass of their own.
    std::vector<std::string> subScenes;
};

// Without strict only the findings that keep a scene from loading or an actor from its files: the
// ones every check shows. With strict, everything. Each goes to sink as the line that shows it is
// read, or once the item or block it concerns has ended.
SceneLint lintScene(const VFS& vfs, const VfsFile& scene, bool strict, NoteListener& sink);

} // namespace ostrel::tool
