// A capture as a folder: frame00000.png, frame00001.png, ... and sound.wav. The folder is built
// under a temporary name and renamed at the end; with --force it replaces an earlier capture, and
// only one: a folder that holds anything else is left alone.
#include "textures/image_writer.h"
#include "tools/capture_output.h"
#include "tools/tool_commands.h"
#include "tools/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <vector>

namespace ostrel::tool {

namespace {

namespace fs = std::filesystem;

bool isCaptureFile(const fs::directory_entry& entry) {
    static const std::regex name("frame[0-9]{5,}\\.png|sound\\.wav");
    return entry.is_regular_file() && !entry.is_symlink() &&
           std::regex_match(entry.path().filename().string(), name);
}

// True when path is missing, or is a folder of nothing but an earlier capture's files, which are
// then removed with it when remove is set.
bool clearEarlierCapture(const std::string& path, bool remove) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status))
        return true;
    if (!fs::is_directory(status)) {
        printError(path + " exists and is not a folder; not replacing it with a folder");
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        if (!isCaptureFile(entry)) {
            printError(path + " holds files other than an earlier capture's; not replacing it");
            return false;
        }
    }
    if (!remove && !error)
        return true;
    if (error || fs::remove_all(path, error) == static_cast<std::uintmax_t>(-1) || error) {
        printError("cannot remove the earlier capture in " + path + ": " + error.message());
        return false;
    }
    return true;
}

class FolderOutput : public CaptureOutput {
  public:
    FolderOutput(std::string path, std::string folder, const CaptureFormat& format, bool force)
        : path_(std::move(path)), folder_(std::move(folder)), format_(format), force_(force) {}

    ~FolderOutput() override {
        if (!finished_) {
            std::error_code error;
            fs::remove_all(folder_, error);
        }
    }

    bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::uint8_t> pcm) override {
        RgbaPicture picture;
        picture.width = static_cast<std::uint32_t>(format_.width);
        picture.height = static_cast<std::uint32_t>(format_.height);
        picture.rgba.resize(rgb.size() / 3 * 4);
        for (std::size_t i = 0, j = 0; i + 2 < rgb.size(); i += 3, j += 4) {
            picture.rgba[j] = rgb[i];
            picture.rgba[j + 1] = rgb[i + 1];
            picture.rgba[j + 2] = rgb[i + 2];
            picture.rgba[j + 3] = 255;
        }
        std::vector<std::uint8_t> png;
        if (!writeImageFile(picture, ImageFileType::Png, StoredPixels::Rgb24, png)) {
            printError("cannot encode a frame as PNG");
            return false;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame%05u.png", frames_++);
        if (!writeFile(folder_ + "/" + name, png, false))
            return false;
        sound_.insert(sound_.end(), pcm.begin(), pcm.end());
        return true;
    }

    bool finish() override {
        std::vector<std::uint8_t> wav = wavHeader(static_cast<std::uint32_t>(sound_.size()));
        wav.insert(wav.end(), sound_.begin(), sound_.end());
        if (!writeFile(folder_ + "/sound.wav", wav, false))
            return false;
        if (force_ && !clearEarlierCapture(path_, true))
            return false;
        if (!moveIntoPlace(folder_, path_, false))
            return false;
        finished_ = true;
        return true;
    }

  private:
    std::string path_;
    std::string folder_;
    CaptureFormat format_;
    bool force_;
    bool finished_ = false;
    unsigned frames_ = 0;
    // The whole sound until the end: its size goes into the header first. 10.6 MB per minute.
    std::vector<std::uint8_t> sound_;
};

} // namespace

std::unique_ptr<CaptureOutput> openFolderOutput(const std::string& path, const CaptureFormat& format,
                                                bool force) {
    // Refused before anything is drawn rather than after the whole capture.
    if (!outputAvailable(path, force) || (force && !clearEarlierCapture(path, false)))
        return nullptr;
    std::string folder = temporaryTemplate(path);
    if (::mkdtemp(folder.data()) == nullptr) {
        printError("cannot create a folder beside " + path + ": " + std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<FolderOutput>(path, folder, format, force);
}

} // namespace ostrel::tool
