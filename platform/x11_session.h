// What the player needs from Xlib itself, beneath SDL: thread safety, a way out when the X server
// goes away (or is not there), and a fullscreen window that really covers the screen when no window manager
// acts on the fullscreen request.
#pragma once

#include <string>

struct SDL_Window;

namespace ostrel {

// Why no display could be opened, from the variables that name one, in a few words for a message.
std::string displayProblem();

// Makes Xlib safe for use from several threads; must run before any display connection opens.
void enableX11Threads();

// From now on a lost connection to the X server (the server stopped, the session ended) ends the
// process at once with a one-line message and exit code 1, from whichever thread noticed it.
// Xlib's own reaction is exit(), whose destructors would call into the dead connection and hang.
void endProcessOnLostDisplay();
// What must still be written out when that happens (a record the user asked for), run just before
// the process ends; it may not touch the display or wait on a lock another thread could hold.
void atLostDisplay(void (*last)());

// After a switch to fullscreen: when the X window did not take the size SDL gave it (nobody
// handled the fullscreen request), moves it to (0, 0) and sizes it itself. Does nothing outside X11.
void settleFullscreenWindow(SDL_Window* window);

} // namespace ostrel
