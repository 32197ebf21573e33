// The audio output through SDL: a stereo float device that pulls what it plays from a callback on
// SDL's audio thread, and notices when the output goes away (a sound server that ends).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

union SDL_Event;

namespace ostrel {

class AudioDevice {
  public:
    // Fills out with frames interleaved stereo frames; called on SDL's audio thread.
    using Pull = void (*)(void* user, float* out, std::size_t frames);

    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    // Opens the default output at sampleRate and starts pulling. False with problem set to SDL's
    // reason when it cannot be opened.
    bool open(int sampleRate, Pull pull, void* user, std::string& problem);
    // After it returns the callback is no longer running and is not called again.
    void close();
    bool isOpen() const { return device_ != 0; }
    // The open output went away; SDL still pulls at the device's pace, so playback goes on unheard.
    bool lost() const { return lost_.load(); }

  private:
    // SDL's event watch: called on the thread that noticed the loss, SDL's audio thread.
    static int watchDeviceEvents(void* userdata, SDL_Event* event);
    static void pullThrough(void* userdata, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    std::atomic<bool> lost_ = false;
    Pull pull_ = nullptr;
    void* user_ = nullptr;
};

} // namespace ostrel
