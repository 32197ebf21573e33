#include "runtime/crash_guard.h"

#include "base/debug_log.h"
#include "platform/message_box.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <sys/wait.h>
#include <thread>
#include <ucontext.h>
#include <unistd.h>

namespace ostrel {

namespace {

constexpr std::size_t kSignalStackSize = 64 * 1024;

std::atomic<CrashGuard*> armedGuard = nullptr;
pthread_t armedThread;

// The watchdog waits on this until a fault hands it its period.
sem_t watchdogStart;
std::atomic<unsigned> watchdogPeriod = 0;

// The instruction that faulted and the registers the report lists, from the signal's context (on a
// processor without a register list, the address the kernel reports).
std::size_t faultRegisters(const void* context, const siginfo_t* info, std::uint64_t& address,
                           FaultRegister* registers) {
    address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    const auto& r = uc->uc_mcontext.gregs;
    address = static_cast<std::uint64_t>(r[REG_RIP]);
    const FaultRegister list[] = {
        {"RAX", static_cast<std::uint64_t>(r[REG_RAX])}, {"RBX", static_cast<std::uint64_t>(r[REG_RBX])},
        {"RCX", static_cast<std::uint64_t>(r[REG_RCX])}, {"RDX", static_cast<std::uint64_t>(r[REG_RDX])},
        {"RSI", static_cast<std::uint64_t>(r[REG_RSI])}, {"RDI", static_cast<std::uint64_t>(r[REG_RDI])}};
#elif defined(__aarch64__)
    const auto& m = uc->uc_mcontext;
    address = m.pc;
    const FaultRegister list[] = {{"X0", m.regs[0]}, {"X1", m.regs[1]}, {"X2", m.regs[2]},
                                  {"X3", m.regs[3]}, {"X4", m.regs[4]}, {"X5", m.regs[5]}};
#else
    // Other processors: no register list yet, only the faulting address the kernel gives.
    (void)uc;
    (void)registers;
    return 0;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
    for (std::size_t i = 0; i < std::size(list); ++i)
        registers[i] = list[i];
    return std::size(list);
#endif
}

void takeDefault(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Blocked while this handler runs: delivered, with the default action, as it returns.
    raise(signal);
}

// The report's box is up while the process has a child: the window system shows message boxes from
// a process it forks, and the player starts no other. WNOWAIT only looks; the box's own code
// collects its process.
bool reportBoxShowing() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// A thread of its own rather than a timer signal: it needs no thread to take a signal, interrupts
// no system call, and uses nothing a fault can have left locked (no allocation, no stdio).
void watchdog() {
    while (sem_wait(&watchdogStart) != 0) {
    }
    // Counted in tenths, so that the period after the box closes is whole to a tenth of a second.
    const unsigned period = watchdogPeriod.load() * 10;
    unsigned left = period;
    for (;;) {
        timespec tenth{0, 100'000'000};
        while (nanosleep(&tenth, &tenth) != 0 && errno == EINTR) {
        }
        // The seconds the report's box waits for the viewer are not the end's: what follows the
        // answer gets a whole period.
        if (reportBoxShowing()) {
            left = period;
            continue;
        }
        if (left <= 1)
            break;
        --left;
    }
    static const char message[] = "ostrel: the player did not end in time after the crash report and was "
                                  "stopped; the display mode may not have been restored.\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    _exit(1);
}

// Started before any fault, while starting a thread is still safe; it waits for good unless one comes.
void startWatchdogOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sem_init(&watchdogStart, 0, 0);
        std::thread(watchdog).detach();
    });
}

} // namespace

void onAccessViolation(int signal, siginfo_t* info, void* context) {
    CrashGuard* guard = armedGuard.load();
    if (guard == nullptr || !pthread_equal(pthread_self(), armedThread)) {
        takeDefault(signal);
        return;
    }
    armedGuard.store(nullptr); // a fault during the release steps is not caught again
    std::uint64_t address = 0;
    FaultRegister registers[8];
    const std::size_t count = faultRegisters(context, info, address, registers);
    formatCrashReport(guard->report_, sizeof guard->report_, address, registers, count);
    siglongjmp(guard->jump_, 1);
}

CrashGuard::CrashGuard(unsigned watchdogSeconds)
    : watchdogSeconds_(watchdogSeconds), signalStack_(std::make_unique<char[]>(kSignalStackSize)) {}

CrashGuard::~CrashGuard() {
    CrashGuard* self = this;
    armedGuard.compare_exchange_strong(self, nullptr);
    stack_t stack{};
    stack.ss_flags = SS_DISABLE;
    sigaltstack(&stack, nullptr);
}

bool CrashGuard::run(const std::function<void()>& work) {
    // The handler runs on a stack of its own: a fault may come from a stack that is used up.
    stack_t stack{};
    stack.ss_sp = signalStack_.get();
    stack.ss_size = kSignalStackSize;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onAccessViolation;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);

    startWatchdogOnce();

    // Saving the signal mask lets the jump unblock the signal the handler was entered with.
    if (sigsetjmp(jump_, 1) != 0) {
        watchdogPeriod.store(watchdogSeconds_);
        sem_post(&watchdogStart);
        return false;
    }
    armedThread = pthread_self();
    armedGuard.store(this);
    work();
    CrashGuard* self = this;
    armedGuard.compare_exchange_strong(self, nullptr);
    return true;
}

void reportCrash(const char* report) {
    DebugLog& log = DebugLog::instance();
    if (log.fileChannelOpen())
        log.Write(DebugLog::kFatal, "Houston, we have a problem\n\n%s", report);
    showMessageBox("ZUDU3 Engine", report, MessageIcon::Information);
}

} // namespace ostrel
