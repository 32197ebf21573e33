#include "runtime/stop_signals.h"

#include "runtime/frame_times.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace ostrel {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool startedIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The parent process id of /proc/PID/stat, or -1. The command name in parentheses may hold spaces
// and parentheses of its own, so the fields are read from after its last ')'.
pid_t parentOf(const char* pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -1;
    char line[512];
    const size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[length] = '\0';
    const char* close = nullptr;
    for (const char* c = line; *c != '\0'; ++c)
        if (*c == ')')
            close = c;
    char state = 0;
    int parent = -1;
    if (close == nullptr || std::sscanf(close + 1, " %c %d", &state, &parent) != 2)
        return -1;
    return parent;
}

// The only children the player has are the processes the window system forks to show a message
// box; they inherited the blocked stop signals, so nothing but this ends them.
void endChildProcesses() {
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        if (parentOf(entry->d_name) == self)
            kill(static_cast<pid_t>(std::atoi(entry->d_name)), SIGKILL);
    }
    closedir(proc);
}

} // namespace

void watchStopSignals(StopSignalHandler handler) {
    // A reader of the frame-times record or of the messages that goes away must not end the show,
    // in fullscreen without the display mode given back: the write fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t watched;
    sigemptyset(&watched);
    bool any = false;
    for (const int signal : kStopSignals) {
        if (!startedIgnored(signal)) {
            sigaddset(&watched, signal);
            any = true;
        }
    }
    if (!any)
        return;
    pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    std::thread([watched, handler] {
        for (;;) {
            int signal = 0;
            if (sigwait(&watched, &signal) == 0)
                handler(signal);
        }
    }).detach();
}

void exitForSignal(int signal) {
    endChildProcesses();
    // The record of frame pacing is wanted most when the show was stopped by hand.
    frameTimes().flushAtExit();
    // No flush of stderr: its lock may be held by a thread stuck writing to a pipe nobody reads,
    // which would keep the player from ending. The system call itself, not _exit: a sanitizer's
    // _exit flushes the standard streams first and so waits on that very lock.
    syscall(SYS_exit_group, 128 + signal);
    __builtin_unreachable();
}

} // namespace ostrel
