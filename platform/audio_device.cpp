#include "platform/audio_device.h"

#include <SDL.h>

#include <cstdio>

namespace ostrel {

void AudioDevice::pullThrough(void* userdata, std::uint8_t* stream, int length) {
    auto* self = static_cast<AudioDevice*>(userdata);
    self->pull_(self->user_, reinterpret_cast<float*>(stream),
                static_cast<std::size_t>(length) / (2 * sizeof(float)));
}

bool AudioDevice::open(int sampleRate, Pull pull, void* user, std::string& problem) {
    close();
    pull_ = pull;
    user_ = user;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pullThrough;
    want.userdata = this;
    SDL_AudioSpec have{};
    lost_ = false;
    // Before the device exists, so no loss can go unseen.
    SDL_AddEventWatch(watchDeviceEvents, this);
    // No changes allowed: SDL converts whatever the hardware wants from exactly this format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        problem = SDL_GetError();
        SDL_DelEventWatch(watchDeviceEvents, this);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

int AudioDevice::watchDeviceEvents(void* userdata, SDL_Event* event) {
    auto* self = static_cast<AudioDevice*>(userdata);
    // SDL reports removals of opened devices only, and the one output opened is ours (its id is
    // not compared: the loss may come before SDL_OpenAudioDevice has returned it).
    if (event->type != SDL_AUDIODEVICEREMOVED || event->adevice.iscapture != 0)
        return 1;
    // SDL keeps pulling on a buffer of its own at the device's pace, so the music goes on in step
    // with the show; only the line below tells anyone.
    if (!self->lost_.exchange(true))
        std::fputs("ostrel: the sound output was lost; the show plays on silently\n", stderr);
    return 1;
}

void AudioDevice::close() {
    if (device_ == 0)
        return;
    SDL_DelEventWatch(watchDeviceEvents, this);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace ostrel
