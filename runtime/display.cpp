/*
 * Sets up and tears down the demo thread's display: a context at the configured depth, an optional
 * fullscreen switch after saving the current mode, then the default GL state and the font.
 * releaseDisplay undoes these in reverse order and restores the mode only when fullscreen is
 * configured.
 */
#include "runtime/display.h"

#include "base/debug_log.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "runtime/engine_config.h"
#include "runtime/text_font.h"

#include "draw/draw_device.h"

namespace ostrel {

bool setUpDisplay(PlatformWindow& window, const EngineConfig& config, TextFont& font) {
    OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Init) - Initializing OpenGL...");
    if (!window.createContext(config.bitsPerPixel))
        return false;
    window.show();
    if (config.fullscreen != 0) {
        // The mode is saved before the switch so releaseDisplay can give it back. On either
        // fullscreen failure the context is released here, because the caller gets only false.
        if (!window.saveDisplayMode()) {
            showMessageBox("ROVIZ", "Error initializing fullscreen. Mode may not be supported!",
                           MessageIcon::Error, MessageOwner::Window);
            window.releaseContext();
            return false;
        }
        if (!window.switchToFullscreen(config.width, config.height, config.bitsPerPixel)) {
            window.releaseContext();
            return false;
        }
    }
    // Shown again once the screen mode is in place; the GL state and the font that follow need the
    // current context.
    window.show();
    applyDefaultGLState();
    font.create();
    return true;
}

void releaseDisplay(PlatformWindow& window, const EngineConfig& config, TextFont& font) {
    font.release();
    window.releaseContext();
    if (config.fullscreen != 0)
        window.restoreDisplayMode();
}

void applyDefaultGLState() {
    drawDevice().clearColour(0.0f, 0.0f, 0.0f, 1.0f);
    drawDevice().clearDepth(1.0);
    drawDevice().perspectiveHintFastest();
    drawDevice().enable(Capability::DepthTest);
    drawDevice().enable(Capability::CullFace);
    drawDevice().cullBackFaces();
    drawDevice().enable(Capability::Lighting);
    drawDevice().enable(Capability::Normalize);
    drawDevice().depthLessOrEqual();
    drawDevice().disable(Capability::ColorMaterial);
}

} // namespace ostrel
