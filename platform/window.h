// The player's window, its events and its OpenGL context. Window-system calls are only safe on the
// main thread, so operations the demo thread asks for (creating the context, showing the window,
// switching the display mode) are queued to the main thread, which runs them between events while
// the demo thread waits. Drawing and swapping happen on the demo thread, where the context is
// current.
#pragma once

#include "platform/canvas.h"
#include "platform/held_picture.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct SDL_Window;

namespace ostrel {

// Pause, Step and the jumps are the preview's keys, reported only after enablePreviewKeys; before
// it they are Other, like every key but Escape.
enum class WindowEvent {
    None,
    Escape,
    CloseRequest,
    Pause,
    Step,
    JumpBack,
    JumpForward,
    JumpBackFar,
    JumpForwardFar,
    JumpToStart,
    LoopStart,
    LoopEnd,
    LoopClear,
    Overlay,
    Other
};

class PlatformWindow {
  public:
    PlatformWindow() = default;
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;
    ~PlatformWindow();

    // Main thread. A hidden window whose client area is width x height at (0, 0). False, with
    // problem saying why in a few words, when there is no display to open it on or it is refused.
    bool create(const char* title, int width, int height, bool hideCursor, std::string& problem);
    void destroy();
    bool exists() const { return window_ != nullptr; }

    // Main thread: the next pending event, or None after waiting up to timeoutMs for one.
    WindowEvent nextEvent(int timeoutMs);
    // Main thread, before events are read: the show maker's keys (pause, step, jumps, loop) are reported.
    void enablePreviewKeys() { previewKeys_ = true; }
    // Main thread: runs what the demo thread queued.
    void runPendingTasks();

    // Demo thread. Each returns false when the window system refuses.
    bool createContext(int bitsPerPixel);
    void releaseContext();
    bool show();
    // Reads the display's current mode and remembers it for restoreDisplayMode.
    bool saveDisplayMode();
    bool switchToFullscreen(int width, int height, int bitsPerPixel);
    void restoreDisplayMode();
    // Main thread, when the process must end at once: gives the display its mode back without
    // waiting for the demo thread. (Also used from another thread when the main thread is held
    // by a message box, which runs on its own display connection.)
    void leaveFullscreen();
    // Presents the canvas: scaled into the window when the window is not canvas-sized.
    void swap();
    // Keeps a copy of the picture about to be swapped in, for swapHeld.
    void holdPicture();
    // Draws the kept picture again, to be swapped in: the window stays whole while nothing new is drawn.
    void drawHeld();

    int canvasWidth() const { return canvasWidth_; }
    int canvasHeight() const { return canvasHeight_; }
    SDL_Window* handle() const { return window_; }

  private:
    bool runOnMainThread(std::function<bool()> task);
    void updateCanvas();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int canvasWidth_ = 0;
    int canvasHeight_ = 0;
    std::atomic<bool> fullscreen_ = false;
    Canvas canvas_;
    HeldPicture held_;
    bool previewKeys_ = false;

    std::mutex tasksMutex_;
    std::condition_variable tasksDone_;
    struct Task {
        std::function<bool()> work;
        bool done = false;
        bool result = false;
    };
    std::deque<Task*> tasks_;
};

} // namespace ostrel
