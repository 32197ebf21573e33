#include "player/demo_main.h"

#include "datafile/vfs.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "script/script_context.h"
#include "script/script_runner.h"

namespace ostrel {

namespace {
DemoSource demoSource;
} // namespace

void setDemoSource(DemoSource source) {
    demoSource = std::move(source);
}

int DemoMain(ControlFlags& flags) {
    static VFS vfs;
    if (!vfs.Mount(demoSource.kind, demoSource.path))
        return 1;
    return RunShow(*System::current(), vfs, flags);
}

int RunShow(System& system, VFS& vfs, ControlFlags& flags) {
    SystemScriptHost host(system);
    ScriptContext context{&host, &vfs, &flags};
    system.sound().setBufferLength(1.0f);
    const bool completed = RunScript(context, "SCRIPT.TSS");
    context.freeSceneSlots();
    vfs.Close();
    return completed ? 0 : 1;
}

} // namespace ostrel
