#include "tools/capture_stop.h"

#include <atomic>
#include <csignal>

namespace ostrel::tool {

namespace {

std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void requestStop(int signal) {
    requestedBy.store(signal);
}

} // namespace

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    // The second signal finds the default action: the tool ends at once.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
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

} // namespace ostrel::tool
