#include "runtime/show_reload.h"

#include "datafile/file_access.h"
#include "datafile/vfs.h"
#include "runtime/reload_trial.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ostrel {

bool ShowReload::watch(const std::string& folder, std::string& problem) {
    folder_ = folder.empty() ? std::string(".") : folder;
    return watch_.open(folder_, problem);
}

bool ShowReload::poll() {
    const std::vector<std::string> touched = watch_.poll();
    if (touched.empty())
        return false;
    std::vector<std::string> wanted;
    // The script is read at every run; everything else only matters once the show has opened it.
    std::copy_if(touched.begin(), touched.end(), std::back_inserter(wanted),
                 [this](const std::string& name) { return isScriptFile(name) || uses_.uses(name); });
    if (wanted.empty())
        return false;
    changed(wanted);
    return true;
}

void ShowReload::changed(const std::vector<std::string>& names) {
    std::lock_guard lock(waitingMutex_);
    for (const std::string& name : names) {
        if (std::find(waiting_.begin(), waiting_.end(), name) == waiting_.end())
            waiting_.push_back(name);
    }
}

bool ShowReload::apply(VFS& vfs, const SceneServices& services) {
    std::vector<std::string> names;
    {
        std::lock_guard lock(waitingMutex_);
        names.swap(waiting_);
    }
    bool imagesReplaced = false;
    for (const std::string& name : names) {
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (!readFileBytes(folder_ + "/" + name, bytes, std::numeric_limits<std::uint32_t>::max()))
            why = errno == ENOENT ? "deleted" : std::string("cannot be read: ") + std::strerror(errno);
        else if (!vfs.replaceBytes(name, bytes))
            why = "not in the datafile"; // made after the folder was mounted
        else if (why = tryChangedFile(vfs, name, uses_.scenesUsing(name), services); !why.empty())
            vfs.replaceBytes(name, bytes); // the last good bytes back
        if (why.empty()) {
            problems_.erase(name);
            imagesReplaced = imagesReplaced || isImageFile(name);
            std::fprintf(stderr, "reload: %s: reloaded\n", name.c_str());
            continue;
        }
        std::fprintf(stderr, "reload: %s: %s; the last good version stays\n", name.c_str(), why.c_str());
        problems_[name] = why;
        lastReported_ = name;
    }
    std::fflush(stderr);
    return imagesReplaced;
}

std::string ShowReload::problem() const {
    if (problems_.empty())
        return {};
    const auto last = problems_.find(lastReported_);
    const auto shown = last != problems_.end() ? last : problems_.begin();
    return shown->first + ": " + shown->second;
}

} // namespace ostrel
