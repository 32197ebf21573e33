// Reads one LightWave scene file (LWS, text, format version 3) from the VFS into a Scene: places
// object layers (each object file loaded once, repeated placements cloned), creates nulls (and their
// actors), lights and cameras, records parents, pivots, camera targets and morph targets, fills the
// items' motion envelopes and point-cache references. Lines end at CR LF only and are read at most
// 255 characters long; every field is scanned inside its line, so no file reads outside its data.
// A line whose fields are missing or malformed, or that acts on an item of a sort the file has not
// created yet, changes nothing and is accepted; key lines are the exception (lws_motion.cpp).
// What a null line makes is the caller's choice: the reader hands the line to the null factory it is
// given, so it knows nothing of actors.
#pragma once

#include "datafile/ascii_case.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel {

class Scene;
class VFS;
struct Object;

// Makes the null Object of an "AddNullObject" line, with whatever it carries; null when the scene
// could not make the Object. The engine's is CreateActor (actors/actor_factory.h).
using NullFactory = Object* (*)(std::string_view line, const VFS& vfs, Scene& scene);

// The keys a scene file of fileBytes bytes may declare across all its envelopes: the reader refuses
// a key count beyond what is left of them.
std::uint64_t lwsKeyAllowance(std::size_t fileBytes);

// Scene files by their names.
constexpr bool isSceneFileName(std::string_view name) {
    return hasExtensionIgnoreAsciiCase(name, "lws");
}

class LwsReader {
  public:
    // Reads the file into the scene, whose fileName it sets first; makeNull (never null) makes every
    // null. False when the scene must be discarded: no services attached, file missing or not LWSC,
    // or a line failed. What was created before the failure stays in the scene (the caller discards
    // it).
    static bool Load(const VFS& vfs, std::string_view fileName, Scene& scene, NullFactory makeNull);
};

} // namespace ostrel
