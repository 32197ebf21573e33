// Kept apart from the window code: Xlib's headers define macros (None, Status, ...) that clash
// with ordinary C++ names.
#include "platform/x11_session.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace ostrel {

namespace {

std::atomic<void (*)()> lastBeforeExit{nullptr};

int leaveOnIOError(Display*) {
    // Only async-signal-safe calls: Xlib holds its locks here and the other thread may be inside
    // the same connection. There is nothing left on the server to restore.
    static const char message[] = "ostrel: the connection to the display was lost; the show ends.\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    if (void (*last)() = lastBeforeExit.load(); last != nullptr)
        last();
    _exit(1);
}

} // namespace

std::string displayProblem() {
    std::string tried;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* name = std::getenv(variable);
        if (name == nullptr || *name == '\0')
            continue;
        tried += tried.empty() ? "cannot open " : " or ";
        tried += variable;
        tried += "=";
        tried += name;
    }
    return tried.empty() ? "no display: neither DISPLAY nor WAYLAND_DISPLAY is set" : tried;
}

void enableX11Threads() {
    XInitThreads();
}

void endProcessOnLostDisplay() {
    XSetIOErrorHandler(leaveOnIOError);
}

void atLostDisplay(void (*last)()) {
    lastBeforeExit.store(last);
}

void settleFullscreenWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0)
        return;
    if (attributes.width == width && attributes.height == height)
        return;
    // Without a window manager a client's own request is carried out as asked.
    XMoveResizeWindow(display, xwindow, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(display, xwindow);
    XSync(display, False);
}

} // namespace ostrel
