// Where a capture's frames and sound go: a folder of numbered PNG frames and a WAV, or an MP4 that
// ffmpeg encodes. Each is written under a temporary name beside the output and takes the final name
// only when finish succeeds; an output dropped unfinished removes what it wrote.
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
};

class CaptureOutput {
  public:
    virtual ~CaptureOutput() = default;
    // rgb: width * height * 3 bytes, top row first; pcm: the frame's samples, 16-bit little-endian
    // stereo. False after printing why.
    virtual bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::uint8_t> pcm) = 0;
    // Completes the output and gives it its final name. False after printing why.
    virtual bool finish() = 0;
};

// Null after printing why: the output exists (without force), its folder is not writable, ffmpeg
// is missing.
std::unique_ptr<CaptureOutput> openFolderOutput(const std::string& path, const CaptureFormat& format,
                                                bool force);
std::unique_ptr<CaptureOutput> openMp4Output(const std::string& path, const CaptureFormat& format,
                                             bool force);

// What both outputs share: the temporary name beside the output, and the final move.
// False after printing why when path exists and force is not given.
bool outputAvailable(const std::string& path, bool force);
// "DIR/.NAME.XXXXXX": a template for mkstemp or mkdtemp in the output's own folder, so the final
// rename stays on one file system.
std::string temporaryTemplate(const std::string& path);
// Renames from to to; replaces an existing file only with force. False after printing why.
bool moveIntoPlace(const std::string& from, const std::string& to, bool force);

} // namespace ostrel::tool
