#include "tools/capture/capture_stop.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace ostrel::tool {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> requestedBy{0};
// One bit per stop signal that has come: the second of a kind ends the tool.
std::atomic<unsigned> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "set from a signal handler");

// What the handler reads lives in fixed slots: it may neither allocate nor take a lock. A slot is
// claimed, filled and only then marked ready, so the handler never reads a path being written.
enum SlotState { kFree, kClaimed, kReady };

struct TemporarySlot {
    std::atomic<int> state{kFree};
    char path[4096] = {};
};
std::array<TemporarySlot, 8> temporaries;

struct ChildSlot {
    std::atomic<pid_t> pid{0};
    std::atomic<bool> passStop{false};
};
std::array<ChildSlot, 4> children;
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "read from a signal handler");

// A file, or a folder of files as a capture or a join writes it, with calls that are safe in a
// signal handler. Another thread may still add a file to the folder meanwhile, hence the passes.
void removeFromHandler(const char* path) {
    if (::unlink(path) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    for (int pass = 0; pass < 4; ++pass) {
        const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            return;
        alignas(dirent64) char entries[4096];
        ssize_t length;
        while ((length = ::getdents64(folder, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(folder, entry->d_name, 0);
                at += entry->d_reclen;
            }
        }
        ::close(folder);
        if (::rmdir(path) == 0 || errno != ENOTEMPTY)
            return;
    }
}

void onStopSignal(int signal) {
    const int savedErrno = errno;
    const unsigned bit = 1u << signal;
    if ((signalsSeen.fetch_or(bit) & bit) == 0) {
        requestedBy.store(signal);
        for (ChildSlot& child : children) {
            const pid_t pid = child.pid.load();
            if (pid > 0 && child.passStop.load())
                ::kill(pid, signal);
        }
        errno = savedErrno;
        return;
    }
    // The second of its kind: whoever sends it wants the tool gone now, and nothing of it left.
    for (ChildSlot& child : children) {
        if (const pid_t pid = child.pid.load(); pid > 0)
            ::kill(pid, SIGKILL);
    }
    for (TemporarySlot& temporary : temporaries) {
        if (temporary.state.load() == kReady)
            removeFromHandler(temporary.path);
    }
    // Pending until the handler returns, and then it takes its default action: the tool ends as
    // the signal ends any program.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
    // A dead encoder shows up as a failed write, not as a killed capture.
    std::signal(SIGPIPE, SIG_IGN);
}

bool stopRequested() {
    return requestedBy.load() != 0;
}

int stopSignal() {
    return requestedBy.load();
}

void watchTemporary(const std::string& path) {
    if (path.empty() || path.size() >= sizeof TemporarySlot::path)
        return;
    for (TemporarySlot& slot : temporaries) {
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kClaimed))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kReady);
        return;
    }
}

void forgetTemporary(const std::string& path) {
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() == kReady && path == slot.path) {
            slot.state.store(kFree);
            return;
        }
    }
}

void watchChild(pid_t child, bool passStop) {
    for (ChildSlot& slot : children) {
        pid_t free = 0;
        if (slot.pid.compare_exchange_strong(free, child)) {
            slot.passStop.store(passStop);
            return;
        }
    }
}

void forgetChild(pid_t child) {
    for (ChildSlot& slot : children) {
        pid_t watched = child;
        if (slot.pid.compare_exchange_strong(watched, 0)) {
            slot.passStop.store(false);
            return;
        }
    }
}

StopSignalsHeld::StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : kStopSignals)
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

StopSignalsHeld::~StopSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

} // namespace ostrel::tool
