#include "script/script_context.h"

#include "runtime/system.h"

namespace ostrel {

ScriptContext::ScriptContext(System* system, VFS* vfs, const ControlFlags* flags)
    : system(system), vfs(vfs), flags(flags) {
    if (system != nullptr)
        system->setScript(this);
}

ScriptContext::~ScriptContext() {
    // Another context made later for the same System keeps its place.
    if (system != nullptr && system->script() == this)
        system->setScript(nullptr);
}

} // namespace ostrel
