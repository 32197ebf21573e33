/*
 * Keeps the hook, owner window, main-thread runner and main thread id as globals under one mutex.
 * The setters replace them. showMessageBox copies what it needs while holding the lock and shows
 * the box after releasing it.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace ostrel {

namespace {
std::mutex stateMutex;
MessageBoxHook hook;
SDL_Window* ownerWindow = nullptr;
MainThreadRunner mainThreadRunner;
std::thread::id mainThread;
} // namespace

void setMessageBoxHook(MessageBoxHook newHook) {
    std::lock_guard lock(stateMutex);
    hook = std::move(newHook);
}

void setMessageBoxWindow(SDL_Window* window, MainThreadRunner runOnMainThread) {
    std::lock_guard lock(stateMutex);
    ownerWindow = window;
    mainThreadRunner = std::move(runOnMainThread);
    // Whichever thread sets the window becomes the main thread that boxes are sent to.
    mainThread = std::this_thread::get_id();
}

void showMessageBox(std::string_view caption, std::string_view text, MessageIcon icon, MessageOwner owner) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    SDL_Window* parent = nullptr;
    MainThreadRunner runner;
    {
        std::lock_guard lock(stateMutex);
        if (hook) {
            hook(caption, text, icon);
            return;
        }
        if (owner == MessageOwner::Window)
            parent = ownerWindow;
        // On the main thread itself the box is shown directly, so the runner is used only from
        // other threads.
        if (mainThreadRunner && std::this_thread::get_id() != mainThread)
            runner = mainThreadRunner;
    }
    const Uint32 flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Copied because SDL needs null-terminated strings, and a string_view need not end in one.
    const std::string captionText(caption);
    const std::string bodyText(text);
    // Fails at once when no display can show it; the echo above has already said it.
    const auto show = [&] { SDL_ShowSimpleMessageBox(flags, captionText.c_str(), bodyText.c_str(), parent); };
    if (runner)
        runner(show);
    else
        show();
}

} // namespace ostrel
