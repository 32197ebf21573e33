#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ostrel {

namespace {

// A save shows as one of these whatever way the editor writes: in place (close after writing),
// by renaming a temporary file in (moved to), or as a new file; a removal or a rename away is a
// change too.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

std::string joined(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

} // namespace

FileWatch::~FileWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileWatch::open(const std::string& folder, std::string& problem) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        problem = "not a folder";
        return false;
    }
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        problem = std::strerror(errno);
        return false;
    }
    root_ = folder;
    if (!watchRoot()) {
        problem = std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    walk(false);
    return true;
}

bool FileWatch::watchRoot() {
    // The folder itself going away is told too, so that a new one of its name can be taken up.
    const int root =
        ::inotify_add_watch(fd_, root_.c_str(), kFileEvents | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF);
    if (root < 0)
        return false;
    rootWatch_ = root;
    folders_[root] = "";
    return true;
}

void FileWatch::rootLost() {
    // Folders below a folder renamed away are still watched where they went: their names would lie.
    for (const auto& [watch, relative] : folders_)
        ::inotify_rm_watch(fd_, watch);
    folders_.clear();
    rootWatch_ = -1;
}

void FileWatch::walk(bool noteFiles) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A link is not followed: a folder linked from inside itself would never end. A folder that may
    // not be read is passed over rather than ending the walk, and a linked file keeps its own name in
    // the folder, the name the show knows it by.
    constexpr auto kOptions = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(root_, kOptions, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        const std::string relative = it->path().lexically_relative(root_).generic_string();
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            addFolder(relative);
        else if (noteFiles && !relative.empty())
            touched_.insert(relative);
    }
}

void FileWatch::addFolder(const std::string& relative) {
    const std::string path = root_ + "/" + relative;
    const int watch = ::inotify_add_watch(fd_, path.c_str(), kFileEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    // A folder that is gone again, or past the user's watch limit, is simply not watched.
    if (watch >= 0)
        folders_[watch] = relative;
}

void FileWatch::readEvents(Clock::time_point now) {
    // Aligned as the kernel writes its records.
    alignas(inotify_event) char buffer[16 * 1024];
    bool lost = false;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const ssize_t next = at + static_cast<ssize_t>(sizeof event) + event.len;
            if (next > got)
                break;
            const char* nameStart = buffer + at + sizeof event;
            const std::string_view name(nameStart, ::strnlen(nameStart, event.len));
            at = next;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                lost = true;
                continue;
            }
            if (event.wd == rootWatch_ && (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                rootLost();
                continue;
            }
            if ((event.mask & IN_IGNORED) != 0) {
                folders_.erase(event.wd);
                continue;
            }
            const auto folder = folders_.find(event.wd);
            if (folder == folders_.end() || name.empty())
                continue;
            const std::string relative = joined(folder->second, name);
            if ((event.mask & IN_ISDIR) != 0) {
                // Files saved into a new folder count once it is watched; the ones written before
                // that are not seen, and no file the show uses lives in a folder made after it started.
                if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                    addFolder(relative);
                continue;
            }
            if (touched_.empty())
                firstEvent_ = now;
            touched_.insert(relative);
            lastEvent_ = now;
        }
    }
    if (lost) {
        // The kernel's queue filled up and dropped events, so any file may have changed unseen
        // (and folders made meanwhile are not watched yet): every file counts as touched.
        if (touched_.empty())
            firstEvent_ = now;
        walk(true);
        lastEvent_ = now;
    }
}

std::vector<std::string> FileWatch::poll(Clock::time_point now) {
    if (fd_ < 0)
        return {};
    readEvents(now);
    if (rootWatch_ < 0 && watchRoot()) {
        // Whatever the new folder holds may differ from what the show read: all of it counts.
        if (touched_.empty())
            firstEvent_ = now;
        walk(true);
        lastEvent_ = now;
    }
    if (touched_.empty() || (now - lastEvent_ < quiet_ && now - firstEvent_ < longest_))
        return {};
    std::vector<std::string> batch(touched_.begin(), touched_.end());
    touched_.clear();
    return batch;
}

} // namespace ostrel
