// What the script commands work on: the engine object, the mounted files and the flag word the
// main thread sets. Slots of scenes and music join as their subsystems arrive.
#pragma once

#include "runtime/control_flags.h"

namespace ostrel {

class System;
class VFS;

struct ScriptContext {
    System* system = nullptr;
    VFS* vfs = nullptr;
    const ControlFlags* flags = nullptr;

    // Called once the script has ended, whatever its result.
    void freeSceneSlots() {}
};

} // namespace ostrel
