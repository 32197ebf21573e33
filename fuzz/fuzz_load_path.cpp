// Any bytes as the whole datafile, through the path the player takes before its first frame: the
// image is mounted, its SCRIPT.TSS runs with the commands that load (LOAD, KILL, LOADMUSIC,
// KILLMUSIC, KILLSHIT, PRECACHE and comments; the timed ones are left out), every scene is read and
// prepared with its objects, caches and actors, and the texture cache decodes and uploads every
// image the scenes asked for, into a real offscreen context. Nothing may crash or read outside the
// datafile or any member.
#include "datafile/vfs.h"
#include "fuzz_mount.h"
#include "platform/message_box.h"
#include "platform/offscreen_context.h"
#include "runtime/engine_config.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "script/script_command.h"
#include "script/script_context.h"
#include "script/script_runner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

std::vector<ostrel::ScriptCommand> loadingCommands() {
    std::vector<ostrel::ScriptCommand> commands;
    for (const ostrel::ScriptCommand& command : ostrel::scriptCommands()) {
        for (std::string_view keyword :
             {"LOAD", "KILL", "LOADMUSIC", "KILLMUSIC", "KILLSHIT", "PRECACHE", ";"})
            if (command.keyword == keyword)
                commands.push_back(command);
    }
    return commands;
}

ostrel::System& offscreenSystem() {
    static ostrel::OffscreenContext context;
    static ostrel::System system;
    static const bool ready = [] {
        ostrel::setMessageBoxHook([](std::string_view, std::string_view, ostrel::MessageIcon) {});
        ostrel::EngineConfig config;
        config.width = 160;
        config.height = 120;
        system.setConfig(config);
        system.sound().init(ostrel::SoundSystem::kNoSoundDevice, config.sampleRate);
        return context.create(config.width, config.height);
    }();
    if (!ready)
        __builtin_trap(); // no context: the target would test nothing
    return system;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<ostrel::ScriptCommand> commands = loadingCommands();
    ostrel::System& system = offscreenSystem();

    ostrel::VFS vfs;
    if (!ostrel::fuzz::mountOnOneWorker(vfs, std::vector<std::uint8_t>(data, data + size)))
        return 0;
    {
        ostrel::SystemScriptHost host(system);
        ostrel::ScriptContext context(&host, &vfs);
        ostrel::RunScript(context, "SCRIPT.TSS", commands);
        system.textureCache().Load(vfs);
        context.freeSceneSlots();
    }
    system.textureCache().release();
    // Modules and samples are only ever released all at once, as the player does at its end.
    system.sound().free();
    system.sound().init(ostrel::SoundSystem::kNoSoundDevice, system.config().sampleRate);
    vfs.Close();
    return 0;
}
