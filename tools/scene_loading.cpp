/*
 * Three set-up steps for the scene commands: mount the content, make an offscreen GL context, and
 * load and prepare a scene. Each prints why it failed and returns false, so a caller only has to
 * stop on false.
 */
#include "tools/scene_loading.h"

#include "actors/actor_factory.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "platform/message_box.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/scene.h"
#include "tools/tool_commands.h"

#include <filesystem>

namespace ostrel::tool {

bool mountContent(const std::string& path, VFS& vfs) {
    // An empty hook, so no engine message box opens and waits during a tool run.
    setMessageBoxHook([](std::string_view, std::string_view, MessageIcon) {});
    std::error_code error;
    // A failed check leaves error set and is_directory false, so any path that is not a readable
    // directory is tried as a datafile.
    const SourceKind kind =
        std::filesystem::is_directory(path, error) ? SourceKind::Directory : SourceKind::Datafile;
    if (!vfs.Mount(kind, path)) {
        printError("cannot mount " + path);
        return false;
    }
    return true;
}

bool createContext(OffscreenContext& context, std::int32_t width, std::int32_t height) {
    if (!context.create(width, height)) {
        printError("cannot create an offscreen OpenGL context");
        return false;
    }
    // The state the player's display set-up leaves before the script runs.
    applyDefaultGLState();
    return true;
}

bool loadScene(const VFS& vfs, const SceneServices& services, const std::string& name, Scene& scene) {
    // Attach comes first so the reader and Precalc can reach the services; Precalc runs only after
    // a successful load.
    scene.attach(services);
    if (!LwsReader::Load(vfs, name, scene, CreateActor))
        return false;
    scene.Precalc(vfs);
    return true;
}

} // namespace ostrel::tool
