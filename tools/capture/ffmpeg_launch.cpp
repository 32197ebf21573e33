/*
 * Builds the ffmpeg argument lists that capture and join share and starts ffmpeg through
 * posix_spawnp. The stop signals stay held from before the cancel check until the child is
 * watched, so a stop is either seen by cancelled or finds the child already watched.
 */
#include "tools/capture/ffmpeg_launch.h"

#include "tools/capture/capture_stop.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>

extern char** environ;

namespace ostrel::tool {

std::vector<std::string> ffmpegCommand() {
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error"};
}

std::vector<std::string> mp4PictureEncoding() {
    return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"};
}

std::vector<std::string> mp4Container(const std::string& output) {
    return {"-c:a",    "aac",       "-b:a", "192k", "-movflags", "+faststart",
            "-fflags", "+bitexact", "-f",   "mp4",  "-y",        output};
}

int startFfmpeg(const std::vector<std::string>& arguments, const FfmpegLaunch& launch, pid_t& child) {
    std::vector<char*> argv;
    // The pointers refer into arguments, which must outlive the spawn; exec needs the trailing
    // null.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Held until the child is watched, so that no stop slips between its start and the watch.
    const StopSignalsHeld held;
    if (launch.cancelled != nullptr && launch.cancelled())
        return ECANCELED;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : launch.descriptors)
        posix_spawn_file_actions_adddup2(&actions, from, to);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    short flags = POSIX_SPAWN_SETSIGMASK;
    // The child starts with the mask from before the hold, not with the stop signals blocked.
    posix_spawnattr_setsigmask(&attributes, &held.before());
    if (launch.ownGroup) {
        // Group 0 makes the child the leader of a new group, and the listed signals start at their
        // default action whatever the tool does with them.
        posix_spawnattr_setpgroup(&attributes, 0);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        flags |= POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF;
    }
    posix_spawnattr_setflags(&attributes, flags);
    const int result = ::posix_spawnp(&child, "ffmpeg", &actions, &attributes, argv.data(), environ);
    // Only a started child is watched; on failure child holds nothing useful.
    if (result == 0)
        watchChild(child, launch.passStop);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return result;
}

} // namespace ostrel::tool
