// The show's run on a System and mounted content, shared by the player's demo thread and the tools'
// capture: the script from its first line, again after each preview jump or reload.
#pragma once

#include "base/control_flags.h"

namespace ostrel {

class System;
class VFS;

// Runs the script, frees the scene slots and closes the VFS; a preview's jump runs it again. 0 when
// the script ran to its end.
int RunShow(System& system, VFS& vfs, ControlFlags& flags);

} // namespace ostrel
