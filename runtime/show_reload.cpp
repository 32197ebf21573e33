#include "runtime/show_reload.h"

#include "datafile/file_access.h"
#include "datafile/vfs.h"
#include "runtime/reload_trial.h"
#include "script/script_runner.h"
#include "textures/image_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

namespace ostrel {

bool ShowReload::watch(const std::string& folder, std::string& problem) {
    folder_ = folder.empty() ? std::string(".") : folder;
    return watch_.open(folder_, problem);
}

bool ShowReload::poll() {
    const std::vector<std::string> touched = watch_.poll();
    if (watch_.folderGone() != folderGone_.load()) {
        folderGone_.store(watch_.folderGone());
        const std::string note = folderGone_.load() ? folderNote() : folder_ + ": watched again";
        std::fprintf(stderr, "reload: %s\n", note.c_str());
        std::fflush(stderr);
    }
    // A file saved before the show first opens it is read then with the bytes of the mount, so it is
    // kept in mind until then. Only the folder's own files that the datafile holds can be opened,
    // which bounds what is kept however many other files a long session saves.
    std::copy_if(touched.begin(), touched.end(), std::inserter(notOpenedYet_, notOpenedYet_.end()),
                 [](const std::string& name) { return name.find('/') == std::string::npos; });
    std::erase_if(notOpenedYet_, [this](const std::string& name) { return !uses_.mayOpen(name); });
    const std::size_t opened = uses_.fileCount();
    if (touched.empty() && opened == openedSeen_)
        return false;
    openedSeen_ = opened;
    std::vector<std::string> wanted;
    // The script is read at every run; everything else only matters once the show has opened it.
    for (auto name = notOpenedYet_.begin(); name != notOpenedYet_.end();) {
        if (isShowScript(*name) || uses_.uses(*name)) {
            wanted.push_back(*name);
            name = notOpenedYet_.erase(name);
        } else {
            ++name;
        }
    }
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
    std::vector<std::string> pending;
    {
        std::lock_guard lock(waitingMutex_);
        pending.swap(waiting_);
    }
    bool imagesReplaced = false;
    std::map<std::string, std::string> refused;
    // Files saved together may need each other (a scene that places a layer its object gains in
    // the same save), so a refused one is tried again as long as another of them was taken.
    for (bool taken = true; taken && !pending.empty();) {
        taken = false;
        std::vector<std::string> again;
        for (const std::string& name : pending) {
            std::string why = take(vfs, name, services);
            if (!why.empty()) {
                refused[name] = std::move(why);
                again.push_back(name);
                continue;
            }
            taken = true;
            problems_.erase(name);
            imagesReplaced = imagesReplaced || isImageFileName(name);
            std::fprintf(stderr, "reload: %s: reloaded\n", name.c_str());
        }
        pending.swap(again);
    }
    for (const std::string& name : pending) {
        const std::string& why = refused[name];
        std::fprintf(stderr, "reload: %s: %s; the last good version stays\n", name.c_str(), why.c_str());
        problems_[name] = why;
        lastReported_ = name;
    }
    std::fflush(stderr);
    return imagesReplaced;
}

std::string ShowReload::take(VFS& vfs, const std::string& name, const SceneServices& services) {
    std::vector<std::uint8_t> bytes;
    if (!readFileBytes(folder_ + "/" + name, bytes, std::numeric_limits<std::uint32_t>::max())) {
        // What the reader refuses to open says more than the error's own text.
        switch (errno) {
        case ENOENT:
            return "deleted";
        case EISDIR:
            return "is a folder";
        case EINVAL:
            return "is no regular file (a FIFO, a device or a socket)";
        default:
            return std::string("cannot be read: ") + std::strerror(errno);
        }
    }
    // Only a save that ends the run sooner than the last good version is refused for it: one that
    // mends a file should not wait for every other fault of the show.
    const bool judgeRun = canEndScript(name);
    const ScriptEnding before = judgeRun ? scriptEnding(vfs, facts_, services) : ScriptEnding{};
    if (!vfs.replaceBytes(name, bytes))
        return "not in the datafile"; // made after the folder was mounted
    const std::vector<std::string> users = uses_.scenesUsing(name);
    facts_.forget(users);
    std::string why = tryChangedFile(vfs, name, users, services);
    if (why.empty() && judgeRun) {
        const ScriptEnding after = scriptEnding(vfs, facts_, services);
        if (after.ends && (!before.ends || after.line < before.line))
            why = (isShowScript(name) ? std::string() : std::string("SCRIPT.TSS ")) +
                  (after.line > 0 ? "line " + std::to_string(after.line) + ": " : std::string()) + after.why;
    }
    if (!why.empty()) {
        vfs.replaceBytes(name, bytes); // the last good bytes back
        facts_.forget(users);
    }
    return why;
}

std::string ShowReload::folderNote() const {
    return folder_ + ": the folder is gone: saves are not seen until it is there again";
}

std::string ShowReload::problem() const {
    if (problems_.empty())
        return {};
    const auto last = problems_.find(lastReported_);
    const auto shown = last != problems_.end() ? last : problems_.begin();
    return shown->first + ": " + shown->second;
}

} // namespace ostrel
