// Ctrl+C, SIGTERM and SIGHUP during a capture or a join. The first asks for a clean stop: the
// frames written so far are completed into a playable output. A second of the same kind ends the
// tool at once, and takes with it what would outlive it otherwise: the temporaries it was writing
// and the encoder, which runs in a process group of its own out of reach of the terminal.
#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>

namespace ostrel::tool {

// Before anything is created on disk, so that no signal can end the tool between the creation of
// a temporary and the point where its removal is in place.
void installStopHandlers();
bool stopRequested();
// The signal that asked for the stop, 0 while none has.
int stopSignal();

// A temporary (a file, or a folder of files) that a second stop signal removes. Forgotten once it
// has its final name, is kept on purpose or is removed. Only a few are watched at once: one more
// is simply not removed.
void watchTemporary(const std::string& path);
void forgetTemporary(const std::string& path);

// A child that a second stop signal kills. With passStop the first one is handed on to it from
// the signal handler itself, so that none is lost between a look at stopRequested and a wait for
// the child: for a child that has nothing to complete and ends on the signal (join's ffmpeg).
void watchChild(pid_t child, bool passStop);
void forgetChild(pid_t child);

// Stop signals held back in this thread while it lives: around the start of a child that is to be
// watched, so that none comes between the start and the watch. A child started meanwhile must be
// given before() as its signal mask.
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

    const sigset_t& before() const { return before_; }

  private:
    sigset_t before_;
};

} // namespace ostrel::tool
