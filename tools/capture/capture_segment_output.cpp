/*
 * Wraps a capture output to add what join needs. For an MP4 this is a WAV of the exact samples
 * beside it, and for either kind a manifest written only once the segment is marked whole. open
 * checks the side names and creates the sound temporary, and writeFrame feeds the sound before the
 * picture. finish completes the capture first, then moves the sound and finally the manifest into
 * place. Temporaries never moved are removed by the destructor.
 */
#include "tools/capture/capture_segment_output.h"

#include "platform/wav_writer.h"
#include "tools/capture/capture_stop.h"
#include "tools/toolkit/tool_output.h"
#include "tools/toolkit/tool_sound.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace ostrel::tool {

// For out.mp4 the side files are out.mp4.segment.txt and out.mp4.wav; for a folder out they sit
// inside it, as out/segment.txt and out/sound.wav.
std::string segmentManifestPath(const std::string& path, bool mp4) {
    return mp4 ? path + ".segment.txt" : path + "/segment.txt";
}

std::string segmentSoundPath(const std::string& path, bool mp4) {
    return mp4 ? path + ".wav" : path + "/sound.wav";
}

SegmentOutput::SegmentOutput(std::unique_ptr<CaptureOutput> capture, std::string path, bool mp4,
                             SegmentManifest manifest, bool force)
    : capture_(std::move(capture)), path_(std::move(path)), mp4_(mp4), manifest_(std::move(manifest)),
      force_(force) {}

SegmentOutput::~SegmentOutput() {
    // The writer goes first so that its descriptor is closed before the temporary it writes is
    // unlinked; a temporary still named here was never moved into place.
    sound_.reset();
    if (!soundTemporary_.empty()) {
        ::unlink(soundTemporary_.c_str());
        forgetTemporary(soundTemporary_);
    }
}

std::unique_ptr<SegmentOutput> SegmentOutput::open(std::unique_ptr<CaptureOutput> capture,
                                                   const std::string& path, bool mp4,
                                                   const SegmentManifest& manifest, bool force) {
    if (!capture || !outputAvailable(segmentManifestPath(path, mp4), force))
        return nullptr;
    auto output = std::make_unique<SegmentOutput>(std::move(capture), path, mp4, manifest, force);
    if (!mp4)
        return output;
    const std::string sound = segmentSoundPath(path, mp4);
    if (!outputAvailable(sound, force))
        return nullptr;
    // From here on, a null return destroys output, whose destructor unlinks this temporary.
    output->soundTemporary_ = createTemporary(sound, TemporaryKind::File);
    if (output->soundTemporary_.empty())
        return nullptr;
    // createTemporary only reserves the name and closes it, so the file is opened again for the
    // writer.
    const int fd = ::open(output->soundTemporary_.c_str(), O_RDWR | O_CLOEXEC);
    std::string error;
    output->sound_ = fd < 0 ? nullptr : WavWriter::onDescriptor(fd, kToolChannels, kToolSampleRate, error);
    if (!output->sound_) {
        printError("cannot write " + output->soundTemporary_ + ": " +
                   (fd < 0 ? std::strerror(errno) : error));
        return nullptr;
    }
    return output;
}

bool SegmentOutput::writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> pcm) {
    if (sound_ && !sound_->write(pcm)) {
        printError("cannot write " + soundTemporary_ + ": " + sound_->error());
        return false;
    }
    return capture_->writeFrame(rgb, pcm);
}

bool SegmentOutput::moveSide(std::string& temporary, const std::string& to) {
    const bool moved = moveIntoPlace(temporary, to, force_);
    // Moved, or kept where moveIntoPlace said it is: no longer this output's to remove.
    temporary.clear();
    return moved;
}

bool SegmentOutput::finish() {
    if (sound_ && !sound_->close()) {
        printError("cannot write " + soundTemporary_ + ": " + sound_->error());
        return false;
    }
    sound_.reset();
    // A segment cut short replaces an earlier one with --force: the earlier one's side files go
    // before the new picture takes its name, so that they never stand beside a picture they do not
    // describe. A whole one's take their place after it, the manifest last.
    if (mp4_ && force_ && !whole_) {
        for (const std::string& side : {segmentManifestPath(path_, true), segmentSoundPath(path_, true)}) {
            if (::unlink(side.c_str()) != 0 && errno != ENOENT) {
                printError("cannot remove the earlier segment's " + side + ": " + std::strerror(errno));
                return false;
            }
        }
    }
    // When the segment is not whole, soundTemporary_ stays set and the destructor removes it, so a
    // cut-short MP4 leaves no WAV beside it.
    if (!capture_->finish())
        return false;
    // A segment cut short keeps its playable capture but is not offered to join.
    if (!whole_)
        return true;
    if (mp4_) {
        std::error_code error;
        // The size is that of the picture at its final name, which capture_->finish has just given
        // it, and it is stored before the manifest is formatted.
        const std::uintmax_t bytes = std::filesystem::file_size(path_, error);
        if (error) {
            printError("cannot read the size of " + path_ + ": " + error.message());
            return false;
        }
        manifest_.videoBytes = bytes;
        if (!moveSide(soundTemporary_, segmentSoundPath(path_, true)))
            return false;
    }
    const std::string manifestPath = segmentManifestPath(path_, mp4_);
    std::string temporary = createTemporary(manifestPath, TemporaryKind::File);
    if (temporary.empty())
        return false;
    const std::string text = formatManifest(manifest_);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // On a failed write the temporary is unlinked and forgotten here, since no member holds its
    // name for the destructor.
    if (!writeFile(temporary, {bytes, text.size()}, true)) {
        ::unlink(temporary.c_str());
        forgetTemporary(temporary);
        return false;
    }
    return moveSide(temporary, manifestPath);
}

} // namespace ostrel::tool
