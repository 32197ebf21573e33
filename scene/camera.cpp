#include "scene/camera.h"

#include "scene/object.h"
#include "scene/parent_chain.h"

#include "draw/draw_device.h"

namespace ostrel {

void Camera::setup(const CanvasLayout& canvas) {
    fieldOfView = kFieldOfView;
    viewportWidth = static_cast<std::uint32_t>(canvas.width);
    if (canvas.letterbox) {
        viewportHeight = static_cast<std::uint32_t>(canvas.letterboxHeight);
        const std::uint32_t bar = (static_cast<std::uint32_t>(canvas.height) - viewportHeight) / 2u;
        drawDevice().viewport(0, static_cast<int>(bar), canvas.width, canvas.letterboxHeight);
    } else {
        viewportHeight = static_cast<std::uint32_t>(canvas.height);
        drawDevice().viewport(0, 0, canvas.width, canvas.height);
    }
    aspect = static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
    drawDevice().matrixMode(MatrixStack::ModelView);
    drawDevice().loadIdentity();
}

void Camera::EvaluateMotion(float t) {
    if (!channels[0])
        return;
    const auto at = [&](std::size_t channel) {
        return channels[channel] ? channels[channel]->Evaluate(t) : 0.0f;
    };
    position = {at(0), at(1), at(2)};
    if (target != nullptr) {
        // The target's channel position of its latest evaluation, not its world position.
        drawDevice().matrixMode(MatrixStack::ModelView);
        drawDevice().loadIdentity();
        drawDevice().lookAt(position.x, position.y, -position.z, target->position.x, target->position.y,
                            -target->position.z, 0.0, 1.0, 0.0);
        drawDevice().getMatrix(MatrixStack::ModelView, viewMatrix.m);
        return;
    }
    rotation = {at(3), at(4), at(5)};
    // The inverse of placing the camera: bank, pitch, heading, then the move to its position.
    viewMatrix.SetTranslation(-position.x, -position.y, position.z);
    viewMatrix.RotateY(rotation.x);
    viewMatrix.RotateX(rotation.y);
    viewMatrix.RotateZ(-rotation.z);
}

void Camera::UpdateWorld() {
    worldViewMatrix = composeOverParents(viewMatrix, parent, CameraAncestor::View);
}

void Camera::apply() const {
    drawDevice().matrixMode(MatrixStack::Projection);
    drawDevice().loadIdentity();
    // A far value of -1 is no distance: it keeps every point beyond the near plane inside the depth
    // range, so nothing is ever clipped far away.
    drawDevice().perspective(fieldOfView, aspect, static_cast<double>(0.1f), -1.0);
    drawDevice().multMatrix(worldViewMatrix.m);
}

} // namespace ostrel
