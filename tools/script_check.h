// check's pass over SCRIPT.TSS: reads the script line by line with the player's own line splitter,
// scanner and command table, follows what each command would leave behind (scene and music slots,
// the loading screen, the lowest the clock can be) and reports, by line, what would not play as
// written: unknown commands, arguments missing or misread, files that are not there, slots that are
// empty, PLAY windows the clock has already passed, and the first command at which the player
// stops the script. A script whose lines do not end in CR LF is reported, then read as fix would
// leave it, so that one run names everything.
#pragma once

#include "tools/check_findings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ostrel {
class VFS;
struct VfsFile;
} // namespace ostrel

namespace ostrel::tool {

// What check learnt of one scene by loading it as LOAD does.
struct SceneFacts {
    bool loads = false;
    std::size_t cameras = 0;
    // Its surfaces or actors name images, which only LOADINGEND loads.
    bool hasImages = false;
};
// Facts of the scene a LOAD line names, the name as the line gives it.
using SceneFactsOf = std::function<SceneFacts(const std::string& name)>;

// The scene names of the script's LOAD lines, in script order, each once.
std::vector<std::string> scenesOfScript(const VfsFile& script);

// Every finding, in line order.
std::vector<Finding> checkScript(const VFS& vfs, const VfsFile& script, const SceneFactsOf& sceneFacts);

} // namespace ostrel::tool
