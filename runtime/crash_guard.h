// The demo thread's guard against access violations. A fault inside it becomes a crash report and
// an orderly end (context released, screen mode restored, the process ending normally) instead of
// a dead process and a screen left in the show's mode. Only SIGSEGV and SIGBUS on the guarded
// thread are caught; anything else, on any other thread, or a second fault, takes the platform's
// default.
#pragma once

#include "runtime/crash_report.h"

#include <csetjmp>
#include <csignal>
#include <functional>
#include <memory>

namespace ostrel {

class CrashGuard {
  public:
    CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
    ~CrashGuard();

    // Runs work on this thread inside the guard. True when work returned; false when an access
    // violation cut it short, and report() then holds the text. The guard is spent by a fault.
    bool run(const std::function<void()>& work);
    const char* report() const { return report_; }

  private:
    friend void onAccessViolation(int signal, siginfo_t* info, void* context);

    sigjmp_buf jump_;
    char report_[kCrashReportSize] = {};
    std::unique_ptr<char[]> signalStack_;
};

// Hands a crash report to the viewer: the fatal record in the debug log's file when it is open,
// then the "ZUDU3 Engine" box (also echoed to standard error), which blocks until answered.
void reportCrash(const char* report);

} // namespace ostrel
