// A capture segment's output: the capture itself (a folder or an MP4) plus what join needs beside
// it. A folder already holds its sound exactly and takes its manifest as segment.txt. An MP4 holds
// only the picture: the sound is encoded once, from the joined samples, when the segments are
// joined, so its exact samples go to NAME.mp4.wav and the manifest to NAME.mp4.segment.txt.
#pragma once

#include "tools/capture/capture_output.h"
#include "tools/capture/capture_segment.h"

#include <memory>
#include <string>

namespace ostrel {
class WavWriter;
}

namespace ostrel::tool {

// Where a segment's manifest and (for an MP4) sound live, for the segment at path.
std::string segmentManifestPath(const std::string& path, bool mp4);
std::string segmentSoundPath(const std::string& path, bool mp4);

class SegmentOutput : public CaptureOutput {
  public:
    // Null after printing why: a side file exists (without force) or cannot be created.
    static std::unique_ptr<SegmentOutput> open(std::unique_ptr<CaptureOutput> capture,
                                               const std::string& path, bool mp4,
                                               const SegmentManifest& manifest, bool force);
    ~SegmentOutput() override;

    bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> pcm) override;
    // Completes the capture; the manifest is written only after markWhole, so a segment cut short
    // by a stop request is never taken for a whole one.
    bool finish() override;
    void markWhole() { whole_ = true; }

    SegmentOutput(std::unique_ptr<CaptureOutput> capture, std::string path, bool mp4,
                  SegmentManifest manifest, bool force);

  private:
    bool moveSide(std::string& temporary, const std::string& to);

    std::unique_ptr<CaptureOutput> capture_;
    std::string path_;
    bool mp4_;
    SegmentManifest manifest_;
    bool force_;
    bool whole_ = false;
    std::string soundTemporary_;
    std::unique_ptr<WavWriter> sound_;
};

} // namespace ostrel::tool
