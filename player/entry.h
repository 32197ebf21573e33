#pragma once

namespace ostrel {

// The player's whole life: read the command line, configure, start, run the show, shut down.
// 1 when the window or the sound could not be started, 2 for a bad command line, else 0.
int runEntryRoutine(int argc, const char* const* argv);

} // namespace ostrel
