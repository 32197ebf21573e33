// The crash report's text, and the guard turning a real access violation on its thread into that
// report instead of the end of the process.
#include "runtime/crash_guard.h"
#include "runtime/crash_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ostrel {
namespace {

TEST(CrashReportTest, ListsTheAddressAndEachRegisterUnderItsLabel) {
    const FaultRegister registers[] = {{"RAX", 0x1},
                                       {"RBX", 0xFFFFFFFFFFFFFFFFull},
                                       {"RCX", 0x123456789abcdef0ull},
                                       {"RDX", 0},
                                       {"RSI", 0x10},
                                       {"RDI", 0xdeadbeef}};
    char buffer[kCrashReportSize];
    const std::size_t length = formatCrashReport(buffer, sizeof buffer, 0x401a2bull, registers, 6);
    const std::string report(buffer, length);
    EXPECT_EQ(report.substr(0, 36), "[ Brannock violated your windows ]\n\n");
    EXPECT_NE(report.find("Exception Handler returned Access Violation at 0x0000000000401a2b\n\n"
                          "RAX: 0x0000000000000001\nRBX: 0xffffffffffffffff\nRCX: 0x123456789abcdef0\n"
                          "RDX: 0x0000000000000000\nRSI: 0x0000000000000010\nRDI: 0x00000000deadbeef\n\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.back(), '\n'); // the contact line closes it
}

TEST(CrashReportTest, ASmallBufferIsCutShortAndTerminated) {
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(formatCrashReport(buffer, sizeof buffer, 0, nullptr, 0), 15u);
    EXPECT_EQ(std::string(buffer), "[ Brannock viol");
}

void touchUnmappedMemory() {
    volatile std::uintptr_t unmapped = 8; // volatile: the compiler may not see the fault coming
    *reinterpret_cast<volatile int*>(unmapped) = 1;
}

TEST(CrashGuardDeathTest, AnAccessViolationInsideEndsTheWorkWithAReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own, which ends before the watchdog armed by the fault would end it; the
    // checks' failures show in its output.
    EXPECT_EXIT(
        {
            // On a thread of its own, as the demo thread is.
            std::thread([] {
                CrashGuard guard;
                bool after = false;
                EXPECT_FALSE(guard.run([&] {
                    touchUnmappedMemory();
                    after = true;
                }));
                EXPECT_FALSE(after);
                const std::regex labelled("Access Violation at 0x[0-9a-f]{16}\n\n"
                                          "RAX: 0x[0-9a-f]{16}\nRBX: 0x[0-9a-f]{16}\nRCX: 0x[0-9a-f]{16}\n"
                                          "RDX: 0x[0-9a-f]{16}\nRSI: 0x[0-9a-f]{16}\nRDI: 0x[0-9a-f]{16}\n");
                EXPECT_TRUE(std::regex_search(guard.report(), labelled)) << guard.report();

                // Work that does not fault runs to its end.
                CrashGuard second;
                bool ran = false;
                EXPECT_TRUE(second.run([&] { ran = true; }));
                EXPECT_TRUE(ran);
            }).join();
            std::_Exit(testing::Test::HasFailure() ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CrashGuardDeathTest, AFaultOnAnotherThreadOrAfterTheGuardTakesThePlatformsDefault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The guard is spent by its fault: a second one ends the process.
    EXPECT_EXIT(
        {
            CrashGuard guard;
            guard.run([] { touchUnmappedMemory(); });
            touchUnmappedMemory();
        },
        testing::KilledBySignal(SIGSEGV), "");
    // A fault on a thread the guard does not watch ends the process while the guard is armed.
    EXPECT_EXIT(
        {
            CrashGuard guard;
            guard.run([] { std::thread(touchUnmappedMemory).join(); });
        },
        testing::KilledBySignal(SIGSEGV), "");
}

// What follows a fault may wait for a lock the fault left held; the watchdog ends the process then,
// long before this gives up with exit code 3.
void waitForTheWatchdog() {
    sleep(30);
    std::_Exit(3);
}

TEST(CrashGuardDeathTest, AfterAFaultAProcessThatDoesNotEndIsEndedByTheWatchdog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CrashGuard guard(1);
            guard.run(touchUnmappedMemory);
            waitForTheWatchdog();
        },
        testing::ExitedWithCode(1), "did not end in time after the crash report");
    // The report's box, a process of its own as the window system shows it, waits three periods
    // for its answer: that time is not counted, and what follows the answer gets a whole period.
    EXPECT_EXIT(
        {
            // The box is up before the fault, so that however long the report takes on a busy
            // machine, no second of the period passes before the watchdog sees it.
            const pid_t box = fork();
            if (box == 0) {
                sleep(3);
                _exit(0);
            }
            CrashGuard guard(1);
            guard.run(touchUnmappedMemory);
            while (waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
            }
            std::fputs("answered\n", stderr);
            waitForTheWatchdog();
        },
        testing::ExitedWithCode(1), "answered\n.*did not end in time");
}

} // namespace
} // namespace ostrel
