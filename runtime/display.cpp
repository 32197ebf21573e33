#include "runtime/display.h"

#include "base/debug_log.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "runtime/engine_config.h"
#include "runtime/text_font.h"

#include <GL/gl.h>

namespace ostrel {

bool setUpDisplay(PlatformWindow& window, const EngineConfig& config, TextFont& font) {
    OSTREL_LOG(DebugLog::kInfo, "SYSTEM(Init) - Initializing OpenGL...");
    if (!window.createContext(config.bitsPerPixel))
        return false;
    window.show();
    if (config.fullscreen != 0) {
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
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_COLOR_MATERIAL);
}

} // namespace ostrel
