// check's pass over SCRIPT.TSS: reads the script line by line with the player's own line splitter,
// scanner and command table, follows what each command would leave behind (scene and music slots,
// the loading screen, the lowest the clock can be) and reports, by line, what would not play as
// written: unknown commands, arguments missing or misread, files that are not there, slots that are
// empty, PLAY windows the clock has already passed, and the first command at which the player
// stops the script. A script whose lines do not end in CR LF is reported, then read as fix would
// leave it, so that one run names everything. check prints what it finds; the preview's reload
// refuses a saved script, or a scene, with which the run would end (Finding::endsScript).
#pragma once

#include "base/notes.h"
#include "script/check_findings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {
class VFS;
struct VfsFile;

// What check learnt of one scene by loading it as LOAD does.
struct SceneFacts {
    bool loads = false;
    std::size_t cameras = 0;
    // Its surfaces or actors name images, which only LOADINGEND loads.
    bool hasImages = false;
    // Why it does not load, in one line; empty when the judge shows the reasons itself.
    std::string whyNot;
};
// Facts of the scene a LOAD line names, the name as the line gives it.
using SceneFactsOf = std::function<SceneFacts(const std::string& name)>;

// The scene names of the script's LOAD lines, in script order, each once.
std::vector<std::string> scenesOfScript(const VfsFile& script);

// What is judged besides what makes the script stop: whether its modules play and its loading
// picture shows. The preview's reload asks only what would end the run.
enum class ScriptJudging { Everything, StopsOnly };

// Every finding, in line order but for the line ends, which come first, into sink.
void checkScript(const VFS& vfs, const VfsFile& script, const SceneFactsOf& sceneFacts, NoteListener& sink,
                 ScriptJudging judging = ScriptJudging::Everything);

} // namespace ostrel
