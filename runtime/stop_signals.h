// Ctrl+C in a terminal, a kill, or the terminal going away end the player within a second,
// whatever the show is doing (waiting, playing, loading, showing a message box): the display gets
// its mode back and the process exits with 128 + the signal's number. Escape and the close button
// are not signals; they keep their own, gentler meaning.
#pragma once

namespace ostrel {

using StopSignalHandler = void (*)(int signal);

// Call first in main, before any thread starts: blocks SIGINT, SIGTERM and SIGHUP in this thread
// and so in every thread started later, and starts one thread that waits for them and hands each to
// the handler, on that thread. A signal the process was started with ignored (nohup, a background
// job of a script) stays ignored. SIGPIPE is ignored: a write to a pipe nobody reads fails instead.
void watchStopSignals(StopSignalHandler handler);

// Ends the process now with exit code 128 + signal, without running destructors: the demo thread
// may still be drawing. Ends the helper processes showing message boxes first, so no box outlives
// the player.
[[noreturn]] void exitForSignal(int signal);

} // namespace ostrel
