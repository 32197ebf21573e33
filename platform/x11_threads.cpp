// Kept apart from the window code: Xlib's headers define macros (None, Status, ...) that clash
// with ordinary C++ names.
#include "platform/x11_threads.h"

#include <X11/Xlib.h>

namespace ostrel {

void enableX11Threads() {
    XInitThreads();
}

} // namespace ostrel
