// What a scene, its reader and the actors of its nulls use of the engine around them, handed down by
// whoever loads the scene: the script binds it to the System's parts and its own music slots; tools,
// tests and benchmarks to parts of their own (scene_service_parts.h). Nothing here reaches the System.
#pragma once

#include "base/notes.h"
#include "scene/canvas_layout.h"

namespace ostrel {

class RandomSequence;
class SoundSystem;
class TextureCache;
struct MusicSlots;

struct SceneServices {
    // Never null. Readers and actors note the images they need; a scene joins its next load pass.
    TextureCache* textureCache = nullptr;
    // Never null. The actors' modules and samples.
    SoundSystem* sound = nullptr;
    // Never null. The particle actors' scatter: one sequence for every scene that shares it.
    RandomSequence* random = nullptr;
    // The running script's music slots, which music-volume actors steer; null while no script runs.
    MusicSlots* musicSlots = nullptr;
    // The cameras' drawing area.
    CanvasLayout canvas;
    // The demo clock's rate: oscillators and times in seconds become frames at it.
    float framesPerSecond = 30.0f;
    // Never null. Who listens to what the readers and actors say of the files they read: nobody in
    // the player; check, the preview's reload and --verbose put their own listener here.
    NoteListener* notes = &noNotes();
};

// The listener of whatever is read for a scene attached to services (null: nobody listens).
inline NoteListener& notesOf(const SceneServices* services) {
    return services != nullptr ? *services->notes : noNotes();
}

} // namespace ostrel
