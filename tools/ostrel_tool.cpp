// ostrel-tool: content tool for demo makers. The subcommands and their options are declared in
// command_table.cpp; main finds the command, checks its arguments against its table and runs it.
#include "base/debug_log.h"
#include "tools/tool_commands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ostrel::tool::Command;

// One syntax for every option that takes a time.
constexpr const char* kTimeHelp =
    "times: --at, --from, --to and --seconds take a plain number in the option's own unit (--at:\n"
    "scene frames; the others: seconds of show time) or a number with a unit:\n"
    "  12.5s   seconds; for --at the scene's own seconds, as its Key lines count them\n"
    "  375f    frames; for --at scene frames, for the others 30 a second of show time\n"
    "  380u    the script's clock units of 33 ms (12.54 s); for --at one scene frame each, as PLAY\n"
    "          advances the scene\n";

// What a scene author types as a null's name, exactly (case counts), followed by the parameters.
constexpr const char* kActorHelp =
    "actor nulls: a scene line 'AddNullObject KEYWORD PARAMETERS' makes a null that carries an effect,\n"
    "driven by the null's keyed channels (KEYWORD exactly, case counts):\n"
    "  ACTFADE R G B                     colour R G B (0-255) over the whole picture, opacity = position X\n"
    "                                    (0 draws nothing, 1 the pure colour); after the meshes\n"
    "  ACTBAMM COLOUR ALPHA COUNT SIZE   COUNT images (up to 9999) on a SIZE-unit square at the null's\n"
    "                                    position, in the x-y plane; in both patterns '#' and the two\n"
    "                                    characters after it become 001, 002, ... (no '#': the same image\n"
    "                                    for every frame); ALPHA's grey is the mask; starts when scale\n"
    "                                    Z < 1, one image per frame, then one empty frame; a held\n"
    "                                    trigger loops\n"
    "  ACTMOD FILE ORDER N N             module FILE, looped from ORDER from the first frame on;\n"
    "                                    volume = 40 x |scale X| (2.5 is full)\n"
    "  ACTSFX FILE                       sample FILE once when scale Y <= -1, volume = 50 x |scale X|;\n"
    "                                    scale Y above -1 stops it and re-arms\n"
    "  ACTMVOL SLOT                      volume of the script's music slot SLOT (0-127) = 40 x scale X;\n"
    "                                    one slot for all ACTMVOL nulls: the one read last sets it\n"
    "  ACTCAM                            after the meshes, makes camera trunc(scale X) (1 = the file's\n"
    "                                    first) current; out of range: none. PLAY (and render) set\n"
    "                                    their camera again before every frame\n"
    "  ACTPIP SURFACE SIZE               before the meshes, draws the scene through camera trunc(scale X)\n"
    "                                    (0, negative or above the count: 1) into a SIZE-pixel square\n"
    "                                    at the canvas's lower left (rows 40 up) and copies it into the\n"
    "                                    lower-left texels of SURFACE's first texture (clipped to the\n"
    "                                    texture); SURFACE must belong to an object loaded earlier in\n"
    "                                    the file; off while its transparency is 1 or more\n"
    "  ACTSPS FILE N START END SX SY SZ LX LY LZ\n"
    "                                    N copies (up to 100000) of scene FILE, drawn for START <= t <\n"
    "                                    END: copy i starts at a random offset in the SX x SY x SZ box\n"
    "                                    around the null, drifts at a random velocity until |position|\n"
    "                                    reaches LX, LY, LZ per axis, and runs FILE's object motion at\n"
    "                                    t - START plus a random offset, looping at FILE's\n"
    "                                    PreviewLastFrame (must be 1 or more); sub-scenes nest up to 8\n"
    "                                    deep and never include themselves\n";

// Writes the full help: for each command in table order, its usage line from usageLine and its
// summary, then the shared notes on times and actor nulls. main passes stdout when help is asked
// for.
void printUsage(std::FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const Command& command : ostrel::tool::commands()) {
        std::fprintf(out, "  ostrel-tool %s\n", ostrel::tool::usageLine(command.syntax).c_str());
        // The summary is a string_view with no terminating zero, so %.*s prints exactly its size.
        // Its continuation lines carry their own six-space indent in the table.
        std::fprintf(out, "      %.*s\n", static_cast<int>(command.syntax.summary.size()),
                     command.syntax.summary.data());
    }
    std::fprintf(out,
                 "\n'ostrel-tool COMMAND --help' describes each option of COMMAND; '--' ends the options.\n");
    std::fprintf(out, "\n%s", kTimeHelp);
    std::fprintf(out, "\n%s", kActorHelp);
}

// The one line of a usage error before any command was found.
int commandError(const std::string& message) {
    // Both the no-command and the unknown-command cases end here, with the general usage hint
    // appended and the usage exit code.
    ostrel::tool::printError(message +
                             "; usage: ostrel-tool COMMAND ARGUMENTS... ('ostrel-tool --help' lists them)");
    return ostrel::tool::kExitUsage;
}

} // namespace

// Returns the command's own exit code when it runs, kExitOk after any help, and kExitUsage for a
// usage error, no command or an unknown command.
int main(int argc, char** argv) {
    // A demo maker needs to see why content does not load: the engine's diagnostics go to stderr.
    ostrel::DebugLog::instance().enableConsole(true);
    // Skips argv[0], the program name, when it is present; with argc 0 the range is empty rather
    // than starting past argv.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty())
        return commandError("no command given");
    // Help is recognised here only as the first word, while 'COMMAND --help' reaches
    // parseCommandLine and comes back as HelpShown.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(stdout);
        return ostrel::tool::kExitOk;
    }
    // The search compares whole names exactly, with case, so no prefix or abbreviation selects a
    // command. The first matching entry is the only one tried.
    for (const Command& command : ostrel::tool::commands()) {
        if (command.syntax.name != args[0])
            continue;
        ostrel::tool::ParsedArgs parsed;
        // The command sees only the words after its name, and parsed reaches its run function only
        // when the outcome is Run.
        switch (ostrel::tool::parseCommandLine(command.syntax, ostrel::tool::Args(args).subspan(1), parsed)) {
        case ostrel::tool::ParseOutcome::Run:
            return command.run(parsed);
        case ostrel::tool::ParseOutcome::HelpShown:
            return ostrel::tool::kExitOk;
        case ostrel::tool::ParseOutcome::UsageError:
            // A usage error falls through to the return below. Whatever the outcome, the search
            // stops at the first entry whose name matched.
            break;
        }
        return ostrel::tool::kExitUsage;
    }
    // Reached only when no entry's name equals the first word.
    return commandError("unknown command '" + args[0] + "'");
}
