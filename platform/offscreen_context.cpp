/*
 * Builds a windowless EGL context on Mesa's surfaceless platform with a pbuffer of the requested
 * size. For OpenGL ES it also adds a Gles2Device and a DrawDeviceScope. create records each EGL
 * object as soon as it exists, so any failing step can call destroy to undo exactly what was made.
 * destroy tears things down in reverse order.
 */
#include "platform/offscreen_context.h"

#include "platform/gles2_device.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace ostrel {

OffscreenContext::OffscreenContext() = default;

OffscreenContext::~OffscreenContext() {
    destroy();
}

bool OffscreenContext::create(int width, int height, ContextApi api) {
    // A second create first drops everything the first one made.
    destroy();
    // The platform-display entry point is an extension, so it is looked up at run time. Without it
    // there is no surfaceless display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return false;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return false;
    // Stored only after eglInitialize succeeds, so destroy never terminates a display that was not
    // initialized.
    display_ = display;
    const bool gles = api == ContextApi::Gles2;
    if (eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API) != EGL_TRUE) {
        destroy();
        return false;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       gles ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
        destroy();
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        destroy();
        return false;
    }
    surface_ = surface;
    // ES contexts ask for client version 2. Desktop contexts pass no attributes and take the
    // default.
    const EGLint esAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? esAttributes : nullptr);
    if (context == EGL_NO_CONTEXT) {
        destroy();
        return false;
    }
    context_ = context;
    if (eglMakeCurrent(display, surface, surface, context) != EGL_TRUE) {
        destroy();
        return false;
    }
    if (gles) {
        device_ = std::make_unique<Gles2Device>();
        if (!device_->create()) {
            destroy();
            return false;
        }
        // Made after the device and reset before it in destroy, so the scope never outlives the
        // device it installs.
        deviceScope_ = std::make_unique<DrawDeviceScope>(*device_);
    }
    return true;
}

void OffscreenContext::destroy() {
    // The device's names go while its context is still current.
    deviceScope_.reset();
    device_.reset();
    if (display_ == nullptr)
        return;
    // The context is released from the thread before it and its surface are destroyed.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != nullptr)
        eglDestroyContext(display_, context_);
    if (surface_ != nullptr)
        eglDestroySurface(display_, surface_);
    eglTerminate(display_);
    display_ = context_ = surface_ = nullptr;
}

} // namespace ostrel
