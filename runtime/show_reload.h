// The preview's reload for a folder datafile: the folder is watched, and a saved change to a file
// the show has opened (or to SCRIPT.TSS) makes the show run again to the show time it was at, with
// the new bytes, once they have been tried (reload_trial.h). A file that no longer serves, or was
// deleted, keeps its last good bytes in the VFS: the show goes on as it was, and the reason goes to
// standard error as "reload: FILE: reason" and onto the screen. The next save that serves takes effect.
#pragma once

#include "datafile/file_use_record.h"
#include "platform/file_watch.h"
#include "runtime/reload_trial.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ostrel {

struct SceneServices;
class VFS;

class ShowReload {
  public:
    // Main thread, before the show runs: watches folder, the one the VFS mounts. False, with
    // problem saying why, when it cannot be watched.
    bool watch(const std::string& folder, std::string& problem);
    bool watching() const { return watch_.isOpen(); }
    // What the VFS notes as the show opens files.
    FileUseRecord& uses() { return uses_; }

    // Main thread, between events: true when files the show uses have changed and wait for apply,
    // so the running script run should end for one to the same show time. A file changed before the
    // show first opened it counts once the show has opened it.
    bool poll();
    // Queues files (relative to the folder) as changed; poll does it for what the watch reports.
    void changed(const std::vector<std::string>& names);

    // Demo thread, with no scene loaded: reads every waiting file from the folder and tries it; one
    // that serves replaces what the VFS holds for it, one that does not is put back as it was and
    // reported. A refused file is tried again once others waiting with it have been taken, so
    // files that need each other's new version may arrive in any order. True when an image was
    // replaced: textures decoded from the old bytes must go.
    bool apply(VFS& vfs, const SceneServices& services);
    // Demo thread: the reason the last file reported still does not serve, as "FILE: reason"; empty
    // once every reported file serves again.
    std::string problem() const;
    // Any thread: the watched folder was deleted or renamed away, and no folder of its name is
    // there again yet (the watch takes up a new one as soon as it is); folderNote says so.
    bool folderGone() const { return folderGone_.load(); }
    std::string folderNote() const;

  private:
    // Reads the file and puts it in the VFS if it serves; "" then, else why not (the VFS unchanged).
    std::string take(VFS& vfs, const std::string& name, const SceneServices& services);

    FileWatch watch_;
    std::string folder_;
    FileUseRecord uses_;
    std::set<std::string> notOpenedYet_; // main thread: changed files the show has not opened
    std::atomic<bool> folderGone_{false};
    std::size_t openedSeen_ = 0; // main thread: the record's file count at the last look
    mutable std::mutex waitingMutex_;
    std::vector<std::string> waiting_;
    std::map<std::string, std::string> problems_; // demo thread: file, reason
    TrialSceneFacts facts_;                       // demo thread
    std::string lastReported_;
};

} // namespace ostrel
