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
    {"new", "DIR [--force]",
     "write a starter show into DIR (SCRIPT.TSS, SHOW.LWS, box.lwo, tex_loading.jpg,\n"
     "      mus_ostrelload.it, mus_show.it) that check passes and the player plays to its end; a DIR\n"
     "      that holds anything is refused without --force, which replaces only those files",
     ostrel::tool::runNew},
    {"pack", "DIR -o FILE [--force]", "pack the regular files of DIR into a datafile", ostrel::tool::runPack},
    {"list", "FILE", "list the members of a datafile", ostrel::tool::runList},
    {"extract", "FILE DIR [--force]", "write every member of a datafile into DIR", ostrel::tool::runExtract},
    {"verify", "FILE", "check every member's checksum and decompression", ostrel::tool::runVerify},
    {"fix", "IN... -o DIR [--force]",
     "write engine-ready copies of LightWave content (files, or every file under a folder) into DIR,\n"
     "      each under its own name: LWO2 objects get their polygons of more than three corners\n"
     "      triangulated (ear clipping in each polygon's plane; one that cannot be split is fanned),\n"
     "      polygons of fewer than three dropped, tags and face-bound UVs carried to the triangles,\n"
     "      vertex maps of a dimension other than 2 (weights, colours, morphs) removed and odd chunk\n"
     "      sizes evened; LWS scenes get CR LF line ends and the item lines of later versions\n"
     "      (AddNullObject ID NAME, LoadObjectLayer LAYER ID PATH, AddCamera ID, AddLight ID) in the\n"
     "      version-3 form, with ParentItem and TargetItem renumbered; other files are copied as they\n"
     "      are; one line per file on stdout: 'FILE: what changed' or 'FILE: unchanged', for scenes\n"
     "      followed by what the engine will not use (bones, plug-ins); an input is never overwritten",
     ostrel::tool::runFix},
    {"check", "FILE|DIR [SCENE...] [--actors] [--strict]",
     "load scenes (default: every scene SCRIPT.TSS loads) and report why one does not load;\n"
     "      one line per scene on stdout: 'SCENE: ok objects=O vertices=V triangles=T surfaces=S\n"
     "      layers=X cameras=C lights=L actors=A caches=P' or 'SCENE: FAILED'; exit 1 if any failed;\n"
     "      then findings on stdout as 'FILE:LINE: message' (exit 1) or 'FILE:LINE: warning: message':\n"
     "      after each scene, its lines that keep it from loading or an actor from its file; without\n"
     "      SCENE, last, SCRIPT.TSS read as the player runs it (unknown commands, arguments missing or\n"
     "      misread, files not there, empty slots, PLAY windows the clock has passed, line ends, and the\n"
     "      first command at which the player stops the script); --strict adds every scene line the\n"
     "      reader passes over or misreads, in the sub-scenes of swarms too;\n"
     "      with --actors, after each scene's line one line per actor in object order:\n"
     "      'SCENE: actor KEYWORD item=N phase=pre|post parsed=yes|no' (no: its parameters or files\n"
     "      were not usable, so it does less or nothing); an ACTSPS line with a sub-scene ends in\n"
     "      ' subscene objects=O vertices=V triangles=T copies=N', the sub-scene's own counts (not in\n"
     "      the scene's line), each drawn N times per frame; a scene file or object that fix would\n"
     "      mend gets 'SCENE: hint: run 'ostrel-tool fix' on FILE (why)' on stderr",
     ostrel::tool::runCheck},
    {"dump-scene", "FILE|DIR SCENE --at T[,T...] [--camera N]",
     "animate a scene at each scene time T (frames) in order, through camera N (default 1), and print\n"
     "      'at Ff = Ss = Uu' (the time in scene frames, the scene's seconds and clock units), then\n"
     "      one line per item: objects with an item number in list order, the camera, then the lights:\n"
     "      'KIND NUMBER t=T pos X Y Z rot H P B scale X Y Z matrix M0 ... M15' (KIND object, camera\n"
     "      or light; the world matrix, or the world-view matrix of the camera; floats as %.9g)",
     ostrel::tool::runDumpScene},
    {"render", "FILE|DIR SCENE --at T[,T...] [--camera N] [--size WxH] -o OUT.png [--force]",
     "draw frames of a scene at scene times T (frames) through camera N (default 1) offscreen, as\n"
     "      the player draws PLAY frames (cleared to black, 16:9 letterbox, textures loaded, camera N\n"
     "      made current before every frame, random sequence from its start), at\n"
     "      W x H pixels (default 640x480), and write each as PNG; a camera target is aimed at where\n"
     "      its object stands at the first T; the times are drawn in the order given in one run, so\n"
     "      actors carry their state from frame to frame (a running sprite, a volume sent); with\n"
     "      several times OUT.png is a pattern with one integer conversion (f%04d.png) that gets each\n"
     "      frame's index from 0; prints 'OUT.png: WxH, P% of the frame drawn' per frame (P: pixels\n"
     "      not black)",
     ostrel::tool::runRender},
    {"mix", "FILE|DIR MEMBER --seconds S [--order O] [--row R] [--loop] [--volume V] -o OUT.wav [--force]",
     "play module MEMBER of datafile FILE or show folder DIR from order O, row R (default 0, 0)\n"
     "      at volume V (0 to 100, default 100), looping with --loop, and write S seconds of the\n"
     "      output as 16-bit stereo 44100 Hz WAV",
     ostrel::tool::runMix},
    {"capture", "FILE|DIR -o OUT [--size WxH] [--fps N] [--from S] [--to S] [--segment K/N] [--force]",
     "run the show from the script's first line as the player does, offscreen on a virtual clock:\n"
     "      every frame presented is exactly 1/N s of show time (N: --fps, default 30) and the sound is\n"
     "      mixed frame by frame beside it, so two captures are the same to the byte; OUT ending in\n"
     "      .mp4 is encoded by ffmpeg (Debian package ffmpeg; H.264 yuv420p, AAC 192 kbit/s, even\n"
     "      sizes), any other OUT is a folder of frame00000.png, frame00001.png, ... and sound.wav\n"
     "      (16-bit stereo 44100 Hz); --size draws the picture at W x H (default 640x480), but a 16:9\n"
     "      size draws W x (W*3/4) and writes only the letterbox band, exactly W x H; --from and --to\n"
     "      (seconds of show time from its first frame) choose what is written, the show before --from still "
     "runs; a\n"
     "      folder's sound.wav holds at most 6 h 45 min; progress on stderr; Ctrl+C, SIGTERM or SIGHUP\n"
     "      stops and keeps what was written (exit 128 + the signal: 130 for Ctrl+C); --segment K/N\n"
     "      writes only the K-th of N equal runs of whole frames of that span (without --to the show's\n"
     "      length is found first), with what join needs beside it",
     ostrel::tool::runCapture},
    {"join", "SEG... -o OUT",
     "check that capture segments made with --segment belong together (one show, size, rate and N,\n"
     "      each K once) and write them as one capture: folder segments as a folder, MP4 segments as\n"
     "      an MP4 whose picture is copied and whose sound is encoded once from the joined samples",
     ostrel::tool::runJoin},
};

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

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const Command& command : kCommands) {
        std::fprintf(out, "  ostrel-tool %.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.arguments.size()),
                     command.arguments.data());
        std::fprintf(out, "      %.*s\n", static_cast<int>(command.summary.size()), command.summary.data());
    }
    std::fprintf(out, "\n%s", kTimeHelp);
    std::fprintf(out, "\n%s", kActorHelp);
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
