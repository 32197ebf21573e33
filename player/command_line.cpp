/*
 * Turns the player's argv into a PlayerOptions, reading the arguments left to right and returning
 * at the first one that does not parse. Show times go through the shared time syntax and are kept
 * as seconds. Flags may repeat and combine, and the later of --help and --version sets the action.
 * An error anywhere returns BadUsage with a one-line problem, even after --help.
 */
#include "player/command_line.h"

#include "runtime/time_syntax.h"

#include <string_view>

namespace ostrel {

namespace {

// Show seconds as a capture counts them, in the tools' time syntax (a plain number is seconds), a
// day at most.
bool parseShowSeconds(std::string_view text, double& seconds) {
    TimeValue time;
    if (!parseTime(text, time))
        return false;
    // The negated range test also rejects NaN, which fails both comparisons; 0 and 86400
    // themselves pass.
    const double value = showSecondsOf(time);
    if (!(value >= 0.0 && value <= 86400.0))
        return false;
    // seconds is written only on success, so a failed parse leaves the caller's value, such as
    // options.from's 0, in place.
    seconds = value;
    return true;
}

} // namespace

bool parseLoopRange(std::string_view text, double& start, double& end) {
    // The text splits at its first dash: for "12.5s-20", A is "12.5s" and B is "20".
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return false;
    double a = 0.0;
    double b = 0.0;
    // Both halves must parse and A must be strictly before B, so "20-20" and "30-10" are refused;
    // start and end are written only when everything passes.
    if (!parseShowSeconds(text.substr(0, dash), a) || !parseShowSeconds(text.substr(dash + 1), b) || !(a < b))
        return false;
    start = a;
    end = b;
    return true;
}

PlayerOptions parsePlayerOptions(int argc, const char* const* argv) {
    PlayerOptions options;
    // Every error path returns through this: it marks the options BadUsage, stores the message and
    // hands back a copy, which ends the loop at the first problem.
    const auto bad = [&options](std::string problem) {
        options.action = PlayerOptions::Action::BadUsage;
        options.problem = std::move(problem);
        return options;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Help and Version only set the action and parsing goes on, so "--help --bogus" still ends
        // as BadUsage.
        if (argument == "--help" || argument == "-h") {
            options.action = PlayerOptions::Action::Help;
        } else if (argument == "--version") {
            options.action = PlayerOptions::Action::Version;
        } else if (argument == "--setup") {
            options.setup = true;
        } else if (argument == "--windowed") {
            options.windowed = true;
        } else if (argument == "--startup-times") {
            options.startupTimes = true;
        } else if (argument == "--frame-times") {
            // The i + 1 test keeps argv from being read past its end; an empty file name counts as
            // missing.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty())
                return bad("--frame-times needs a file");
            // The pre-increment consumes the file name, so the loop does not read it as an option.
            options.frameTimes = argv[++i];
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--dev") {
            options.dev = true;
        } else if (argument == "--loop") {
            // ++i runs only when a next argument exists, and the range is parsed straight into
            // loopStart and loopEnd; loopEnd stays at -1, meaning no loop, unless --loop is given.
            if (i + 1 >= argc || !parseLoopRange(argv[++i], options.loopStart, options.loopEnd))
                return bad(
                    "--loop needs A-B, two show times (12.5s, 375f, 380u; plain: seconds) with A before B");
        } else if (argument == "--from") {
            if (i + 1 >= argc || !parseShowSeconds(argv[++i], options.from))
                return bad("--from needs a show time (12.5s, 375f, 380u; plain: seconds), 0 to 86400 s");
        } else if (argument == "--datafile" || argument.starts_with("--datafile=")) {
            std::string_view path;
            if (argument == "--datafile") {
                if (i + 1 >= argc)
                    return bad("--datafile needs a path");
                path = argv[++i];
            } else {
                // The path is everything after the 11 characters of "--datafile=":
                // "--datafile=show" gives "show".
                path = argument.substr(std::string_view("--datafile=").size());
            }
            // Either spelling with nothing after it, such as "--datafile=", is refused.
            if (path.empty())
                return bad("--datafile needs a path");
            options.datafile = path;
        } else {
            // Anything else, including a bare file name with no option before it, stops parsing.
            return bad("unknown option '" + std::string(argument) + "'");
        }
    }
    // Reached only when every argument parsed; with no arguments the defaults give Action::Play.
    return options;
}

// The text is a string literal, so the pointer stays valid for the whole run and needs no freeing.
const char* playerUsage() {
    return "usage: ostrel [--setup] [--windowed] [--datafile PATH] [--from S] [--dev] [--loop A-B]\n"
           "             [--startup-times] [--frame-times FILE] [--verbose]\n"
           "\n"
           "Plays the show in ZUVEDER.DAT (from the working directory, else from beside the program).\n"
           "Escape or closing the window cuts the show short; Ctrl+C ends the player at once.\n"
           "\n"
           "  --setup          choose resolution, colour depth, fullscreen and sound in a dialog first\n"
           "  --windowed       play in a window instead of fullscreen\n"
           "  --datafile PATH  play this datafile, or a folder holding the show's files unpacked\n"
           "  --from S         start the show at S of show time (as a capture counts it): the loading\n"
           "                   screen, then the frame at S with the music in place; with --dev the\n"
           "                   loading screen's fades and tune are skipped (its loads run). A time is\n"
           "                   seconds (12.5 or 12.5s), frames at 30 a second (375f) or clock units (380u)\n"
           "  --dev            the show maker's keys: Space pauses and resumes picture and music,\n"
           "                   \".\" steps one frame (1/30 s) while paused, Left/Right jump 1 s back/on,\n"
           "                   Page Up/Page Down 10 s, Home to the start; [ and ] set a loop's start\n"
           "                   and end at the show time on screen, \\ clears it; F1 toggles an overlay.\n"
           "                   With a folder as --datafile, a file of the show saved there is\n"
           "                   reloaded at the same show time; one that does not load keeps the\n"
           "                   last good version, with the reason on screen and on stderr\n"
           "  --loop A-B       repeat the show from A to B of show time: at B, or when the\n"
           "                   script ends after A, the show jumps back to A\n"
           "  --startup-times  print how long the first frame of the loading screen and of the show\n"
           "                   took from the start of the process (on stderr)\n"
           "  --frame-times FILE  write one line per presented frame to FILE: the show time (clock\n"
           "                   units of 33 ms), the frame's duration in microseconds and the scene\n"
           "                   slot it drew (-1: none)\n"
           "  --verbose        print the engine's diagnostics on stderr (why a scene, object or image\n"
           "                   does not load) and, when a failing command stops the script, its line\n"
           "                   and why; the show plays and exits as without it\n"
           "  --help           show this text\n"
           "  --version        show the player's version\n";
}

} // namespace ostrel
