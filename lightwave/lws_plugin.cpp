// Plug-in lines: the point-cache displacement plug-in gives the latest object a PointCache whose file
// Precalc loads later; every other plug-in is ignored. These lines act on the latest object whatever
// item the surrounding lines describe.
#include "base/debug_log.h"
#include "base/notes.h"
#include "lightwave/lws_scene_reader.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <new>

namespace ostrel {

bool LwsSceneReader::Plugin(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::string pluginClass;
    std::int32_t index = 0;
    std::string server;
    if (currentObject_ == nullptr || !scan.word(keyword) || !scan.word(pluginClass) || !scan.integer(index) ||
        !scan.word(server) || server != "MD_Plug")
        return true;
    try {
        // Replaces an earlier cache of the object with its start frame and name.
        currentObject_->pointCache = std::make_unique<PointCache>();
    } catch (const std::bad_alloc&) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                 "LWSLDR(Plugin) - \"%s\": Not enough memory available!", fileName_.c_str());
        return false;
    }
    return true;
}

bool LwsSceneReader::MDFLAG(std::string_view line) {
    if (currentObject_ == nullptr || !currentObject_->pointCache) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.mdflag-without-cache"}, fileName_,
                 "LWSLDR(MDFLAG) - \"%s\" MDD is not enabled, error while processing flags!",
                 fileName_.c_str());
        return false;
    }
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t flags[3] = {};
    // Only the third number, the start frame, is used; without it the start frame stays.
    if (scan.word(keyword) && scan.integer(flags[0]) && scan.integer(flags[1]) && scan.integer(flags[2]))
        currentObject_->pointCache->startFrame = flags[2];
    return true;
}

bool LwsSceneReader::Filename(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::string name;
    if (scan.word(keyword))
        scan.word(name);
    // A path keeps what follows its last separator, spaces included; a bare name is the word itself.
    const std::size_t separator = line.find_last_of("/\\:");
    if (separator != std::string_view::npos)
        name = std::string(line.substr(separator + 1));
    if (currentObject_ == nullptr || !currentObject_->pointCache) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.filename-without-cache"}, fileName_,
                 "LWSLDR(Filename) - MDD got no valid filename, can't load MDD!");
        return false;
    }
    // The cache record holds at most kMaxFileName characters; a longer name keeps its beginning
    // (the file lookup matches names by their beginning).
    if (name.size() > PointCache::kMaxFileName)
        name.resize(PointCache::kMaxFileName);
    currentObject_->pointCache->fileName = std::move(name);
    OSTREL_LOG(DebugLog::kInfo, "LWSLDR(Filename) - Found MDD file reference, marked for later processing");
    return true;
}

} // namespace ostrel
