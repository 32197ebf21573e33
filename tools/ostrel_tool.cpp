// ostrel-tool: content tool for demo makers. Subcommands live in the table below; adding one is
// one line here and one function in its own file.
#include "runtime/debug_log.h"
#include "tools/tool_commands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ostrel::tool::Command;

constexpr Command kCommands[] = {
    {"pack", "DIR -o FILE [--force]", "pack the regular files of DIR into a datafile", ostrel::tool::runPack},
    {"list", "FILE", "list the members of a datafile", ostrel::tool::runList},
    {"extract", "FILE DIR [--force]", "write every member of a datafile into DIR", ostrel::tool::runExtract},
    {"verify", "FILE", "check every member's checksum and decompression", ostrel::tool::runVerify},
    {"check", "FILE|DIR [SCENE...]",
     "load scenes (default: every scene SCRIPT.TSS loads) and report why one does not load;\n"
     "      one line per scene on stdout: 'SCENE: ok objects=O vertices=V triangles=T surfaces=S\n"
     "      layers=X cameras=C lights=L actors=A caches=P' or 'SCENE: FAILED'; exit 1 if any failed",
     ostrel::tool::runCheck},
    {"dump-scene", "FILE|DIR SCENE --at T[,T...] [--camera N]",
     "animate a scene at each scene time T (frames) in order, through camera N (default 1), and print\n"
     "      one line per item: objects with an item number in list order, the camera, then the lights:\n"
     "      'KIND NUMBER t=T pos X Y Z rot H P B scale X Y Z matrix M0 ... M15' (KIND object, camera\n"
     "      or light; the world matrix, or the world-view matrix of the camera; floats as %.9g)",
     ostrel::tool::runDumpScene},
    {"render", "FILE|DIR SCENE --at T [--camera N] [--size WxH] -o OUT.png [--force]",
     "draw one frame of a scene at scene time T (frames) through camera N (default 1) offscreen, as\n"
     "      the player draws a PLAY frame (cleared to black, 16:9 letterbox, textures loaded), at\n"
     "      W x H pixels (default 640x480), and write it as PNG; a camera target is aimed at where\n"
     "      its object stands at T; prints 'OUT.png: WxH, P% of the frame drawn' (P: pixels not black)",
     ostrel::tool::runRender},
    {"mix", "FILE MEMBER --seconds S [--order O] [--row R] [--loop] [--volume V] -o OUT.wav [--force]",
     "play module MEMBER of datafile FILE from order O, row R (default 0, 0) at volume V (0 to 100,\n"
     "      default 100), looping with --loop, and write S seconds of the output as 16-bit stereo\n"
     "      44100 Hz WAV",
     ostrel::tool::runMix},
};

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const Command& command : kCommands) {
        std::fprintf(out, "  ostrel-tool %.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.arguments.size()),
                     command.arguments.data());
        std::fprintf(out, "      %.*s\n", static_cast<int>(command.summary.size()), command.summary.data());
    }
}

void printCommandUsage(const Command& command) {
    std::fprintf(stderr, "usage: ostrel-tool %.*s %.*s\n", static_cast<int>(command.name.size()),
                 command.name.data(), static_cast<int>(command.arguments.size()), command.arguments.data());
}

} // namespace

int main(int argc, char** argv) {
    // A demo maker needs to see why content does not load: the engine's diagnostics go to stderr.
    ostrel::DebugLog::instance().enableConsole(true);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty()) {
        ostrel::tool::printError("no command given");
        printUsage(stderr);
        return ostrel::tool::kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(stdout);
        return ostrel::tool::kExitOk;
    }
    for (const Command& command : kCommands) {
        if (command.name != args[0])
            continue;
        const int result = command.run(ostrel::tool::Args(args).subspan(1));
        if (result == ostrel::tool::kExitUsage)
            printCommandUsage(command);
        return result;
    }
    ostrel::tool::printError("unknown command '" + args[0] + "'");
    printUsage(stderr);
    return ostrel::tool::kExitUsage;
}
