// The player's command line. With no arguments the player does exactly what the show was made
// for: the compiled-in configuration, ZUVEDER.DAT, no dialog. Options only add to that.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

struct PlayerOptions {
    enum class Action { Play, Help, Version, BadUsage };
    Action action = Action::Play;
    bool setup = false;        // --setup: the setup dialog first
    bool windowed = false;     // --windowed: fullscreen off
    std::string datafile;      // --datafile PATH: a datafile or a folder; empty for the default
    bool startupTimes = false; // --startup-times: how long until the first frames, on stderr
    std::string frameTimes;    // --frame-times FILE: one line per presented frame; empty for none
    bool verbose = false;      // --verbose: the engine's diagnostics and why the script stopped, on stderr
    double from = 0.0;         // --from S: the show starts at S (in seconds) of show time
    bool dev = false;          // --dev: the show maker's keys (pause, step, jumps, loop)
    double loopStart = 0.0;    // --loop A-B: the show repeats A to B seconds of show time
    double loopEnd = -1.0;     // -1: no loop
    std::string problem;       // BadUsage: what was wrong, one line
};

PlayerOptions parsePlayerOptions(int argc, const char* const* argv);

// "A-B", two show times (the tools' time syntax, plain numbers in seconds) with A before B. False
// for anything else.
bool parseLoopRange(std::string_view text, double& start, double& end);

// The usage text, ending with a line break.
const char* playerUsage();

} // namespace ostrel
