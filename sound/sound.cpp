#include "sound/sound.h"

#include <SDL.h>

#include <cstdio>

namespace ostrel {

namespace {

void pullFromMixer(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / (2 * sizeof(float)));
}

} // namespace

bool SoundSystem::init(int device, int sampleRate) {
    free();
    if (sampleRate <= 0)
        return false;
    mixer_.setSampleRate(sampleRate);
    mixer_.resume();
    if (device != kNoSoundDevice && device != kDefaultDevice)
        return false;
    // A show that needs sound does not start without it; the caller says so. Only the reason,
    // which its message cannot give, is told here.
    if (device == kDefaultDevice && !openDevice(sampleRate)) {
        std::fprintf(stderr, "ostrel: no sound output could be opened (%s)\n", SDL_GetError());
        return false;
    }
    initialised_ = true;
    return true;
}

bool SoundSystem::openDevice(int sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = pullFromMixer;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    deviceLost_ = false;
    // Before the device exists, so no loss can go unseen.
    SDL_AddEventWatch(watchDeviceEvents, this);
    // No changes allowed: SDL converts whatever the hardware wants from exactly this format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_DelEventWatch(watchDeviceEvents, this);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

int SoundSystem::watchDeviceEvents(void* userdata, SDL_Event* event) {
    auto* self = static_cast<SoundSystem*>(userdata);
    // SDL reports removals of opened devices only, and the one output opened is ours (its id is
    // not compared: the loss may come before SDL_OpenAudioDevice has returned it).
    if (event->type != SDL_AUDIODEVICEREMOVED || event->adevice.iscapture != 0)
        return 1;
    // SDL keeps calling the mixer on a buffer of its own at the device's pace, so the music goes on
    // in step with the show; only the line below tells anyone.
    if (!self->deviceLost_.exchange(true))
        std::fputs("ostrel: the sound output was lost; the show plays on silently\n", stderr);
    return 1;
}

void SoundSystem::set3DFactors(float distance, float rolloff, float doppler) {
    distanceFactor_ = distance;
    rolloffFactor_ = rolloff;
    dopplerFactor_ = doppler;
}

void SoundSystem::setBufferLength(float seconds) {
    if (seconds > 0.0f)
        bufferLength_ = seconds;
}

bool SoundSystem::start() {
    if (!initialised_)
        return false;
    mixer_.resume();
    return true;
}

void SoundSystem::stop() {
    mixer_.halt();
}

void SoundSystem::free() {
    if (device_ != 0) {
        SDL_DelEventWatch(watchDeviceEvents, this);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // After the device is closed, so the callback can no longer be inside the mixer.
    mixer_.removeAll();
    initialised_ = false;
}

} // namespace ostrel
