// What the scene commands of ostrel-tool share: content mounted as the player would see it, an
// offscreen context of the configured size, and a scene loaded and prepared as LOAD does.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {
class OffscreenContext;
class Scene;
class VFS;
struct SceneServices;
} // namespace ostrel

namespace ostrel::tool {

// Mounts FILE as a datafile, or as a directory when it is one; false after printing why. The
// engine's message boxes become plain lines on stderr.
bool mountContent(const std::string& path, VFS& vfs);

// A context of width x height, made current; false after printing why.
bool createContext(OffscreenContext& context, std::int32_t width, std::int32_t height);

// Attaches the scene to the services (which must outlive it), loads and prepares it as the player's
// LOAD does; false when it does not load.
bool loadScene(const VFS& vfs, const SceneServices& services, const std::string& name, Scene& scene);

} // namespace ostrel::tool
