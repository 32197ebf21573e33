// Whether a file of a folder datafile, as the preview's reload found it changed, still serves the
// show: tried with the bytes the VFS now holds for it, before a run of the show depends on them.
// A scene, object or point cache is tried by loading every scene that opened it as LOAD loads it
// (which needs the demo thread's OpenGL context: objects reserve display lists); an image by
// decoding it; the script by its line ends (CR LF) and by finding the scene each LOAD names. Other
// files (music, samples) are not tried.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct SceneServices;
class VFS;

// The script, and the images the decoder reads, by their names.
bool isScriptFile(std::string_view name);
bool isImageFile(std::string_view name);

// "" when the file serves; otherwise why not, in one line. scenes: the scenes that opened the file;
// services: what they are attached to while tried (scratch ones are put in for the texture cache and
// the random sequence, so the show's own are left as they were).
std::string tryChangedFile(const VFS& vfs, const std::string& name, const std::vector<std::string>& scenes,
                           const SceneServices& services);

} // namespace ostrel
