#include "tools/capture/join_write.h"

#include "platform/wav_reader.h"
#include "platform/wav_writer.h"
#include "tools/capture/capture_output.h"
#include "tools/capture/capture_segment_output.h"
#include "tools/capture/capture_stop.h"
#include "tools/capture/ffmpeg_launch.h"
#include "tools/toolkit/tool_output.h"
#include "tools/toolkit/tool_sound.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel::tool {

namespace {

namespace fs = std::filesystem;

// A temporary that goes away unless it was given its final name.
class Temporary {
  public:
    explicit Temporary(std::string path) : path_(std::move(path)) {}
    ~Temporary() {
        if (!path_.empty()) {
            std::error_code error;
            fs::remove_all(path_, error);
            forgetTemporary(path_);
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    void keep() { path_.clear(); }

  private:
    std::string path_;
};

// A stop request ends the join at the next frame or block of sound; the temporaries then go.
bool stopped() {
    if (!stopRequested())
        return false;
    printError("stopped; nothing written");
    return true;
}

// The segments' samples one after the other into a new WAV at path.
bool joinSound(const std::vector<SegmentOnDisk>& segments, bool mp4, const std::string& path, int fd) {
    std::string error;
    std::unique_ptr<WavWriter> joined = WavWriter::onDescriptor(fd, kToolChannels, kToolSampleRate, error);
    if (!joined) {
        printError("cannot write " + path + ": " + error);
        return false;
    }
    std::vector<std::int16_t> block(4096 * kToolChannels);
    for (const SegmentOnDisk& segment : segments) {
        const std::string soundPath = segmentSoundPath(segment.path, mp4);
        const std::unique_ptr<WavReader> sound = WavReader::open(soundPath, error);
        if (!sound) {
            printError("cannot read " + soundPath + ": " + error);
            return false;
        }
        std::uint64_t copied = 0;
        while (const std::size_t frames = sound->read(block)) {
            if (stopped())
                return false;
            if (!joined->write({block.data(), frames * kToolChannels})) {
                printError("cannot write " + path + ": " + joined->error());
                return false;
            }
            copied += frames;
        }
        // The file was checked before; one that changed since is caught here.
        if (copied != segment.manifest.endSample - segment.manifest.firstSample) {
            printError("cannot read " + soundPath + " whole" +
                       (sound->error().empty() ? "" : ": " + sound->error()));
            return false;
        }
    }
    if (!joined->close()) {
        printError("cannot write " + path + ": " + joined->error());
        return false;
    }
    return true;
}

bool createSound(const std::vector<SegmentOnDisk>& segments, bool mp4, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        printError("cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    return joinSound(segments, mp4, path, fd);
}

// A path inside single quotes as ffmpeg's concat list reads it: a quote ends the quoting, is
// escaped, and the quoting starts again, so no name can add a directive of its own. The list is read
// a line at a time and no quoting carries a line break: paths holding one are refused before.
std::string quotedForConcat(const std::string& path) {
    std::string quoted = "'";
    for (const char c : path) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool runFfmpeg(const std::vector<std::string>& arguments) {
    // A stop that comes while ffmpeg runs is handed on to it by the signal handler: a terminal's
    // Ctrl+C reaches it anyway, a kill of the tool alone would leave it writing a file that is about
    // to be removed. One that came before is seen with the signals held, so none slips between the
    // look and the wait.
    FfmpegLaunch launch;
    launch.passStop = true;
    launch.cancelled = stopped;
    pid_t child = 0;
    const int result = startFfmpeg(arguments, launch, child);
    if (result == ECANCELED)
        return false;
    if (result != 0) {
        printError(std::string("cannot start ffmpeg (Debian package ffmpeg): ") + std::strerror(result));
        return false;
    }
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    forgetChild(child);
    if (stopped())
        return false;
    if (ended != child) {
        printError(std::string("cannot learn how ffmpeg ended: ") + std::strerror(errno));
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        printError("ffmpeg failed to join the segments (its message is above)");
        return false;
    }
    return true;
}

} // namespace

bool joinFolders(const std::vector<SegmentOnDisk>& segments, const std::string& output) {
    Temporary folder(createTemporary(output, TemporaryKind::Folder));
    if (folder.empty())
        return false;
    unsigned next = 0;
    char name[32];
    for (const SegmentOnDisk& segment : segments) {
        const std::uint64_t frames = segment.manifest.frames.end - segment.manifest.frames.first;
        for (std::uint64_t i = 0; i < frames; ++i) {
            if (stopped())
                return false;
            std::snprintf(name, sizeof name, "/frame%05llu.png", static_cast<unsigned long long>(i));
            const std::string from = segment.path + name;
            std::snprintf(name, sizeof name, "/frame%05u.png", next++);
            std::error_code error;
            if (!fs::copy_file(from, folder.path() + name, error)) {
                printError("cannot copy " + from + ": " + error.message());
                return false;
            }
        }
    }
    if (!createSound(segments, false, folder.path() + "/sound.wav"))
        return false;
    // A finished join that cannot take its name stays where moveIntoPlace said it is, as an MP4 does.
    if (!moveIntoPlace(folder.path(), output, false)) {
        folder.keep();
        return false;
    }
    folder.keep();
    return true;
}

bool joinMp4s(const std::vector<SegmentOnDisk>& segments, const std::string& output) {
    for (const SegmentOnDisk& segment : segments) {
        if (fs::absolute(segment.path).string().find_first_of("\r\n") != std::string::npos) {
            // The path itself is not printed: its line break would break the one line too.
            printError("cannot join a segment whose path holds a line break: ffmpeg's list cannot name it");
            return false;
        }
    }
    Temporary video(createTemporary(output, TemporaryKind::File));
    if (video.empty())
        return false;
    Temporary list(createTemporary(output + ".list", TemporaryKind::File));
    if (list.empty())
        return false;
    Temporary sound(createTemporary(output + ".wav", TemporaryKind::File));
    if (sound.empty() || !createSound(segments, true, sound.path()))
        return false;
    std::string lines = "ffconcat version 1.0\n";
    for (const SegmentOnDisk& segment : segments) {
        lines += "file " + quotedForConcat(ffmpegFileName(segment.path)) + "\n";
        // The file's own duration is rounded to milliseconds in the MP4 header: each seam would
        // shift the next segment's frames by up to a millisecond. Its frames' exact length, in the
        // microseconds the list takes, rounds back to the very tick.
        const SegmentManifest& m = segment.manifest;
        const std::uint64_t micros = ((m.frames.end - m.frames.first) * 2000000 / m.framesPerSecond + 1) / 2;
        char duration[48];
        std::snprintf(duration, sizeof duration, "duration %llu.%06llu\n",
                      static_cast<unsigned long long>(micros / 1000000),
                      static_cast<unsigned long long>(micros % 1000000));
        lines += duration;
    }
    if (!writeFile(list.path(), {reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()}, true))
        return false;
    // The picture is copied as the segments hold it: each starts with a key frame and all were
    // encoded with one set of settings. The sound is encoded here, once, from the exact samples.
    const std::string listName = ffmpegFileName(list.path());
    const std::string soundName = ffmpegFileName(sound.path());
    const std::string videoName = ffmpegFileName(video.path());
    std::vector<std::string> arguments = ffmpegCommand();
    const std::vector<std::string> inputs = {"-f",   "concat", "-safe", "0",       "-i",   listName,
                                             "-f",   "wav",    "-i",    soundName, "-map", "0:v",
                                             "-map", "1:a",    "-c:v",  "copy"};
    const std::vector<std::string> container = mp4Container(videoName);
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    arguments.insert(arguments.end(), container.begin(), container.end());
    if (!runFfmpeg(arguments))
        return false;
    if (!moveIntoPlace(video.path(), output, false)) {
        video.keep();
        return false;
    }
    video.keep();
    return true;
}

} // namespace ostrel::tool
