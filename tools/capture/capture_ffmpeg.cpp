// A capture as an MP4: ffmpeg runs as a child process with an argument vector (no shell sees the
// output name) and reads raw YUV 4:2:0 frames and 16-bit PCM over two pipes; nothing goes through
// temporary image files. H.264 in yuv420p, AAC at 192 kbit/s, the index at the front.
#include "tools/capture/capture_output.h"
#include "tools/capture/capture_stop.h"
#include "tools/capture/ffmpeg_launch.h"
#include "tools/capture/yuv420.h"
#include "tools/toolkit/tool_output.h"
#include "tools/toolkit/tool_sound.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ostrel::tool {

namespace {

// Where the child reads its inputs; stdin stays away from the terminal.
constexpr int kVideoFd = 3;
constexpr int kAudioFd = 4;

bool ffmpegInstalled() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = folders.find(':', start);
        const std::string folder = folders.substr(start, colon - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
}

// How long the pump waits for ffmpeg to take more input: far beyond the slowest frame an encoder
// needs, yet an encoder that stops reading without exiting cannot hold an unattended capture for
// good. After a stop request the wait is short: a working encoder takes the rest of a frame well
// within it.
constexpr auto kStallLimit = std::chrono::seconds(60);
constexpr auto kStallLimitStopping = std::chrono::seconds(5);
// Each wait is this long at most, so the child and the stop request are looked at meanwhile.
constexpr int kPollStepMs = 100;

std::string describeEnd(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

class Mp4Output : public CaptureOutput {
  public:
    Mp4Output(std::string path, std::string temporary, bool force)
        : path_(std::move(path)), temporary_(std::move(temporary)), force_(force) {}

    ~Mp4Output() override {
        closePipes();
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
            }
            forgetChild(child_);
        }
        if (!finished_) {
            ::unlink(temporary_.c_str());
            forgetTemporary(temporary_);
        }
    }

    bool start(const CaptureFormat& format) {
        int video[2];
        int audio[2];
        if (::pipe2(video, O_CLOEXEC) != 0) {
            printError(std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno));
            return false;
        }
        videoFd_ = video[1];
        if (::pipe2(audio, O_CLOEXEC) != 0) {
            printError(std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno));
            ::close(video[0]);
            return false;
        }
        audioFd_ = audio[1];
        const std::string size = std::to_string(format.width) + "x" + std::to_string(format.height);
        const std::string rate = std::to_string(format.framesPerSecond);
        std::vector<std::string> arguments = ffmpegCommand();
        const std::vector<std::string> picture = {
            // ffmpeg opens its inputs one after the other and reads none while it probes the next:
            // a probe longer than one packet would wait for sound that comes only after the frame
            // it is not reading. The formats are given, so there is nothing to probe for.
            // The video's lookahead holds back a second or more of frames before the first packet
            // comes out; the sound input's queue must hold what arrives meanwhile.
            "-probesize",
            "32",
            "-analyzeduration",
            "0",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "yuv420p",
            "-video_size",
            size,
            "-framerate",
            rate,
            "-thread_queue_size",
            "64",
            "-i",
            "pipe:" + std::to_string(kVideoFd)};
        arguments.insert(arguments.end(), picture.begin(), picture.end());
        const std::vector<std::string> sound = {"-f",
                                                std::endian::native == std::endian::little ? "s16le"
                                                                                           : "s16be",
                                                "-ar",
                                                std::to_string(kToolSampleRate),
                                                "-ac",
                                                std::to_string(kToolChannels),
                                                "-thread_queue_size",
                                                "4096",
                                                "-probesize",
                                                "32",
                                                "-analyzeduration",
                                                "0",
                                                "-i",
                                                "pipe:" + std::to_string(kAudioFd),
                                                "-map",
                                                "0:v",
                                                "-map",
                                                "1:a"};
        if (format.withSound)
            arguments.insert(arguments.end(), sound.begin(), sound.end());
        const std::string output = ffmpegFileName(temporary_);
        const std::vector<std::string> encoding = mp4PictureEncoding();
        const std::vector<std::string> container = mp4Container(output);
        arguments.insert(arguments.end(), encoding.begin(), encoding.end());
        arguments.insert(arguments.end(), container.begin(), container.end());
        withSound_ = format.withSound;
        width_ = format.width;
        height_ = format.height;
        // Its own process group: Ctrl+C at the terminal reaches only the capture, which then
        // closes the pipes so that ffmpeg completes a playable file.
        FfmpegLaunch launch;
        launch.descriptors = {{video[0], kVideoFd}, {audio[0], kAudioFd}};
        launch.ownGroup = true;
        const int result = startFfmpeg(arguments, launch, child_);
        ::close(video[0]);
        ::close(audio[0]);
        if (result != 0) {
            child_ = 0;
            printError(std::string("cannot start ffmpeg: ") + std::strerror(result));
            return false;
        }
        ::fcntl(videoFd_, F_SETFL, O_NONBLOCK);
        ::fcntl(audioFd_, F_SETFL, O_NONBLOCK);
        return true;
    }

    bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> pcm) override {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm.data());
        if (withSound_)
            audioPending_.insert(audioPending_.end(), bytes, bytes + pcm.size_bytes());
        rgbToYuv420(rgb, width_, height_, RowOrder::BottomFirst, yuv_);
        return pump(yuv_, false);
    }

    bool finish() override {
        if (child_ <= 0 || !pump({}, true))
            return false;
        closePipes();
        // With its input complete ffmpeg encodes what it holds and writes the index, which for a long
        // capture takes a while; only its exit status says whether the file is whole.
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(child_, &status, 0)) < 0 && errno == EINTR) {
        }
        const int waitError = errno;
        const pid_t child = std::exchange(child_, 0);
        forgetChild(child);
        if (ended != child) {
            printError(std::string("cannot learn how ffmpeg ended: ") + std::strerror(waitError));
            return false;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            printError("ffmpeg failed to encode " + path_ + " (" + describeEnd(status) +
                       "; its message is above)");
            return false;
        }
        // A whole file: a failed rename below leaves it in place.
        finished_ = true;
        return moveIntoPlace(temporary_, path_, force_);
    }

  private:
    using Clock = std::chrono::steady_clock;

    // Writes all of video, and as much pending sound as the pipes take meanwhile; with drain, all of
    // the sound too. The sound is never the one that blocks: ffmpeg may want many frames of
    // picture before it reads sound again, and a blocked sound pipe would then hold up both.
    bool pump(std::span<const std::uint8_t> video, bool drain) {
        std::size_t videoDone = 0;
        Clock::time_point lastProgress = Clock::now();
        while (videoDone < video.size() || (drain && audioDone_ < audioPending_.size())) {
            pollfd fds[2] = {{videoFd_, 0, 0}, {audioFd_, 0, 0}};
            if (videoDone < video.size())
                fds[0].events = POLLOUT;
            if (audioDone_ < audioPending_.size())
                fds[1].events = POLLOUT;
            const int ready = ::poll(fds, 2, kPollStepMs);
            if (ready < 0 && errno != EINTR) {
                printError(std::string("cannot wait for ffmpeg: ") + std::strerror(errno));
                return false;
            }
            if (childEnded())
                return false;
            if (ready > 0) {
                if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLHUP))
                    return stoppedReading();
                const std::size_t before = videoDone + audioDone_;
                if ((fds[0].revents & POLLOUT) && !send(videoFd_, video, videoDone))
                    return stoppedReading();
                if ((fds[1].revents & POLLOUT) && !send(audioFd_, audioPending_, audioDone_))
                    return stoppedReading();
                if (videoDone + audioDone_ != before)
                    lastProgress = Clock::now();
            }
            const bool stopping = stopRequested();
            if (Clock::now() - lastProgress >= (stopping ? kStallLimitStopping : kStallLimit)) {
                printError(stopping ? "ffmpeg takes no input and a stop was asked for; giving up on " + path_
                                    : "ffmpeg has taken no input for " + std::to_string(kStallLimit.count()) +
                                          " s; giving up on " + path_);
                return false;
            }
        }
        // The written part goes once it is large, so the buffer stays small over a long show.
        if (audioDone_ > (1u << 20)) {
            audioPending_.erase(audioPending_.begin(),
                                audioPending_.begin() + static_cast<std::ptrdiff_t>(audioDone_));
            audioDone_ = 0;
        }
        return true;
    }

    // Writes what the pipe takes of bytes from done on; false when the reader is gone.
    static bool send(int fd, std::span<const std::uint8_t> bytes, std::size_t& done) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0)
            return errno == EAGAIN || errno == EINTR;
        done += static_cast<std::size_t>(written);
        return true;
    }

    // True, after printing how, once ffmpeg has ended while it still had input to take.
    bool childEnded() {
        if (child_ <= 0)
            return true;
        int status = 0;
        const pid_t result = ::waitpid(child_, &status, WNOHANG);
        if (result == 0 || (result < 0 && errno == EINTR))
            return false;
        forgetChild(child_);
        if (result < 0)
            printError(std::string("cannot learn whether ffmpeg still runs: ") + std::strerror(errno));
        else
            printError("ffmpeg ended (" + describeEnd(status) +
                       ") before its input did; its message is above");
        child_ = 0;
        return true;
    }

    // A closed pipe: ffmpeg is usually on its way out, and how it ended says more than the pipe.
    bool stoppedReading() {
        for (int step = 0; step < 10; ++step) {
            if (childEnded())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
        }
        printError("ffmpeg stopped reading (its message is above)");
        return false;
    }

    void closePipes() {
        if (videoFd_ >= 0)
            ::close(videoFd_);
        if (audioFd_ >= 0)
            ::close(audioFd_);
        videoFd_ = audioFd_ = -1;
    }

    std::string path_;
    std::string temporary_;
    bool force_;
    bool finished_ = false;
    bool withSound_ = true;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> yuv_;
    pid_t child_ = 0;
    int videoFd_ = -1;
    int audioFd_ = -1;
    std::vector<std::uint8_t> audioPending_;
    std::size_t audioDone_ = 0;
};

} // namespace

std::unique_ptr<CaptureOutput> openMp4Output(const std::string& path, const CaptureFormat& format,
                                             bool force) {
    if (!ffmpegInstalled()) {
        printError("ffmpeg is not installed; MP4 output needs it (Debian package ffmpeg: apt-get install "
                   "ffmpeg), or give a folder as -o for PNG frames and a WAV");
        return nullptr;
    }
    if (format.width % 2 != 0 || format.height % 2 != 0) {
        printError("MP4 output needs an even width and height (yuv420p)");
        return nullptr;
    }
    if (!outputAvailable(path, force))
        return nullptr;
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        printError(path + " is a folder; not replacing it with an MP4");
        return nullptr;
    }
    const std::string temporary = createTemporary(path, TemporaryKind::File);
    if (temporary.empty())
        return nullptr;
    auto output = std::make_unique<Mp4Output>(path, temporary, force);
    if (!output->start(format))
        return nullptr;
    return output;
}

} // namespace ostrel::tool
