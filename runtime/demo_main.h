#pragma once

#include "runtime/control_flags.h"

namespace ostrel {

// The demo thread's work: mount the datafile, run the script, free what it left. 0 when the
// script ran to its end.
int DemoMain(ControlFlags& flags);

} // namespace ostrel
