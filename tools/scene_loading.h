// What the scene commands of ostrel-tool share: content mounted as the player would see it, an
// offscreen context of the configured size, and a scene loaded and prepared as LOAD does.
#pragma once

#include <string>

namespace ostrel {
class OffscreenContext;
class Scene;
class System;
class VFS;
} // namespace ostrel

namespace ostrel::tool {

// Mounts FILE as a datafile, or as a directory when it is one; false after printing why. The
// engine's message boxes become plain lines on stderr.
bool mountContent(const std::string& path, VFS& vfs);

// A context of the System's configured size, made current; false after printing why.
bool createContext(OffscreenContext& context, const System& system);

// Registers, loads and prepares the scene as the player's LOAD does; false when it does not load.
bool loadScene(const VFS& vfs, System& system, const std::string& name, Scene& scene);

} // namespace ostrel::tool
