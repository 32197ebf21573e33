// Looks at the Wayland compositor SDL is about to use before SDL does. SDL 2.26's wayland driver
// crashes inside its start when the compositor offers no seat (a headless Weston has none), so the
// player asks first and can say why it cannot open a window instead of dying.
#pragma once

namespace ostrel {

// True when SDL's video start would use Wayland (SDL_VIDEODRIVER names it first, or is unset with
// no X display to try before it) and the compositor it would reach answers without a wl_seat.
// False when there is no such compositor at all: SDL then fails cleanly and says so itself.
bool waylandCompositorLacksSeat();

} // namespace ostrel
