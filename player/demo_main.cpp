/*
 * Keeps where the show is mounted from and runs the demo thread's work: mount the source, then
 * hand the mounted VFS to RunShow.
 */
#include "player/demo_main.h"

#include "datafile/vfs.h"
#include "platform/message_box.h"
#include "runtime/run_show.h"
#include "runtime/system.h"

namespace ostrel {

namespace {
DemoSource demoSource;
} // namespace

void setDemoSource(DemoSource source) {
    demoSource = std::move(source);
}

int DemoMain(ControlFlags& flags) {
    static VFS vfs;
    // A failed mount is reported in a message box and returns 1 without running the show.
    if (const MountResult mounted = vfs.Mount(demoSource.kind, demoSource.path); !mounted) {
        showMessageBox(kMountProblemCaption, mountProblemText(mounted.problem), MessageIcon::Error);
        return 1;
    }
    return RunShow(*System::current(), vfs, flags);
}

} // namespace ostrel
