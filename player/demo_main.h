#pragma once

#include "base/control_flags.h"
#include "datafile/vfs.h"

#include <string>

namespace ostrel {

// Where DemoMain mounts the show from: the datafile "ZUVEDER.DAT" (in the working directory)
// unless the player was pointed elsewhere before the demo thread starts.
struct DemoSource {
    SourceKind kind = SourceKind::Datafile;
    std::string path = "ZUVEDER.DAT";
};
void setDemoSource(DemoSource source);

// The demo thread's work: mount the datafile, run the script, free what it left. 0 when the
// script ran to its end.
int DemoMain(ControlFlags& flags);

} // namespace ostrel
