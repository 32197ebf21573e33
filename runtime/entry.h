#pragma once

namespace ostrel {

// The player's whole life: configure, start, run the show, shut down. 1 when the window or the
// sound could not be started, else 0.
int runEntryRoutine();

} // namespace ostrel
