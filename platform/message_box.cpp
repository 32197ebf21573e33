#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace ostrel {

namespace {
std::mutex hookMutex;
MessageBoxHook hook;
} // namespace

void setMessageBoxHook(MessageBoxHook newHook) {
    std::lock_guard lock(hookMutex);
    hook = std::move(newHook);
}

void showMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    {
        std::lock_guard lock(hookMutex);
        if (hook) {
            hook(caption, text, icon);
            return;
        }
    }
    const Uint32 flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    const std::string captionText(caption);
    const std::string bodyText(text);
    // Fails at once when no display can show it; the echo above has already said it.
    SDL_ShowSimpleMessageBox(flags, captionText.c_str(), bodyText.c_str(), nullptr);
}

} // namespace ostrel
