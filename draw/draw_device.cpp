#include "draw/draw_device.h"

namespace ostrel {

namespace {

thread_local DrawDevice* current = nullptr;

} // namespace

DrawDevice& drawDevice() {
    return current != nullptr ? *current : desktopDrawDevice();
}

DrawDeviceScope::DrawDeviceScope(DrawDevice& device) : previous_(current) {
    current = &device;
}

DrawDeviceScope::~DrawDeviceScope() {
    current = previous_;
}

} // namespace ostrel
