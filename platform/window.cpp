#include "platform/window.h"

#include "platform/message_box.h"
#include "platform/wayland_probe.h"
#include "platform/x11_session.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace ostrel {

namespace {

struct ColourBits {
    int red, green, blue;
    Uint32 format;
};

ColourBits colourBitsFor(int bitsPerPixel) {
    if (bitsPerPixel <= 16)
        return {5, 6, 5, SDL_PIXELFORMAT_RGB565};
    return {8, 8, 8, SDL_PIXELFORMAT_RGB888};
}

// SDL's reason, behind the driver asked for by name (SDL_VIDEODRIVER), which is what failed to start.
std::string sdlProblem() {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver != nullptr ? std::string(driver) + ": " + SDL_GetError() : std::string(SDL_GetError());
}

// Held keys repeat; only a pause toggled by a held Space would flicker, so its repeats are dropped,
// while a held "." steps on frame by frame.
WindowEvent previewKey(const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
    case SDLK_SPACE:
        return key.repeat != 0 ? WindowEvent::Other : WindowEvent::Pause;
    case SDLK_PERIOD:
        return WindowEvent::Step;
    case SDLK_LEFT:
        return WindowEvent::JumpBack;
    case SDLK_RIGHT:
        return WindowEvent::JumpForward;
    case SDLK_PAGEUP:
        return WindowEvent::JumpBackFar;
    case SDLK_PAGEDOWN:
        return WindowEvent::JumpForwardFar;
    case SDLK_HOME:
        return WindowEvent::JumpToStart;
    case SDLK_LEFTBRACKET:
        return WindowEvent::LoopStart;
    case SDLK_RIGHTBRACKET:
        return WindowEvent::LoopEnd;
    case SDLK_BACKSLASH:
        return WindowEvent::LoopClear;
    case SDLK_F1:
        return key.repeat != 0 ? WindowEvent::Other : WindowEvent::Overlay;
    default:
        return WindowEvent::Other;
    }
}

} // namespace

PlatformWindow::~PlatformWindow() {
    destroy();
}

bool PlatformWindow::create(const char* title, int width, int height, bool hideCursor, std::string& problem) {
    // The demo thread swaps buffers while this thread reads events: Xlib must be told before
    // anything opens a display connection.
    enableX11Threads();
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGINT and SIGTERM end the player at once (see the runtime's stop signals); SDL's own
    // handlers would turn them into a close request, which waits for the script to end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (waylandCompositorLacksSeat()) {
        problem = "wayland: the compositor offers no seat, without which SDL's wayland driver cannot start";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = sdlProblem();
        return false;
    }
    // Without a display SDL falls back to a driver that draws into memory, and the show would play
    // where nobody sees it; only a driver asked for by name may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        problem = displayProblem();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    endProcessOnLostDisplay();
    window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        problem = sdlProblem();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    canvasWidth_ = width;
    canvasHeight_ = height;
    SDL_ShowCursor(hideCursor ? SDL_DISABLE : SDL_ENABLE);
    setMessageBoxWindow(window_, [this](const std::function<void()>& box) {
        runOnMainThread([&box] {
            box();
            return true;
        });
    });
    return true;
}

void PlatformWindow::destroy() {
    if (window_ == nullptr)
        return;
    setMessageBoxWindow(nullptr, {});
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowEvent PlatformWindow::nextEvent(int timeoutMs) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0)
        return WindowEvent::None;
    switch (event.type) {
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE)
            return WindowEvent::Escape;
        return previewKeys_ ? previewKey(event.key) : WindowEvent::Other;
    case SDL_QUIT:
        return WindowEvent::CloseRequest;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE ? WindowEvent::CloseRequest : WindowEvent::Other;
    default:
        return WindowEvent::Other;
    }
}

void PlatformWindow::runPendingTasks() {
    std::unique_lock lock(tasksMutex_);
    while (!tasks_.empty()) {
        Task* task = tasks_.front();
        tasks_.pop_front();
        lock.unlock();
        const bool result = task->work();
        lock.lock();
        task->result = result;
        task->done = true;
    }
    tasksDone_.notify_all();
}

bool PlatformWindow::runOnMainThread(std::function<bool()> work) {
    Task task{std::move(work)};
    std::unique_lock lock(tasksMutex_);
    tasks_.push_back(&task);
    tasksDone_.wait(lock, [&] { return task.done; });
    return task.result;
}

bool PlatformWindow::createContext(int bitsPerPixel) {
    const bool created = runOnMainThread([this, bitsPerPixel] {
        const ColourBits bits = colourBitsFor(bitsPerPixel);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr)
            return false;
        // Created here because the window system wants it so; it is used on the demo thread only.
        SDL_GL_MakeCurrent(window_, nullptr);
        return true;
    });
    if (!created)
        return false;
    SDL_GL_MakeCurrent(window_, context_);
    updateCanvas();
    return true;
}

void PlatformWindow::releaseContext() {
    if (context_ == nullptr)
        return;
    canvas_.release();
    held_.clear();
    SDL_GL_MakeCurrent(window_, nullptr);
    // SDL keeps the current context in storage of the calling thread and frees that by itself only
    // for threads it started; this is the demo thread's last SDL call.
    SDL_TLSCleanup();
    runOnMainThread([this] {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        return true;
    });
}

bool PlatformWindow::show() {
    return runOnMainThread([this] {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        return true;
    });
}

bool PlatformWindow::saveDisplayMode() {
    return runOnMainThread([this] {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window_);
        return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    });
}

bool PlatformWindow::switchToFullscreen(int width, int height, int bitsPerPixel) {
    const bool switched = runOnMainThread([this, width, height, bitsPerPixel] {
        SDL_DisplayMode request{};
        request.format = colourBitsFor(bitsPerPixel).format;
        request.w = width;
        request.h = height;
        if (SDL_SetWindowDisplayMode(window_, &request) != 0)
            return false;
        // A Wayland compositor switches no modes: SDL would stretch the width x height surface over
        // the output, aspect lost. Covering the output instead lets the canvas keep the aspect.
        const bool wayland = SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
        if (SDL_SetWindowFullscreen(window_,
                                    wayland ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) != 0)
            return false;
        settleFullscreenWindow(window_);
        fullscreen_ = true;
        return true;
    });
    if (switched)
        updateCanvas();
    return switched;
}

void PlatformWindow::restoreDisplayMode() {
    if (!fullscreen_)
        return;
    runOnMainThread([this] {
        leaveFullscreen();
        return true;
    });
}

void PlatformWindow::leaveFullscreen() {
    if (!fullscreen_.exchange(false))
        return;
    // Leaving fullscreen gives the display back the mode it had before the switch.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_ShowCursor(SDL_ENABLE);
}

void PlatformWindow::swap() {
    canvas_.presentBeforeSwap();
    SDL_GL_SwapWindow(window_);
    updateCanvas();
    canvas_.resumeAfterSwap();
}

void PlatformWindow::holdPicture() {
    held_.take(canvasWidth_, canvasHeight_);
}

void PlatformWindow::drawHeld() {
    held_.draw();
}

void PlatformWindow::updateCanvas() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    canvas_.fit(canvasWidth_, canvasHeight_, w, h);
}

} // namespace ostrel
