#include "player/demo_main.h"

#include "datafile/vfs.h"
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
    if (!vfs.Mount(demoSource.kind, demoSource.path))
        return 1;
    return RunShow(*System::current(), vfs, flags);
}

} // namespace ostrel
