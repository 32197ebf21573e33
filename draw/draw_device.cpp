/*
 * Keeps each thread's installed draw device; nested scopes save and restore the one before.
 */
#include "draw/draw_device.h"

namespace ostrel {

namespace {

thread_local DrawDevice* installedDevice = nullptr;

} // namespace

DrawDevice& drawDevice() {
    // When no scope is live on this thread, drawing goes through the desktop device.
    return installedDevice != nullptr ? *installedDevice : desktopDrawDevice();
}

DrawDeviceScope::DrawDeviceScope(DrawDevice& device) : previous_(installedDevice) {
    installedDevice = &device;
}

DrawDeviceScope::~DrawDeviceScope() {
    installedDevice = previous_;
}

} // namespace ostrel
