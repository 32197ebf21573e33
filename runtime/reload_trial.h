// Whether a file of a folder datafile, as the preview's reload found it changed, still serves the
// show: tried with the bytes the VFS now holds for it, before a run of the show depends on them.
// A scene, object or point cache is tried by loading every scene that opened it as LOAD loads it
// (which needs the demo thread's OpenGL context: objects reserve display lists); an image by
// decoding it; a module by reading it as the sound library plays it; a scene that no line of ends in
// CR LF (it loads empty) is refused outright. Other files (samples) are not tried by themselves. Then the
// script is judged as check judges it (script_check.h), with the scenes as they now load: a save with which
// the run would end sooner than with the last good version (a command the player stops at, lines read as one,
// a PLAY of a camera the scene no longer has) is refused, since the end of the run would end the preview.
#pragma once

#include "script/script_check.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct SceneServices;
class VFS;

// What the scenes the script loads are, each learnt by loading it as LOAD does; kept from one trial
// to the next until a file they opened changes.
class TrialSceneFacts {
  public:
    SceneFacts of(const VFS& vfs, const std::string& scene, const SceneServices& services);
    void forget(const std::vector<std::string>& scenes);

  private:
    std::map<std::string, SceneFacts> known_;
};

// Where the script, as the VFS holds it now, ends sooner than its lines say; ends false when it
// runs to its last line. line 0: before its first line.
struct ScriptEnding {
    bool ends = false;
    std::size_t line = 0;
    std::string why; // "SCRIPT.TSS line N: reason"
};
ScriptEnding scriptEnding(const VFS& vfs, TrialSceneFacts& facts, const SceneServices& services);

// Whether a change to the file can end the script's run sooner: the script, scenes and what they load.
bool canEndScript(std::string_view name);

// "" when the file serves; otherwise why not, in one line. scenes: the scenes that opened the file;
// services: what they are attached to while tried (scratch ones are put in for the texture cache and
// the random sequence, so the show's own are left as they were).
std::string tryChangedFile(const VFS& vfs, const std::string& name, const std::vector<std::string>& scenes,
                           const SceneServices& services);

} // namespace ostrel
