// What ostrel-tool's drawing and listening commands share: the content mounted as the player sees it,
// an offscreen context of the canvas size made current in the player's starting state, silent
// sound, and either services for scenes loaded alone or a whole System that runs the show.
#pragma once

#include "datafile/vfs.h"
#include "platform/offscreen_context.h"
#include "runtime/system.h"
#include "scene/scene_service_parts.h"

#include <string>

namespace ostrel {
struct Camera;
class Scene;
} // namespace ostrel

namespace ostrel::tool {

// Mounts FILE as a datafile, or as a directory when it is one; false after printing why. The
// engine's message boxes become plain lines on stderr.
bool mountContent(const std::string& path, VFS& vfs);

// Scenes loaded alone, as render, check and dump-scene load them. The members are declared in the
// order that lets the context outlive the textures and the scenes the caller attaches.
class SceneSession {
  public:
    // Mounts content and makes a context of the services' canvas current; false after printing why.
    bool open(const std::string& content, ContextApi api = ContextApi::DesktopGl);
    // Only the context, for a caller that mounted vfs itself; false after printing why.
    bool openContext(ContextApi api = ContextApi::DesktopGl);
    // Starts the services' sound with no device, for actors that must be heard; false after printing why.
    bool startSilentSound();
    ~SceneSession();

    VFS vfs;
    OffscreenContext context;
    SceneServiceParts parts;
};

// The whole show on a System, as capture runs it: the canvas of the configuration, silent sound at
// the tool's rate, the font made, the canvas cleared to black.
class ShowSession {
  public:
    // Two steps, so a command can refuse its output between them, before the costly start.
    bool mount(const std::string& content) { return mountContent(content, vfs); }
    // False after printing why.
    bool start(int width, int height);
    // Frees what the show left while its context is still current; the destructor does it otherwise.
    void stop();
    ~ShowSession() { stop(); }

    VFS vfs;
    OffscreenContext context;
    System system;

  private:
    bool started_ = false;
};

// Attaches the scene to the services (which must outlive it), loads and prepares it as the player's
// LOAD does; false when it does not load.
bool loadScene(const VFS& vfs, const SceneServices& services, const std::string& name, Scene& scene);

// Camera number (from 1) of the scene; null after printing why when there is none of that number.
Camera* findCamera(const Scene& scene, long long number);

} // namespace ostrel::tool
