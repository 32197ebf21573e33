/*
 * Runs the player from start to end. Stop signals are hooked before the System exists, so
 * stopOnSignal checks for a current System before stopping it and exiting.
 */
#include "runtime/entry.h"

#include "runtime/demo_main.h"
#include "runtime/stop_signals.h"
#include "runtime/system.h"

namespace ostrel {

namespace {

void noDoneRoutine() {}

void stopOnSignal(int signal) {
    if (System* system = System::current())
        system->stopForSignal(signal);
    exitForSignal(signal);
}

} // namespace

int runEntryRoutine() {
    watchStopSignals(stopOnSignal);
    static System system;
    const EngineConfig config; // the compiled-in defaults are what the show runs with
    // When Init fails, Run and Done are never called.
    if (system.Init("Ostrel V1.2", config) != 0)
        return 1;
    system.SetFrameRate(30);
    system.Run(DemoMain, noDoneRoutine);
    system.Done();
    return 0;
}

} // namespace ostrel
