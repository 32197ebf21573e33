#include "player/entry.h"

#include "base/debug_log.h"
#include "datafile/file_access.h"
#include "platform/x11_session.h"
#include "player/command_line.h"
#include "player/demo_main.h"
#include "player/setup_dialog.h"
#include "runtime/frame_times.h"
#include "runtime/startup_times.h"
#include "runtime/stop_signals.h"
#include "runtime/system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ostrel {

namespace {

constexpr char kDatafileName[] = "ZUVEDER.DAT";

void noDoneRoutine() {}

void stopOnSignal(int signal) {
    if (System* system = System::current())
        system->stopForSignal(signal);
    exitForSignal(signal);
}

// The named datafile or folder; else ZUVEDER.DAT from the working directory, from beside the
// program, or from the folder an installed copy keeps its show in, the first that has one (a
// missing one is then reported by its plain name).
DemoSource demoSourceFor(const std::string& datafile) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!datafile.empty())
        return {fs::is_directory(datafile, error) ? SourceKind::Directory : SourceKind::Datafile, datafile};
    if (fs::exists(kDatafileName, error))
        return {};
    const fs::path besideProgram = fs::read_symlink("/proc/self/exe", error).parent_path() / kDatafileName;
    if (!error && fs::exists(besideProgram, error))
        return {SourceKind::Datafile, besideProgram.string()};
#ifdef OSTREL_INSTALLED_SHOW_DIR
    const fs::path installed = fs::path(OSTREL_INSTALLED_SHOW_DIR) / kDatafileName;
    if (fs::exists(installed, error))
        return {SourceKind::Datafile, installed.string()};
#endif
    return {};
}

} // namespace

int runEntryRoutine(int argc, const char* const* argv) {
    watchStopSignals(stopOnSignal);
    const PlayerOptions options = parsePlayerOptions(argc, argv);
    switch (options.action) {
    case PlayerOptions::Action::Help:
        std::fputs(playerUsage(), stdout);
        return 0;
    case PlayerOptions::Action::Version:
        std::puts("Ostrel V1.2");
        return 0;
    case PlayerOptions::Action::BadUsage:
        std::fprintf(stderr, "ostrel: %s\n%s", options.problem.c_str(), playerUsage());
        return 2;
    case PlayerOptions::Action::Play:
        break;
    }

    // A FIFO or a device is no show: said at once, before anything opens (the mount refuses it too,
    // but only as missing data, in a box on the show's screen).
    if (!options.datafile.empty() && isSpecialFile(options.datafile)) {
        std::fprintf(stderr, "ostrel: --datafile %s: not a regular file or a folder\n",
                     options.datafile.c_str());
        return 1;
    }
    EngineConfig config; // the compiled-in defaults are what the show runs with
    if (options.windowed)
        config.fullscreen = 0;
    if (options.setup) {
        const int chosen = ShowSetupDialog(config);
        if (chosen != 1)
            return chosen == 0 ? 0 : 1; // Exit, or no display to ask on (said on stderr)
    }
    const DemoSource source = demoSourceFor(options.datafile);
    setDemoSource(source);
    if (options.startupTimes)
        reportStartupTimes();
    if (!options.frameTimes.empty() && !frameTimes().open(options.frameTimes)) {
        std::fprintf(stderr, "ostrel: --frame-times %s: cannot write the file\n", options.frameTimes.c_str());
        return 1;
    }
    // The record of frame pacing is most wanted from a show that ended badly.
    atLostDisplay([] { frameTimes().flushAtExit(); });
    // For the person making the show: the player alone stays silent, as a party needs it.
    if (options.verbose)
        DebugLog::instance().enableConsole(true);

    static System system;
    if (system.Init("Ostrel V1.2", config) != 0)
        return 1;
    system.SetFrameRate(30);
    if (options.dev) {
        system.enablePreview();
        std::string problem;
        // Only a folder's files can be saved one by one; a packed datafile is read once.
        if (source.kind == SourceKind::Directory && !system.watchForReload(source.path, problem))
            std::fprintf(stderr, "ostrel: reload: %s cannot be watched: %s\n", source.path.c_str(),
                         problem.c_str());
    }
    if (options.loopEnd >= 0.0)
        system.setLoop({options.loopStart, options.loopEnd});
    // The show maker restarts often and has seen the loading screen: --dev skips its fades and tune.
    if (options.from > 0.0)
        system.startAt(options.from, !options.dev);
    system.Run(DemoMain, noDoneRoutine);
    system.Done();
    if (!frameTimes().close()) {
        std::fprintf(stderr, "ostrel: --frame-times %s: cannot write the file\n", options.frameTimes.c_str());
        return 1;
    }
    return 0;
}

} // namespace ostrel
