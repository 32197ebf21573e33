// Where a capture's frames and sound go: a folder of numbered PNG frames and a WAV, or an MP4 that
// ffmpeg encodes. Each is written under a temporary name beside the output and takes the final name
// only when finish succeeds; an output dropped unfinished removes what it wrote, and a finished one
// that cannot take its name stays where it is, named on stderr.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ostrel::tool {

struct CaptureFormat {
    int width = 0;
    int height = 0;
    unsigned framesPerSecond = 0;
    // An MP4 without it holds the picture alone (a segment's sound is joined apart).
    bool withSound = true;
};

class CaptureOutput {
  public:
    virtual ~CaptureOutput() = default;
    // rgb: width * height * 3 bytes, bottom row first as OpenGL reads them (each output stores its
    // own row order without a flipped copy); pcm: the frame's samples, interleaved stereo. Called
    // from the capture's writer thread, one frame at a time. False after printing why.
    virtual bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> pcm) = 0;
    // Completes the output and gives it its final name. False after printing why.
    virtual bool finish() = 0;
};

// Null after printing why: the output exists (without force) or cannot be replaced (with it), its
// folder is not writable, ffmpeg is missing.
std::unique_ptr<CaptureOutput> openFolderOutput(const std::string& path, const CaptureFormat& format,
                                                bool force);
std::unique_ptr<CaptureOutput> openMp4Output(const std::string& path, const CaptureFormat& format,
                                             bool force);

// What both outputs share: the temporary beside the output, and the final move.
// False after printing why when path exists and force is not given.
bool outputAvailable(const std::string& path, bool force);

enum class TemporaryKind { File, Folder };
// Creates "DIR/.NAME.XXXXXX" beside path (the Xs random), in the output's own folder so that the
// final rename stays on one file system. Its mode is the one the umask gives, as for any file the
// tool writes: the rename keeps it. A second stop signal removes it (see capture_stop.h) until it
// takes its name or is kept; whoever removes it forgets it. Empty after printing why.
std::string createTemporary(const std::string& path, TemporaryKind kind);
// Renames the finished temporary from to to; replaces an existing file only with force. False
// after printing why.
bool moveIntoPlace(const std::string& from, const std::string& to, bool force);
// One line: why the finished capture did not take its name, and where it is instead.
void printKept(const std::string& reason, const std::string& temporary);
// path as ffmpeg is to open it: a plain file from the root. ffmpeg reads "take:1/o.mp4" as the
// protocol "take" and "file:x/o.mp4" as x/o.mp4, so every name it is given takes this form.
std::string ffmpegFileName(const std::string& path);

} // namespace ostrel::tool
