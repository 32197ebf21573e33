/*
 * Measures startup and jump delays and prints them on standard error. The process start time comes
 * from /proc/self/stat and is compared with the boot-time clock. Frame and jump instants are kept
 * as steady_clock tick counts in atomics, so any thread may note them. Nothing prints until
 * reportStartupTimes has been called, except that noteJumpAsked always records its time.
 */
#include "runtime/startup_times.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace ostrel {

namespace {

// Gate set by reportStartupTimes; nothing prints while false.
std::atomic<bool> reporting{false};
// One flag per FirstFrame kind, indexed by the enum's value, set once that kind's first frame has
// printed.
std::atomic<bool> seen[2] = {false, false};
// steady_clock ticks of the latest loading-screen frame; 0 before the first.
std::atomic<std::chrono::steady_clock::rep> lastLoadingFrame{0};
// Tick count at the latest jump key; 0 when no jump is waiting for its first frame.
std::atomic<std::chrono::steady_clock::rep> jumpAsked{0};

// Field 22 of /proc/self/stat: the start time in clock ticks since boot. The command name in
// field 2 may hold spaces and parentheses, so the count starts after its last ')'.
bool processStartTicks(unsigned long long& ticks) {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr)
        return false;
    char text[1024] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // At most 1023 bytes are read, so the terminator always fits.
    text[length] = '\0';
    const char* field = std::strrchr(text, ')');
    if (field == nullptr)
        return false;
    // field points at the end of field 2; skip fields 3 to 21.
    for (int i = 3; i <= 22; ++i) {
        // Searching from field + 1 finds the blank before field i, so after the pass for 22 the
        // number follows it.
        field = std::strchr(field + 1, ' ');
        if (field == nullptr)
            return false;
    }
    return std::sscanf(field + 1, "%llu", &ticks) == 1;
}

} // namespace

long millisecondsSinceProcessStart() {
    unsigned long long ticks = 0;
    timespec now{};
    const long perSecond = sysconf(_SC_CLK_TCK);
    // Boot time includes time spent suspended, as the kernel's start ticks do.
    if (!processStartTicks(ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long long nowMs = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // 12345 ticks at 100 per second gives 123450 ms after boot.
    const long long startMs = static_cast<long long>(ticks) * 1000 / perSecond;
    return static_cast<long>(nowMs - startMs);
}

void reportStartupTimes() {
    reporting.store(true);
}

void noteFramePresented(FirstFrame kind) {
    if (!reporting.load())
        return;
    // Updated on every loading frame, not just the first, so noteSeekReached measures from the
    // latest.
    if (kind == FirstFrame::LoadingScreen)
        lastLoadingFrame.store(std::chrono::steady_clock::now().time_since_epoch().count());
    // exchange returns the old flag, so only the first frame of each kind prints.
    if (seen[static_cast<int>(kind)].exchange(true))
        return;
    std::fprintf(stderr, "startup: first frame of the %s after %ld ms\n",
                 kind == FirstFrame::LoadingScreen ? "loading screen" : "show",
                 millisecondsSinceProcessStart());
}

void noteJumpAsked() {
    jumpAsked.store(std::chrono::steady_clock::now().time_since_epoch().count());
}

void noteSeekReached() {
    if (!reporting.load())
        return;
    using Clock = std::chrono::steady_clock;
    // exchange(0) takes the jump, so a later seek with no new key measures from the loading screen
    // again.
    if (const Clock::rep asked = jumpAsked.exchange(0); asked != 0) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            Clock::now() - Clock::time_point(Clock::duration(asked)))
                            .count();
        std::fprintf(stderr, "preview: first frame after a jump %lld ms after the key\n",
                     static_cast<long long>(ms));
        return;
    }
    const Clock::rep loading = lastLoadingFrame.load();
    // With no loading frame yet, the time measured is 0 ms.
    const Clock::time_point since = loading != 0 ? Clock::time_point(Clock::duration(loading)) : Clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    std::fprintf(stderr, "startup: first frame at the start time %lld ms after the loading screen\n",
                 static_cast<long long>(ms));
}

} // namespace ostrel
