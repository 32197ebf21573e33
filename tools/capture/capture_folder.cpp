// A capture as a folder: frame00000.png, frame00001.png, ... and sound.wav, which grows frame by
// frame as the sound comes. The folder is built under a temporary name and renamed at the end; with
// --force it replaces an earlier capture, and only one: a folder that holds anything else is left
// alone. The earlier capture is exchanged with the new one in one step and removed only then, so a
// failure on the way never leaves neither.
#include "platform/wav_writer.h"
#include "textures/image_writer.h"
#include "tools/capture/capture_output.h"
#include "tools/capture/capture_stop.h"
#include "tools/toolkit/tool_output.h"
#include "tools/toolkit/tool_sound.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <unistd.h>
#include <vector>

namespace ostrel::tool {

namespace {

namespace fs = std::filesystem;

bool isCaptureFile(const fs::directory_entry& entry) {
    static const std::regex name("frame[0-9]{5,}\\.png|sound\\.wav|segment\\.txt");
    return entry.is_regular_file() && !entry.is_symlink() &&
           std::regex_match(entry.path().filename().string(), name);
}

// Empty when path is missing or is a folder of nothing but an earlier capture's files; otherwise
// why it may not be replaced.
std::string whyNotReplaceable(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status))
        return {};
    if (!fs::is_directory(status))
        return path + " exists and is not a folder";
    for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
        if (!isCaptureFile(*entry))
            return path + " holds files other than an earlier capture's";
    }
    if (error)
        return "cannot read " + path + ": " + error.message();
    return {};
}

class FolderOutput : public CaptureOutput {
  public:
    FolderOutput(std::string path, std::string folder, std::unique_ptr<WavWriter> sound,
                 const CaptureFormat& format, bool force)
        : path_(std::move(path)), folder_(std::move(folder)), sound_(std::move(sound)), format_(format),
          force_(force) {}

    ~FolderOutput() override {
        sound_.reset();
        if (!finished_) {
            std::error_code error;
            fs::remove_all(folder_, error);
            forgetTemporary(folder_);
        }
    }

    bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> pcm) override {
        if (!writeRgbBottomUpPng(rgb, static_cast<std::uint32_t>(format_.width),
                                 static_cast<std::uint32_t>(format_.height), png_)) {
            printError("cannot encode a frame as PNG");
            return false;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame%05u.png", frames_++);
        if (!writeFile(folder_ + "/" + name, png_, false))
            return false;
        if (!sound_->write(pcm)) {
            printError("cannot write " + folder_ + "/sound.wav: " + sound_->error());
            return false;
        }
        return true;
    }

    bool finish() override {
        if (!sound_->close()) {
            printError("cannot write " + folder_ + "/sound.wav: " + sound_->error());
            return false;
        }
        // From here on the folder is a finished capture: whatever fails below leaves it in place.
        finished_ = true;
        if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) {
            forgetTemporary(folder_);
            return true;
        }
        if (errno != EEXIST || !force_)
            return moveIntoPlace(folder_, path_, false);
        if (const std::string reason = whyNotReplaceable(path_); !reason.empty()) {
            printKept(reason + "; not replacing it", folder_);
            return false;
        }
        if (::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, path_.c_str(), RENAME_EXCHANGE) != 0) {
            printKept("cannot exchange it with the earlier capture in " + path_ + ": " + std::strerror(errno),
                      folder_);
            return false;
        }
        // The temporary name now holds the earlier capture.
        std::error_code error;
        const bool removed = fs::remove_all(folder_, error) != static_cast<std::uintmax_t>(-1) && !error;
        forgetTemporary(folder_);
        if (!removed)
            std::fprintf(stderr,
                         "ostrel-tool: note: the earlier capture, moved to %s, could not be removed: %s\n",
                         folder_.c_str(), error.message().c_str());
        return true;
    }

  private:
    std::string path_;
    std::string folder_;
    std::unique_ptr<WavWriter> sound_;
    CaptureFormat format_;
    bool force_;
    bool finished_ = false;
    unsigned frames_ = 0;
    std::vector<std::uint8_t> png_;
};

} // namespace

std::unique_ptr<CaptureOutput> openFolderOutput(const std::string& path, const CaptureFormat& format,
                                                bool force) {
    // Refused before anything is drawn rather than after the whole capture.
    if (!outputAvailable(path, force))
        return nullptr;
    if (const std::string reason = force ? whyNotReplaceable(path) : std::string(); !reason.empty()) {
        printError(reason + "; not replacing it");
        return nullptr;
    }
    const std::string folder = createTemporary(path, TemporaryKind::Folder);
    if (folder.empty())
        return nullptr;
    std::string error;
    std::unique_ptr<WavWriter> sound =
        WavWriter::create(folder + "/sound.wav", kToolChannels, kToolSampleRate, error);
    if (!sound) {
        printError("cannot create " + folder + "/sound.wav: " + error);
        ::rmdir(folder.c_str());
        forgetTemporary(folder);
        return nullptr;
    }
    return std::make_unique<FolderOutput>(path, folder, std::move(sound), format, force);
}

} // namespace ostrel::tool
