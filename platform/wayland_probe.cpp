/*
 * Predicts from SDL_VIDEODRIVER and DISPLAY whether SDL would pick Wayland and, if so, connects to
 * the compositor itself, lists its globals in one roundtrip and reports whether no wl_seat was
 * among them. The registry listener sets a flag passed to it as user data, and the connection is
 * closed when the function returns.
 */
#include "platform/wayland_probe.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace ostrel {

namespace {

bool sdlWouldUseWayland() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A named driver decides on its own: any name starting with "wayland" counts, and every other
    // name means Wayland is not used.
    if (driver != nullptr && driver[0] != '\0')
        return std::string_view(driver).starts_with("wayland");
    // SDL tries X11 first; without a display it moves on to Wayland.
    const char* display = std::getenv("DISPLAY");
    return display == nullptr || display[0] == '\0';
}

void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void ignoreRemoval(void*, wl_registry*, std::uint32_t) {}

} // namespace

bool waylandCompositorLacksSeat() {
    if (!sdlWouldUseWayland())
        return false;
    // The unique_ptr disconnects on every return path, including the early ones below.
    const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(wl_display_connect(nullptr),
                                                                                wl_display_disconnect);
    if (!display)
        return false;
    wl_registry* registry = wl_display_get_registry(display.get());
    if (registry == nullptr)
        return false;
    bool seat = false;
    static const wl_registry_listener listener{noteGlobal, ignoreRemoval};
    wl_registry_add_listener(registry, &listener, &seat);
    // The roundtrip returns after all global announcements so far have been delivered; if it
    // fails, no missing seat is reported.
    const bool answered = wl_display_roundtrip(display.get()) >= 0;
    wl_registry_destroy(registry);
    return answered && !seat;
}

} // namespace ostrel
