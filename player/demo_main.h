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

class System;
class VFS;

// DemoMain after the mount, for any System and mounted content (a capture runs it on its own):
// run the script, free the scene slots and close the VFS; a preview's jump runs it again. 0 when the
// script ran to its end.
int RunShow(System& system, VFS& vfs, ControlFlags& flags);

} // namespace ostrel
