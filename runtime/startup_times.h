// How long the player takes to show something: the time from the process's start (as the kernel
// recorded it, so loading the program and its libraries counts) to the first presented frame of
// the loading screen and to the first frame of the show. Off unless the player was asked for it.
#pragma once

namespace ostrel {

enum class FirstFrame { LoadingScreen, Show };

// From now on the first frame of each kind prints one line on standard error:
// "startup: first frame of the loading screen after N ms" or "... of the show after N ms".
void reportStartupTimes();

// Called after every presented frame of that kind; only the first of each kind counts.
void noteFramePresented(FirstFrame kind);
// Called once a seek (--from) shows its first frame: prints the time since the last frame of the
// loading screen, "startup: first frame at the start time N ms after the loading screen".
// After a preview's jump (noteJumpAsked when its key came) it prints the time since the key
// instead, "preview: first frame after a jump N ms after the key".
void noteSeekReached();
void noteJumpAsked();

// Milliseconds since the kernel started this process; -1 when that cannot be read. Resolution is
// the kernel's clock tick (10 ms on most machines).
long millisecondsSinceProcessStart();

} // namespace ostrel
