// The demo thread's display: its OpenGL context, the optional switch to the configured screen
// mode, the window shown, the OpenGL state all drawing code assumes, and the text font.
#pragma once

namespace ostrel {

class PlatformWindow;
class TextFont;
struct EngineConfig;

// False when the context or the screen mode could not be had; whatever was made is released.
bool setUpDisplay(PlatformWindow& window, const EngineConfig& config, TextFont& font);
void releaseDisplay(PlatformWindow& window, const EngineConfig& config, TextFont& font);

// The state every drawing routine starts from; a current context is required.
void applyDefaultGLState();

} // namespace ostrel
