// Every subcommand of ostrel-tool with its option table: what each option is called, what value it
// takes and in which range, its help line and its default. Adding an option is one line here and
// reading it where the command runs; --help texts and usage lines are made from these tables.
#include "tools/capture/capture_length.h"
#include "tools/tool_commands.h"

#include <cstddef>
#include <limits>

namespace ostrel::tool {

namespace {

// The largest operand count of fix, check and join, which take one operand or more with no upper
// bound. In each entry of kCommands the two numbers before the option table are the fewest and
// most operands: info's 1 and 2 match its 'PATH [MEMBER]'.
constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();
// No limit a user could mean.
constexpr double kNoLimit = 1e18;

// The player's canvas and the show's frame rate.
constexpr std::string_view kDefaultSize = "640x480";
// Both defaults are text because .fallback holds a value as a string, like the '1', '0', '100' and
// '12' fallbacks below. kDefaultSize serves --size of both render and capture, and kDefaultFps
// serves only capture's --fps. 640x480 is 4:3, not 16:9, so capture's default size writes the
// whole picture rather than a letterbox band.
constexpr std::string_view kDefaultFps = "30";

// One option a line, however long: the tables read as tables.
// clang-format off
constexpr OptionSyntax kForceOnly[] = {
    {.name = "--force", .help = "replace files that are already there"},
};

// This is new's only option. extract uses the one-entry kForceOnly above, while list, verify and
// info pass {} and so take no options at all.
constexpr OptionSyntax kNewOptions[] = {
    {.name = "--force", .help = "write into a folder that already holds files, replacing only the show's"},
};

// -o is marked .required here, as it is in every table that has it. Flags such as --force give
// only a name and a help line, with no .kind, .value, fallback or range, so each is either given
// or not.
constexpr OptionSyntax kPackOptions[] = {
    {.name = "-o", .kind = ValueKind::Text, .value = "FILE", .help = "the datafile to write", .required = true},
    {.name = "--force", .help = "replace FILE if it is already there"},
};

// fix's operands are its inputs, and -o names the DIR that its summary speaks of. Because an input
// is never overwritten, --force concerns only copies already in that folder.
constexpr OptionSyntax kFixOptions[] = {
    {.name = "-o", .kind = ValueKind::Text, .value = "DIR", .help = "the folder the copies go to", .required = true},
    {.name = "--force", .help = "replace copies that are already there"},
};

// check takes only flags. Neither option has a .kind or .value, so each is either present or
// absent, and both only add lines to the report.
constexpr OptionSyntax kCheckOptions[] = {
    {.name = "--actors", .help = "list every scene's actors"},
    {.name = "--strict", .help = "also report every scene line the reader passes over or misreads"},
};

// --at has the SceneTimes kind, a comma-separated list whose unit suffixes are described by
// --help, and it is required. --camera counts from 1 and falls back to 1. Its .max is kNoLimit, so
// this table sets no upper bound on the camera number.
constexpr OptionSyntax kDumpSceneOptions[] = {
    {.name = "--at", .kind = ValueKind::SceneTimes, .value = "T[,T...]", .help = "the scene times to animate", .required = true},
    {.name = "--camera", .kind = ValueKind::Whole, .value = "N", .help = "the camera whose view is printed", .fallback = "1", .min = 1, .max = kNoLimit},
};

// render shares --at and --camera with dump-scene, with the same fallback and range for --camera.
// Its -o OUT.png is required and, by the summary, must be a pattern when --at lists several times.
// --size falls back to kDefaultSize.
constexpr OptionSyntax kRenderOptions[] = {
    {.name = "--at", .kind = ValueKind::SceneTimes, .value = "T[,T...]", .help = "the scene times to draw, in this order", .required = true},
    {.name = "--camera", .kind = ValueKind::Whole, .value = "N", .help = "the camera to draw through", .fallback = "1", .min = 1, .max = kNoLimit},
    {.name = "--size", .kind = ValueKind::Size, .value = "WxH", .help = "the canvas in pixels", .fallback = kDefaultSize},
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT.png", .help = "the PNG file, or a pattern for several times", .required = true},
    {.name = "--force", .help = "replace files that are already there"},
    {.name = "--gles", .help = "draw through the OpenGL ES 2 back end (the web build's drawing)"},
};

// --seconds and sheet's --every are the only options that set .aboveMin, each with .min 0. --order
// and --row accept 0 to 0xFFFF (65535) and fall back to 0. --volume accepts 0 to 100 and falls
// back to 100. --seconds has no fallback and is required.
constexpr OptionSyntax kMixOptions[] = {
    {.name = "--seconds", .kind = ValueKind::ShowSeconds, .value = "S", .help = "how much to write", .min = 0, .max = 3600, .aboveMin = true, .required = true},
    {.name = "--order", .kind = ValueKind::Whole, .value = "O", .help = "the order to start from", .fallback = "0", .min = 0, .max = 0xFFFF},
    {.name = "--row", .kind = ValueKind::Whole, .value = "R", .help = "the row to start from", .fallback = "0", .min = 0, .max = 0xFFFF},
    {.name = "--loop", .help = "loop the module"},
    {.name = "--volume", .kind = ValueKind::Whole, .value = "V", .help = "the music volume", .fallback = "100", .min = 0, .max = 100},
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT.wav", .help = "the WAV file to write", .required = true},
    {.name = "--force", .help = "replace OUT.wav if it is already there"},
};

// --from falls back to 0, but --to has no fallback; its help names the show's end as the default,
// so an absent --to is left to the command. Both are capped at kMaxCaptureSeconds from
// capture_length.h. --fps runs from 1 to 240. --segment is plain Text, so its K/N is taken apart
// by the command and not by a value kind of this table.
constexpr OptionSyntax kCaptureOptions[] = {
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT", .help = "a folder, or a file ending in .mp4", .required = true},
    {.name = "--size", .kind = ValueKind::Size, .value = "WxH", .help = "the picture in pixels; 16:9 writes the letterbox band", .fallback = kDefaultSize},
    {.name = "--fps", .kind = ValueKind::Whole, .value = "N", .help = "frames per second of show time", .fallback = kDefaultFps, .min = 1, .max = 240},
    {.name = "--from", .kind = ValueKind::ShowSeconds, .value = "S", .help = "the show time the written part starts at", .fallback = "0", .min = 0, .max = kMaxCaptureSeconds},
    {.name = "--to", .kind = ValueKind::ShowSeconds, .value = "S", .help = "the show time the written part ends at (default: the show's end)", .min = 0, .max = kMaxCaptureSeconds},
    {.name = "--segment", .kind = ValueKind::Text, .value = "K/N", .help = "write only the K-th of N equal runs of whole frames, with what join needs"},
    {.name = "--force", .help = "replace OUT if it is already there"},
    {.name = "--timings", .help = "print where the time went: drawing, read-back, sound, storing frames"},
};

// join has no --force, and its -o help says OUT is never replaced. The segments to join are its
// operands, one or more, with kAnyCount as the most.
constexpr OptionSyntax kJoinOptions[] = {
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT", .help = "a folder, or a file ending in .mp4 (never replaced)", .required = true},
};

// --every has no fallback and no upper bound other than kMaxCaptureSeconds. --count falls back to
// 12 tiles within 1 to 600. The summary offers the two as alternatives, and nothing in this table
// decides between them when both are given.
constexpr OptionSyntax kSheetOptions[] = {
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT.png", .help = "the PNG file to write", .required = true},
    {.name = "--every", .kind = ValueKind::ShowSeconds, .value = "S", .help = "a tile every S seconds of show time from its start", .min = 0, .max = kMaxCaptureSeconds, .aboveMin = true},
    {.name = "--count", .kind = ValueKind::Whole, .value = "N", .help = "N tiles spread evenly over the show", .fallback = "12", .min = 1, .max = 600},
    {.name = "--force", .help = "replace OUT.png if it is already there"},
};

// timeline chooses SVG or PNG from the ending of -o alone, since no option here selects the
// format.
constexpr OptionSyntax kTimelineOptions[] = {
    {.name = "-o", .kind = ValueKind::Text, .value = "OUT", .help = "the picture to write: SVG when it ends in .svg, else PNG", .required = true},
    {.name = "--force", .help = "replace OUT if it is already there"},
};

// clang-format on

constexpr Command kCommands[] = {
    {{"new", "DIR", 1, 1, kNewOptions,
      "write a starter show into DIR (SCRIPT.TSS, SHOW.LWS, box.lwo, tex_loading.jpg,\n"
      "      mus_ostrelload.it, mus_show.it) that check passes and the player plays to its end; a DIR\n"
      "      that holds anything is refused without --force, which replaces only those files"},
     runNew},
    {{"pack", "DIR", 1, 1, kPackOptions, "pack the regular files of DIR into a datafile"}, runPack},
    {{"list", "FILE", 1, 1, {}, "list the members of a datafile"}, runList},
    {{"extract", "FILE DIR", 2, 2, kForceOnly, "write every member of a datafile into DIR"}, runExtract},
    {{"verify", "FILE", 1, 1, {}, "check every member's checksum and decompression"}, runVerify},
    {{"info",
      "PATH [MEMBER]",
      1,
      2,
      {},
      "describe a file as the engine's readers see it: member MEMBER of datafile or show folder PATH,\n"
      "      or without MEMBER the file PATH on disk (a scene with the files of its folder); an object:\n"
      "      each layer's points, polygons, bounds and pivot, each surface's images and projection; a\n"
      "      scene: its frame range, every item with its parent and pivot, cameras and lights; a module:\n"
      "      title, format, speed, tempo, channels, length, and for each order its pattern, rows and\n"
      "      start time played from the song's start (seconds = 33 ms units = frames at 30 a second);\n"
      "      an image: type, size and bits per pixel; exit 1 when the engine cannot use the file"},
     runInfo},
    {{"fix", "IN...", 1, kAnyCount, kFixOptions,
      "write engine-ready copies of LightWave content (files, or every file under a folder) into DIR,\n"
      "      each under its own name: LWO2 objects get their polygons of more than three corners\n"
      "      triangulated (ear clipping in each polygon's plane; one that cannot be split is fanned),\n"
      "      polygons of fewer than three dropped, tags and face-bound UVs carried to the triangles,\n"
      "      vertex maps of a dimension other than 2 (weights, colours, morphs) removed and odd chunk\n"
      "      sizes evened; LWS scenes get CR LF line ends and the item lines of later versions\n"
      "      (AddNullObject ID NAME, LoadObjectLayer LAYER ID PATH, AddCamera ID, AddLight ID) in the\n"
      "      version-3 form, with ParentItem and TargetItem renumbered; other files are copied as they\n"
      "      are; one line per file on stdout: 'FILE: what changed' or 'FILE: unchanged', for scenes\n"
      "      followed by what the engine will not use (bones, plug-ins); an input is never overwritten"},
     runFix},
    {{"check", "FILE|DIR [SCENE...]", 1, kAnyCount, kCheckOptions,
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
      "      mend gets 'SCENE: hint: run 'ostrel-tool fix' on FILE (why)' on stderr"},
     runCheck},
    {{"dump-scene", "FILE|DIR SCENE", 2, 2, kDumpSceneOptions,
      "animate a scene at each scene time T (frames) in order, through camera N, and print\n"
      "      'at Ff = Ss = Uu' (the time in scene frames, the scene's seconds and clock units), then\n"
      "      one line per item: objects with an item number in list order, the camera, then the lights:\n"
      "      'KIND NUMBER t=T pos X Y Z rot H P B scale X Y Z matrix M0 ... M15' (KIND object, camera\n"
      "      or light; the world matrix, or the world-view matrix of the camera; floats as %.9g)"},
     runDumpScene},
    {{"render", "FILE|DIR SCENE", 2, 2, kRenderOptions,
      "draw frames of a scene at scene times T (frames) through camera N offscreen, as\n"
      "      the player draws PLAY frames (cleared to black, 16:9 letterbox, textures loaded, camera N\n"
      "      made current before every frame, random sequence from its start), at\n"
      "      W x H pixels, and write each as PNG; a camera target is aimed at where\n"
      "      its object stands at the first T; the times are drawn in the order given in one run, so\n"
      "      actors carry their state from frame to frame (a running sprite, a volume sent); with\n"
      "      several times OUT.png is a pattern with one integer conversion (f%04d.png) that gets each\n"
      "      frame's index from 0; prints 'OUT.png: WxH, P% of the frame drawn' per frame (P: pixels\n"
      "      not black)"},
     runRender},
    {{"mix", "FILE|DIR MEMBER", 2, 2, kMixOptions,
      "play module MEMBER of datafile FILE or show folder DIR from order O, row R\n"
      "      at volume V (0 to 100), looping with --loop, and write S seconds of the\n"
      "      output as 16-bit stereo 44100 Hz WAV"},
     runMix},
    {{"capture", "FILE|DIR", 1, 1, kCaptureOptions,
      "run the show from the script's first line as the player does, offscreen on a virtual clock:\n"
      "      every frame presented is exactly 1/N s of show time (N: --fps) and the sound is\n"
      "      mixed frame by frame beside it, so two captures are the same to the byte; OUT ending in\n"
      "      .mp4 is encoded by ffmpeg (Debian package ffmpeg; H.264 yuv420p, AAC 192 kbit/s, even\n"
      "      sizes), any other OUT is a folder of frame00000.png, frame00001.png, ... and sound.wav\n"
      "      (16-bit stereo 44100 Hz); --size draws the picture at W x H, but a 16:9\n"
      "      size draws W x (W*3/4) and writes only the letterbox band, exactly W x H; --from and --to\n"
      "      (seconds of show time from its first frame) choose what is written, the show before --from\n"
      "      runs without being drawn; a folder's sound.wav holds at most 6 h 45 min; progress on\n"
      "      stderr; Ctrl+C, SIGTERM or SIGHUP stops and keeps what was written (exit 128 + the signal:\n"
      "      130 for Ctrl+C), a second one of a kind ends at once and keeps nothing; --segment K/N\n"
      "      writes only the K-th of N equal runs of whole frames of that span (without --to the\n"
      "      show's length is found first, without drawing, up to a day), with what join needs beside\n"
      "      it; a segment that the show ends inside of fails (exit 1) and writes nothing"},
     runCapture},
    {{"sheet", "FILE|DIR", 1, 1, kSheetOptions,
      "run the show as capture does at 30 frames a second and write a contact sheet of its frames:\n"
      "      N tiles from the middles of N equal stretches of the show (--count; its length is found\n"
      "      first) or one every S seconds from its start (--every), six to a row in show order, each\n"
      "      labelled with its show time and the scene it shows ('loading' for the loading screen,\n"
      "      'wait' for a picture a WAIT holds); prints 'tile K: LABEL' per tile; frames between the\n"
      "      tiles are not drawn"},
     runSheet},
    {{"timeline", "FILE|DIR", 1, 1, kTimelineOptions,
      "run the show as capture does at 30 frames a second, without drawing, and draw it on one\n"
      "      time axis: the script's row holds the loading screen, each PLAY window with its scene, each\n"
      "      WAIT and the gaps before windows; the music's row each order with its pattern, from the\n"
      "      order's first frame to its last; under it a mark where an actor's trigger key started a\n"
      "      sample; prints one line per span: 'FROM TO KIND line N' (seconds of show time; a PLAY\n"
      "      window adds 'slot S SCENE'), 'FROM TO order O pattern P' and 'AT sample slot S SCENE'"},
     runTimeline},
    {{"join", "SEG...", 1, kAnyCount, kJoinOptions,
      "check that capture segments made with --segment belong together (one show, size, rate and N,\n"
      "      each K once) and write them as one capture: folder segments as a folder, MP4 segments as\n"
      "      an MP4 whose picture is copied and whose sound is encoded once from the joined samples"},
     runJoin},
};

} // namespace

// Exposes kCommands as a span over the static array, so the view stays valid for the whole run.
// The array's order is the order in which printUsage lists the commands and main searches them by
// name. Each entry pairs a syntax (name, operand text, fewest and most operands, option table,
// summary) with the function that runs the command.
std::span<const Command> commands() {
    return kCommands;
}

} // namespace ostrel::tool
