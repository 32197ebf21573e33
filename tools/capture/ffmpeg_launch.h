// The one place ffmpeg is started, and the one set of MP4 settings. Capture encodes its segments
// and join copies their picture and encodes the sound again: a setting that differed between the
// two would make a joined MP4 differ from the single capture of the same frames.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ostrel::tool {

// The words every run starts with: no terminal input, no banner, errors only.
std::vector<std::string> ffmpegCommand();
// How the picture of raw frames is encoded: H.264 in yuv420p.
std::vector<std::string> mp4PictureEncoding();
// What follows the picture's codec in every MP4: AAC sound at 192 kbit/s, the index at the front,
// no encoder version or time in the file (so the same input gives the same bytes), written to
// output (a name as ffmpegFileName gives it), replacing what is there.
std::vector<std::string> mp4Container(const std::string& output);

struct FfmpegLaunch {
    // Descriptors the child gets: the first of each pair is duplicated to the second.
    std::vector<std::pair<int, int>> descriptors;
    // A process group of its own, out of the terminal's reach, with the stop signals at their
    // defaults: the tool ends it itself (see watchChild).
    bool ownGroup = false;
    // The first stop signal is handed on to it (see watchChild).
    bool passStop = false;
    // Asked with the stop signals held, just before the start: true keeps ffmpeg from starting.
    bool (*cancelled)() = nullptr;
};

// Starts ffmpeg with arguments (the first being "ffmpeg", found on PATH) and watches it for the
// stop signals. 0 with child set; else ECANCELED when cancelled said so, or the error that kept it
// from starting. The caller waits for it and then forgets it (forgetChild).
int startFfmpeg(const std::vector<std::string>& arguments, const FfmpegLaunch& launch, pid_t& child);

} // namespace ostrel::tool
