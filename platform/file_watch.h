// Which files of a folder (and its subfolders) were saved, created, renamed or deleted, from the
// kernel's file notification (inotify), so nothing reads the folder to find out. Editors save by
// writing a temporary file and renaming it over the old one, and tools save several files at once,
// so events are gathered until the folder has been quiet for a moment and handed over as one batch.
// A folder deleted and made again (or renamed away and another put in its place) is watched again.
// Linux only; the descriptor never blocks, so the owner polls it between other work.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel {

class FileWatch {
  public:
    using Clock = std::chrono::steady_clock;

    // quiet: how long no event may arrive before a batch is handed over; longest: how long a steady
    // stream of events may hold one back.
    explicit FileWatch(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                       std::chrono::milliseconds longest = std::chrono::milliseconds(1000))
        : quiet_(quiet), longest_(longest) {}
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch();

    // Starts watching folder and every folder below it (and those made later). False, with problem
    // saying why, when the folder cannot be watched.
    bool open(const std::string& folder, std::string& problem);
    bool isOpen() const { return fd_ >= 0; }

    // Reads what the kernel has queued, without waiting. Once the folder has been quiet for the
    // quiet time (or the first event waited the longest time), returns the names of the files
    // touched since the last batch, relative to the folder with '/' between folders, each once,
    // sorted; otherwise nothing. When the kernel dropped events, every file in the folder is named.
    std::vector<std::string> poll(Clock::time_point now = Clock::now());
    // The folder was deleted or renamed away: nothing is seen until a folder of its name is there
    // again, which poll watches from then on, every file in it counting as touched.
    bool folderGone() const { return fd_ >= 0 && rootWatch_ < 0; }

  private:
    void addFolder(const std::string& relative);
    // Watches every folder below the root not watched yet; with noteFiles, every file below it
    // counts as touched.
    void walk(bool noteFiles);
    void readEvents(Clock::time_point now);
    bool watchRoot();
    void rootLost();

    std::chrono::milliseconds quiet_;
    std::chrono::milliseconds longest_;
    int fd_ = -1;
    std::string root_;
    int rootWatch_ = -1;
    std::map<int, std::string> folders_; // watch descriptor: the folder relative to the root ("" for it)
    std::set<std::string> touched_;
    Clock::time_point firstEvent_{};
    Clock::time_point lastEvent_{};
};

} // namespace ostrel
