// mix FILE|DIR MEMBER --seconds S [...] -o OUT.wav: plays a module of a datafile or a show folder
// through the engine's sound system with no device and captures what the player would hear as a
// 16-bit stereo WAV.
#include "datafile/tpf_directory.h"
#include "datafile/vfs.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "platform/wav_writer.h"
#include "tools/scene_loading.h"
#include "tools/time_option.h"
#include "tools/tool_commands.h"
#include "tools/tool_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace ostrel::tool {

namespace {

constexpr int kMixRate = kToolSampleRate;
// Longest capture, in seconds: an hour of audio is already a 600 MB file.
constexpr double kMaxSeconds = 3600.0;

struct MixOptions {
    std::string datafile;
    std::string member;
    std::string output;
    double seconds = -1.0;
    int order = 0;
    int row = 0;
    int volume = 100;
    bool loop = false;
    bool force = false;
};

// False after printing why: the caller reports a usage error.
bool parseMixArgs(Args args, MixOptions& options) {
    std::vector<std::string> positional;
    bool hasOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue =
            arg == "--seconds" || arg == "--order" || arg == "--row" || arg == "--volume" || arg == "-o";
        if (takesValue && i + 1 == args.size()) {
            printError("option " + arg + " needs a value");
            return false;
        }
        bool valid = true;
        if (arg == "--seconds") {
            TimeValue time;
            valid = parseTime(args[++i], time);
            options.seconds = showSecondsOf(time);
            valid = valid && options.seconds > 0.0 && options.seconds <= kMaxSeconds;
        } else if (arg == "--order") {
            valid = parseNumber(args[++i], options.order) && options.order >= 0 && options.order <= 0xFFFF;
        } else if (arg == "--row") {
            valid = parseNumber(args[++i], options.row) && options.row >= 0 && options.row <= 0xFFFF;
        } else if (arg == "--volume") {
            valid = parseNumber(args[++i], options.volume) && options.volume >= 0 && options.volume <= 100;
        } else if (arg == "-o") {
            options.output = args[++i];
            hasOutput = true;
        } else if (arg == "--loop") {
            options.loop = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (!arg.empty() && arg[0] == '-') {
            printError("unknown option '" + arg + "'");
            return false;
        } else {
            positional.push_back(arg);
        }
        if (!valid) {
            printError("bad value '" + args[i] + "' for " + arg +
                       " (seconds: above 0 up to 3600, or as 12.5s, 375f, 380u; order, row: 0 to 65535; "
                       "volume: 0 to 100)");
            return false;
        }
    }
    if (positional.size() != 2) {
        printError(positional.size() < 2 ? "missing argument" : "too many arguments");
        return false;
    }
    if (options.seconds < 0.0) {
        printError("missing --seconds S");
        return false;
    }
    if (!hasOutput) {
        printError("missing -o FILE");
        return false;
    }
    options.datafile = positional[0];
    options.member = positional[1];
    return true;
}

// A folder is mounted as the player would read it; a datafile's common failures are reported here
// in one line, and only one that passes these checks and still fails to mount also shows the
// engine's own message on stderr.
bool mountSource(const std::string& path, VFS& vfs) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return mountContent(path, vfs);
    std::vector<std::uint8_t> image;
    if (!readDatafile(path, image))
        return false;
    if (!tpf::readDirectory(image).headerValid) {
        printError(path + ": not a TPF datafile (bad magic, version or directory size)");
        return false;
    }
    setMessageBoxHook([](std::string_view, std::string_view, MessageIcon) {});
    if (!vfs.MountImage(std::move(image))) {
        printError("cannot mount " + path);
        return false;
    }
    return true;
}

} // namespace

int runMix(Args args) {
    MixOptions options;
    if (!parseMixArgs(args, options))
        return kExitUsage;

    VFS vfs;
    if (!mountSource(options.datafile, vfs))
        return kExitFault;
    const VfsFile* file = vfs.Find(options.member);
    if (file == nullptr || !file->loaded) {
        printError(options.datafile + ": no loadable member " + options.member);
        return kExitFault;
    }

    SoundSystem sound;
    if (!sound.init(SoundSystem::kNoSoundDevice, kMixRate)) {
        printError("cannot start the sound system");
        return kExitFault;
    }
    const std::uint32_t music = sound.musicLoad(file->bytes());
    if (music == 0) {
        printError(options.datafile + ": member " + file->name + " is not a playable module");
        return kExitFault;
    }
    const auto position =
        static_cast<std::uint32_t>(options.order) | (static_cast<std::uint32_t>(options.row) << 16);
    // Before the play, so the capture starts at the volume rather than gliding to it.
    sound.channelSetVolume(music, options.volume);
    sound.musicPlay(music, position, options.loop ? SoundSystem::kLoop : 0);

    const auto frames = static_cast<std::size_t>(std::llround(options.seconds * kMixRate));
    // The device's period, so the capture is rendered exactly as the player would pull it.
    constexpr std::size_t kPeriod = 1024;
    std::vector<float> period(kPeriod * kToolChannels);
    std::vector<std::int16_t> pcm(period.size());
    std::unique_ptr<WavWriter> wav = WavWriter::inMemory(kToolChannels, kMixRate);
    for (std::size_t done = 0; done < frames; done += kPeriod) {
        const std::size_t count = std::min(kPeriod, frames - done);
        sound.mixer().render(period.data(), count);
        std::transform(period.begin(), period.begin() + static_cast<std::ptrdiff_t>(count * kToolChannels),
                       pcm.begin(), toPcm16);
        wav->write(std::span(pcm).first(count * kToolChannels));
    }
    if (!wav->close()) {
        printError("cannot encode the WAV: " + wav->error());
        return kExitFault;
    }
    if (!writeFile(options.output, wav->bytes(), options.force))
        return kExitFault;
    std::printf("mixed %.3f s of %s into %s\n", static_cast<double>(frames) / kMixRate, file->name.c_str(),
                options.output.c_str());
    return kExitOk;
}

} // namespace ostrel::tool
