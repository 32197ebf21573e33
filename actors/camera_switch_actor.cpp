/*
 * Each frame, makes the camera numbered by the null's scale X the scene's current camera.
 */
#include "actors/camera_switch_actor.h"

#include "scene/scene.h"

namespace ostrel {

bool CameraSwitchActor::Parse(std::string_view, const VFS&, Scene& scene) {
    cameraIndex_ = 0;
    scene_ = &scene;
    return true;
}

void CameraSwitchActor::Advance(Object& item, float) {
    const std::int32_t number = truncToInt32(item.scale.x);
    // For example, scale X 2.9 truncates to 2 and selects cameras[1]; 0, a negative number or one
    // above the count keeps the current camera.
    if (scene_ == nullptr || number < 1 || static_cast<std::uint32_t>(number) > scene_->cameraCount())
        return;
    cameraIndex_ = number - 1;
    scene_->currentCamera = scene_->cameras[static_cast<std::size_t>(cameraIndex_)].get();
}

} // namespace ostrel
