// mix FILE|DIR MEMBER --seconds S [...] -o OUT.wav: plays a module of a datafile or a show folder
// through the engine's sound system with no device and captures what the player would hear as a
// 16-bit stereo WAV.
#include "datafile/tpf_directory.h"
#include "datafile/vfs.h"
#include "platform/wav_writer.h"
#include "sound/sound.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/time_option.h"
#include "tools/toolkit/tool_session.h"
#include "tools/toolkit/tool_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace ostrel::tool {

namespace {

constexpr int kMixRate = kToolSampleRate;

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
    if (!vfs.MountImage(std::move(image))) {
        printError("cannot mount " + path);
        return false;
    }
    return true;
}

} // namespace

int runMix(const ParsedArgs& args) {
    const struct {
        std::string datafile;
        std::string member;
        std::string output;
        double seconds;
        long long order;
        long long row;
        int volume;
        bool loop;
        bool force;
    } options{args.positional[0],
              args.positional[1],
              args.text("-o"),
              args.seconds("--seconds"),
              args.whole("--order"),
              args.whole("--row"),
              static_cast<int>(args.whole("--volume")),
              args.flag("--loop"),
              args.flag("--force")};

    if (!outputReplaceable(options.output, options.force, "mix"))
        return kExitFault;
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
