/*
 * Prepares what the drawing tools run on. Content is mounted as a directory or a datafile, an
 * offscreen context is created and given the player's default GL state, and sound starts with no
 * device. SceneSession supplies these for scenes loaded alone. ShowSession configures a whole
 * System and releases its sound, textures and font in stop while the context is current. loadScene
 * and findCamera load a scene and pick its cameras by number.
 */
#include "tools/toolkit/tool_session.h"

#include "actors/actor_factory.h"
#include "lightwave/lws_reader.h"
#include "runtime/display.h"
#include "scene/scene.h"
#include "tools/toolkit/tool_output.h"
#include "tools/toolkit/tool_sound.h"

#include <filesystem>

namespace ostrel::tool {

namespace {

// A context of width x height, made current, in the state the player's display set-up leaves before
// the script runs; false after printing why.
bool createContext(OffscreenContext& context, std::int32_t width, std::int32_t height,
                   ContextApi api = ContextApi::DesktopGl) {
    // On failure, the message names the API that was asked for.
    if (!context.create(width, height, api)) {
        printError(api == ContextApi::Gles2 ? "cannot create an offscreen OpenGL ES 2 context"
                                            : "cannot create an offscreen OpenGL context");
        return false;
    }
    // The default state is applied only once creation has succeeded, so it lands on the new
    // context.
    applyDefaultGLState();
    return true;
}

} // namespace

bool mountContent(const std::string& path, VFS& vfs) {
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as not a
    // directory and is tried as a datafile.
    const SourceKind kind =
        std::filesystem::is_directory(path, error) ? SourceKind::Directory : SourceKind::Datafile;
    if (!vfs.Mount(kind, path)) {
        printError("cannot mount " + path);
        return false;
    }
    return true;
}

bool SceneSession::open(const std::string& content, ContextApi api) {
    return mountContent(content, vfs) && openContext(api);
}

bool SceneSession::openContext(ContextApi api) {
    // The context takes its size from the services' canvas, so parts must hold that size before
    // this call.
    return createContext(context, parts.services.canvas.width, parts.services.canvas.height, api);
}

bool SceneSession::startSilentSound() {
    if (parts.sound.init(SoundSystem::kNoSoundDevice, kToolSampleRate))
        return true;
    printError("cannot start the sound system");
    return false;
}

SceneSession::~SceneSession() {
    // The textures' OpenGL names go while the context is still current.
    parts.textureCache.release();
}

bool ShowSession::start(int width, int height) {
    EngineConfig config;
    config.width = width;
    config.height = height;
    config.fullscreen = 0;
    config.noSound = 1;
    system.setConfig(config);
    system.SetFrameRate(30);
    // Sound starts before the context. If it fails, the function returns with started_ still
    // false, and stop does nothing.
    if (!system.sound().init(SoundSystem::kNoSoundDevice, kToolSampleRate)) {
        printError("cannot start the sound system");
        return false;
    }
    if (!createContext(context, config.width, config.height))
        return false;
    // From here on, stop and the destructor release the sound, textures and font.
    started_ = true;
    system.font().create();
    // The first frames of a show may present before anything is drawn: black, not whatever the
    // driver left in the buffer.
    system.Clear();
    return true;
}

void ShowSession::stop() {
    // A second call, or a session that never started, does nothing.
    if (!started_)
        return;
    started_ = false;
    // Sound is stopped before it is freed; textures and font go while the context is still
    // current.
    system.sound().stop();
    system.sound().free();
    system.textureCache().release();
    system.font().release();
}

bool loadScene(const VFS& vfs, const SceneServices& services, const std::string& name, Scene& scene) {
    // The scene is attached first, so its services are in place while the reader loads it.
    scene.attach(services);
    if (!LwsReader::Load(vfs, name, scene, CreateActor))
        return false;
    scene.Precalc(vfs);
    return true;
}

Camera* findCamera(const Scene& scene, long long number) {
    // Numbers start at 1: with 3 cameras, number 3 takes index 2, while 0, negatives and 4 are
    // refused. The unsigned comparison is reached only after number >= 1.
    if (number >= 1 && static_cast<unsigned long long>(number) <= scene.cameras.size())
        return scene.cameras[static_cast<std::size_t>(number - 1)].get();
    printError("the scene has " + std::to_string(scene.cameras.size()) + " cameras, no camera " +
               std::to_string(number));
    return nullptr;
}

} // namespace ostrel::tool
