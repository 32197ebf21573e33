// Ctrl+C, SIGTERM and SIGHUP during a capture. The first asks for a clean stop: the frames written
// so far are completed into a playable output. A second of the same kind ends the tool at once.
#pragma once

namespace ostrel::tool {

// Before anything is created on disk, so that no signal can end the tool between the creation of
// a temporary and the point where its removal is in place.
void installStopHandlers();
bool stopRequested();
// The signal that asked for the stop, 0 while none has.
int stopSignal();

} // namespace ostrel::tool
