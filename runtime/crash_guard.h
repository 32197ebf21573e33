// The demo thread's guard against access violations. A fault inside it becomes a crash report and
// an orderly end (context released, screen mode restored, the process ending normally) instead of
// a dead process and a screen left in the show's mode. Only SIGSEGV and SIGBUS on the guarded
// thread are caught; anything else, on any other thread, or a second fault, takes the platform's
// default.
//
// The orderly end runs display, GL and sound code after a fault that may have left one of their
// locks (or the allocator's) held, so it may never finish. A watchdog (a thread started with the
// first guard, idle until a fault) ends the process when the end has not come within its period of
// the fault: the viewer then sees the report on standard error (and in its box, when the box could
// still be shown), the picture stays frozen until the period runs out, then the window goes, one
// line on standard error says the player was stopped, and the exit code is 1. The display mode is
// not given back on that path. The time the report's box waits for its answer is not counted: after
// the answer the process has a whole period again.
#pragma once

#include "runtime/crash_report.h"

#include <csetjmp>
#include <csignal>
#include <functional>
#include <memory>

namespace ostrel {

class CrashGuard {
  public:
    static constexpr unsigned kWatchdogSeconds = 10;

    // watchdogSeconds: how long the process has to end after a fault, the box's time aside.
    explicit CrashGuard(unsigned watchdogSeconds = kWatchdogSeconds);
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
    ~CrashGuard();

    // Runs work on this thread inside the guard. True when work returned; false when an access
    // violation cut it short, and report() then holds the text and the watchdog runs until the
    // process ends. The guard is spent by a fault.
    bool run(const std::function<void()>& work);
    const char* report() const { return report_; }

  private:
    friend void onAccessViolation(int signal, siginfo_t* info, void* context);

    sigjmp_buf jump_;
    unsigned watchdogSeconds_;
    char report_[kCrashReportSize] = {};
    std::unique_ptr<char[]> signalStack_;
};

// Hands a crash report to the viewer: the fatal record in the debug log's file when it is open,
// then the "ZUDU3 Engine" box (also echoed to standard error), which blocks until answered.
void reportCrash(const char* report);

} // namespace ostrel
