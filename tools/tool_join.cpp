// join SEG... -o OUT: capture segments made with capture --segment K/N, checked against each other
// and against what each one's manifest says it holds, then written as one capture. Any fault is one
// line and exit 1 with nothing written; a stop request, one line and 128 + the signal's number.
#include "platform/wav_reader.h"
#include "runtime/frame_timeline.h"
#include "tools/capture/capture_segment_output.h"
#include "tools/capture/capture_stop.h"
#include "tools/capture/join_checks.h"
#include "tools/capture/join_write.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/tool_sound.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

namespace ostrel::tool {

namespace {

namespace fs = std::filesystem;

// A manifest is a few short lines; anything longer is not one.
constexpr std::size_t kMaxManifestBytes = 4096;

bool endsWith(const std::string& text, std::string_view ending) {
    if (text.size() < ending.size())
        return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i])
            return false;
    }
    return true;
}

bool readManifest(const std::string& path, std::string& text) {
    // A fifo would hold the open until some writer came.
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text.resize(kMaxManifestBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return !file.bad();
}

// Whether the segment's sound holds exactly the samples its manifest names; empty when it does.
std::string checkSound(const std::string& path, const SegmentManifest& m) {
    std::string error;
    const std::unique_ptr<WavReader> sound = WavReader::open(path, error);
    if (!sound)
        return "cannot read " + path + ": " + error;
    if (sound->channels() != kToolChannels || sound->rate() != kToolSampleRate)
        return path + " is not " + std::to_string(kToolChannels) + " channels at " +
               std::to_string(kToolSampleRate) + " Hz";
    if (sound->frames() != m.endSample - m.firstSample)
        return path + " holds " + std::to_string(sound->frames()) + " samples, its segment " +
               std::to_string(m.endSample - m.firstSample) + " (cut short or changed)";
    return {};
}

// The frames a segment folder holds, frame00000.png on without a gap.
std::uint64_t framesInFolder(const std::string& folder) {
    std::uint64_t count = 0;
    char name[32];
    for (;;) {
        std::snprintf(name, sizeof name, "/frame%05llu.png", static_cast<unsigned long long>(count));
        std::error_code error;
        if (!fs::is_regular_file(fs::symlink_status(folder + name, error)))
            return count;
        ++count;
    }
}

// Reads and checks one segment; empty when it is whole.
std::string loadSegment(const std::string& path, bool mp4, SegmentOnDisk& segment) {
    std::error_code error;
    const bool folder = fs::is_directory(path, error);
    if (!folder && !endsWith(path, ".mp4"))
        return path + " is neither a segment folder nor a segment MP4";
    if (folder == mp4)
        return path + (mp4 ? " is a folder segment; an MP4 is joined from MP4 segments"
                           : " is an MP4 segment; a folder is joined from folder segments");
    const std::string manifestPath = segmentManifestPath(path, mp4);
    std::string text;
    if (!readManifest(manifestPath, text))
        return path + " is not a whole capture segment: " + manifestPath + " cannot be read";
    std::string why;
    const std::optional<SegmentManifest> manifest = parseManifest(text, why);
    if (!manifest)
        return manifestPath + " is damaged: " + why;
    segment = {path, *manifest};
    const SegmentManifest& m = *manifest;
    if (mp4) {
        const std::uintmax_t bytes = fs::file_size(path, error);
        if (error || bytes != m.videoBytes)
            return path + " holds " +
                   (error ? std::string("no readable file") : std::to_string(bytes) + " bytes") +
                   ", its manifest " + std::to_string(m.videoBytes) + " (cut short or changed)";
    } else if (const std::uint64_t frames = framesInFolder(path); frames != m.frames.end - m.frames.first) {
        return path + " holds " + std::to_string(frames) + " frames, its manifest " +
               std::to_string(m.frames.end - m.frames.first) + " (cut short or changed)";
    }
    return checkSound(segmentSoundPath(path, mp4), m);
}

} // namespace

int runJoin(const ParsedArgs& parsed) {
    // ffmpeg's exit status is the only word on whether the MP4 is whole (see capture).
    std::signal(SIGCHLD, SIG_DFL);
    // Ctrl+C or a kill ends the join with its temporaries removed (a second one ends it at once).
    installStopHandlers();
    const std::string& output = parsed.text("-o");
    const bool mp4 = endsWith(output, ".mp4");
    std::vector<SegmentOnDisk> segments(parsed.positional.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (const std::string why = loadSegment(parsed.positional[i], mp4, segments[i]); !why.empty()) {
            printError(why);
            return kExitFault;
        }
    }
    if (const std::string why = checkSegmentsJoin(segments, kToolSampleRate); !why.empty()) {
        printError(why);
        return kExitFault;
    }
    std::error_code error;
    if (fs::exists(fs::symlink_status(output, error))) {
        printError(output + " already exists");
        return kExitFault;
    }
    if (!(mp4 ? joinMp4s(segments, output) : joinFolders(segments, output)))
        return stopRequested() ? 128 + stopSignal() : kExitFault;
    const SegmentManifest& last = segments.back().manifest;
    const SegmentManifest& first = segments.front().manifest;
    const std::uint64_t frames = last.frames.end - first.frames.first;
    std::printf("%s: %llu frames from %zu segments, %dx%d at %u frames/s, %.3f s\n", output.c_str(),
                static_cast<unsigned long long>(frames), segments.size(), first.width, first.height,
                first.framesPerSecond, static_cast<double>(frames) / first.framesPerSecond);
    return kExitOk;
}

} // namespace ostrel::tool
