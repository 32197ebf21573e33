#include "runtime/run_show.h"

#include "datafile/vfs.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "script/script_context.h"
#include "script/script_runner.h"

namespace ostrel {

int RunShow(System& system, VFS& vfs, ControlFlags& flags) {
    system.sound().setBufferLength(1.0f);
    bool completed = false;
    vfs.recordUses(system.reloadUses());
    // A preview's jump ends a run early; the script then runs again from its first line to the
    // jump's show time, with slots and music of its own. A reload is such a jump, to the show time
    // it was at, with the changed files taken in between.
    for (;;) {
        SystemScriptHost host(system);
        ScriptContext context{&host, &vfs, &flags};
        completed = RunScript(context, kShowScript);
        context.freeSceneSlots();
        if (!system.takeJump())
            break;
        system.applyReload(vfs, host.sceneServices());
    }
    vfs.recordUses(nullptr);
    vfs.Close();
    return completed ? 0 : 1;
}

} // namespace ostrel
