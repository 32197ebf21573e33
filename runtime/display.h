// The demo thread's display: its OpenGL context, the optional switch to the configured screen
// mode, the window shown, the OpenGL state all drawing code assumes, and the text font.
#pragma once

namespace ostrel {

class System;

// False when the context or the screen mode could not be had; whatever was made is released.
bool setUpDisplay(System& system);
void releaseDisplay(System& system);

// The state every drawing routine starts from; a current context is required.
void applyDefaultGLState();

} // namespace ostrel
