/*
 * Runs the show on the demo thread: mounts the datafile (1 if it cannot), sets the sound buffer
 * length, runs the script, then frees the scene slots and closes the datafile before returning.
 */
#include "runtime/demo_main.h"

#include "datafile/vfs.h"
#include "runtime/system.h"
#include "script/script_context.h"
#include "script/script_runner.h"

namespace ostrel {

int DemoMain(ControlFlags& flags) {
    static VFS vfs;
    System& system = *System::current();
    ScriptContext context{&system, &vfs, &flags};
    if (!vfs.Mount(SourceKind::Datafile, "ZUVEDER.DAT"))
        return 1;
    system.sound().setBufferLength(1.0f);
    const bool completed = RunScript(context, "SCRIPT.TSS");
    context.freeSceneSlots();
    vfs.Close();
    return completed ? 0 : 1;
}

} // namespace ostrel
