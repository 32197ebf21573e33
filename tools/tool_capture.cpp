// capture FILE|DIR -o OUT: the show as the player runs it, from the script's first line, on an
// offscreen context with a virtual clock: every presented frame is one 1/fps s step of show time,
// and the sound is mixed frame by frame beside it. No real time enters the result, so two captures
// of one datafile are the same to the byte.
#include "datafile/vfs.h"
#include "platform/wav_writer.h"
#include "runtime/frame_timeline.h"
#include "runtime/run_show.h"
#include "runtime/system.h"
#include "sound/sound.h"
#include "tools/capture/capture_length.h"
#include "tools/capture/capture_output.h"
#include "tools/capture/capture_progress.h"
#include "tools/capture/capture_segment_output.h"
#include "tools/capture/capture_stop.h"
#include "tools/capture/capture_target.h"
#include "tools/capture/capture_writer.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/time_option.h"
#include "tools/toolkit/tool_session.h"
#include "tools/toolkit/tool_sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>

namespace ostrel::tool {

namespace {

struct CaptureOptions {
    std::string content;
    std::string output;
    CanvasSize size;
    bool sizeGiven = false;
    unsigned fps = 0;
    double from = 0.0;
    double to = -1.0; // none
    bool force = false;
    std::optional<SegmentIndex> segment;
    bool timings = false;
};

// Frames waiting for the writer besides the one being written: enough to ride out a slow frame of
// either side, few enough that the buffers stay small at 4K.
constexpr std::size_t kFramesInFlight = 3;

bool endsWithMp4(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".mp4";
}

// The canvas the engine draws and the part of it that is written. A 16:9 size is the letterbox
// band of a 4:3 canvas of the same width, as the player would show it on a 4:3 screen.
struct Geometry {
    int canvasWidth;
    int canvasHeight;
    CaptureRegion region;
};

Geometry geometryFor(const CaptureOptions& options) {
    const int width = options.size.width;
    const int height = options.size.height;
    if (options.sizeGiven && width * 9 == height * 16) {
        const int canvasHeight = width * 3 / 4;
        const int band = letterboxHeightFor(width);
        const int bar = static_cast<int>(static_cast<double>(canvasHeight - band) * 0.5);
        return {width, canvasHeight, {0, bar, width, band}};
    }
    return {width, height, {0, 0, width, height}};
}

// "6:45:47" for a number of seconds.
std::string clockTime(double seconds) {
    const auto whole = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

// A folder's sound is one WAV file: a span whose sound would not fit is refused before anything is
// drawn. Without --to the span is open, and the writer refuses the frame that would not fit.
bool soundFitsWav(const CaptureOptions& options, const FrameTimeline& timeline, std::uint64_t first,
                  std::uint64_t end) {
    if (options.to < 0.0)
        return true;
    const std::uint64_t frames = timeline.firstSample(end) - timeline.firstSample(first);
    if (wavHolds(frames, kToolChannels))
        return true;
    const double most = static_cast<double>(kMaxWavDataBytes / (2 * kToolChannels)) / kToolSampleRate;
    printError("the sound of " + clockTime(static_cast<double>(frames) / kToolSampleRate) +
               " does not fit in sound.wav, which holds at most " + clockTime(most) +
               " (4 GiB); capture shorter spans with --from and --to, or to an MP4");
    return false;
}

// --timings: where the capture's time went, on stderr, so a slow capture shows whether drawing or
// encoding holds it up. The demo thread draws, reads back and mixes; the writer thread stores each
// frame (conversion and encoder for an MP4, PNG for a folder) meanwhile; what the encoder still holds
// at the end is finished last.
void printTimings(const CaptureTarget& target, const CaptureWriter& writer,
                  std::chrono::duration<double> total, std::chrono::duration<double> finishing) {
    const double frames = static_cast<double>(std::max<std::uint64_t>(target.framesWritten(), 1));
    const auto stage = [frames](const char* name, std::chrono::duration<double> time) {
        std::fprintf(stderr, "ostrel-tool: timings: %-26s %8.2f s %8.2f ms/frame\n", name, time.count(),
                     time.count() * 1000.0 / frames);
    };
    const DrawingTimes& times = target.times();
    std::fprintf(stderr, "ostrel-tool: timings: %llu frames in %.2f s\n",
                 static_cast<unsigned long long>(target.framesWritten()), total.count());
    stage("drawing", times.drawing);
    stage("read-back", times.readBack);
    stage("sound", times.sound);
    stage("waiting for the writer", writer.waited());
    stage("writer: storing frames", writer.writing());
    stage("finishing the output", finishing);
}

// 128 plus the signal's number, as a shell reports a command the signal ended.
int stoppedExitCode() {
    return 128 + stopSignal();
}

// Frames [first, end) become the segment's own range. Without --to the show's end is found first.
int narrowToSegment(CaptureOptions& options, const FrameTimeline& timeline, std::uint64_t& first,
                    std::uint64_t& end) {
    if (options.to < 0.0) {
        switch (countShowFrames(options.content, options.fps, timeline.frameAt(kMaxCaptureSeconds), end)) {
        case LengthResult::Failed:
            return kExitFault;
        case LengthResult::Stopped:
            printError("stopped while finding the show's length; nothing written");
            return stoppedExitCode();
        case LengthResult::TooLong:
            printError("the show runs on past " + std::to_string(static_cast<long>(kMaxCaptureSeconds)) +
                       " s, the latest a capture reaches; give --to to split a part of it");
            return kExitFault;
        case LengthResult::Counted:
            break;
        }
        if (end <= first) {
            printError("the show ends after " + std::to_string(end) +
                       " frames, before --from; nothing written");
            return kExitFault;
        }
        options.to = timeline.secondsAt(end);
    }
    const FrameRange range = segmentRange({first, end}, *options.segment);
    if (range.first == range.end) {
        printError("segment " + std::to_string(options.segment->index) + "/" +
                   std::to_string(options.segment->count) + " of " + std::to_string(end - first) +
                   " frames is empty; split into fewer segments");
        return kExitFault;
    }
    first = range.first;
    end = range.end;
    return kExitOk;
}

} // namespace

int runCapture(const ParsedArgs& args) {
    // A parent that ignores SIGCHLD hands that on through exec, and the kernel would then reap
    // ffmpeg itself: its exit status, the only word on whether the MP4 is whole, would be lost.
    std::signal(SIGCHLD, SIG_DFL);
    CaptureOptions options{args.positional[0],
                           args.text("-o"),
                           args.size("--size"),
                           args.given("--size"),
                           static_cast<unsigned>(args.whole("--fps")),
                           args.seconds("--from"),
                           args.given("--to") ? args.seconds("--to") : -1.0,
                           args.flag("--force"),
                           std::nullopt,
                           args.flag("--timings")};
    if (options.to >= 0.0 && options.to <= options.from)
        return args.usageError("--to must come after --from");
    if (args.given("--segment")) {
        options.segment = parseSegmentIndex(args.text("--segment"));
        if (!options.segment)
            return args.usageError("bad value '" + args.text("--segment") +
                                   "' for --segment (K/N, 1 <= K <= N <= " + std::to_string(kMaxSegments) +
                                   ")");
    }
    installStopHandlers();
    const Geometry geometry = geometryFor(options);
    const CaptureFormat format{geometry.region.width, geometry.region.height, options.fps};
    const FrameTimeline timeline(options.fps, kToolSampleRate);
    std::uint64_t first = timeline.frameAt(options.from);
    std::uint64_t end =
        options.to >= 0.0 ? timeline.frameAt(options.to) : std::numeric_limits<std::uint64_t>::max();
    if (options.segment) {
        if (const int status = narrowToSegment(options, timeline, first, end); status != kExitOk)
            return status;
    }
    const bool mp4 = endsWithMp4(options.output);
    if (!mp4 && !soundFitsWav(options, timeline, first, end))
        return kExitFault;

    ShowSession session;
    if (!session.mount(options.content))
        return kExitFault;
    std::unique_ptr<CaptureOutput> output;
    SegmentOutput* segmentOutput = nullptr;
    if (options.segment) {
        CaptureFormat pictureOnly = format;
        pictureOnly.withSound = false;
        const SegmentManifest manifest{contentIdentity(session.vfs),
                                       format.width,
                                       format.height,
                                       options.fps,
                                       *options.segment,
                                       {first, end},
                                       timeline.firstSample(first),
                                       timeline.firstSample(end)};
        auto segment = SegmentOutput::open(mp4 ? openMp4Output(options.output, pictureOnly, options.force)
                                               : openFolderOutput(options.output, format, options.force),
                                           options.output, mp4, manifest, options.force);
        segmentOutput = segment.get();
        output = std::move(segment);
    } else {
        output = mp4 ? openMp4Output(options.output, format, options.force)
                     : openFolderOutput(options.output, format, options.force);
    }
    if (!output)
        return kExitFault;
    if (!session.start(geometry.canvasWidth, geometry.canvasHeight))
        return kExitFault;
    System& system = session.system;
    if (stopRequested()) {
        printError("stopped before the first frame was written; nothing kept");
        return stoppedExitCode();
    }

    const auto started = std::chrono::steady_clock::now();
    CaptureProgress progress(options.to >= 0.0 ? end - first : 0, options.fps);
    ControlFlags flags{0};
    CaptureWriter writer(*output, kFramesInFlight);
    CaptureTarget target(system.sound(), flags, writer, timeline, first, end, geometry.region,
                         [&progress](std::uint64_t written) { progress.frameWritten(written); });
    system.presentTo(target, options.fps);

    const int show = RunShow(system, session.vfs, flags);
    // A frame handed over is written before the capture counts as whole; a write that failed has
    // printed why and fails the capture as it did when frames were written in turn.
    const bool written = writer.drain();
    progress.finish(target.framesWritten());
    session.stop();

    if (!written || target.state() == CaptureTarget::State::Failed)
        return kExitFault;
    const bool interrupted = target.state() == CaptureTarget::State::Interrupted;
    if (interrupted && target.framesWritten() == 0) {
        printError("stopped before the first frame was written; nothing kept");
        return stoppedExitCode();
    }
    // A segment is whole or it is nothing: one that the show ends inside of can never be joined, and
    // whoever runs it (a farm, a cluster's scheduler) must learn that from its exit status.
    if (segmentOutput != nullptr && !interrupted && target.state() != CaptureTarget::State::Done) {
        printError("the show ends at frame " + std::to_string(target.framesPresented()) +
                   ", before this segment's last frame " + std::to_string(end - 1));
        return kExitFault;
    }
    if (target.framesWritten() == 0) {
        printError("the show ended after " + std::to_string(target.framesPresented()) +
                   " frames, before --from; nothing written");
        return kExitFault;
    }
    if (segmentOutput != nullptr && !interrupted)
        segmentOutput->markWhole();
    const auto finishing = std::chrono::steady_clock::now();
    if (!output->finish())
        return kExitFault;
    if (options.timings) {
        const auto now = std::chrono::steady_clock::now();
        printTimings(target, writer, now - started, now - finishing);
    }
    if (show != 0 && !interrupted && target.state() != CaptureTarget::State::Done)
        std::fprintf(stderr,
                     "ostrel-tool: note: the script stopped at a command that failed, as the player would\n");
    std::printf("%s: %llu frames, %dx%d at %u frames/s, %.3f s%s\n", options.output.c_str(),
                static_cast<unsigned long long>(target.framesWritten()), format.width, format.height,
                options.fps, static_cast<double>(target.framesWritten()) / options.fps,
                interrupted ? " (interrupted)" : "");
    return interrupted ? stoppedExitCode() : kExitOk;
}

} // namespace ostrel::tool
