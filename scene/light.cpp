/*
 * Moves a scene light from its channels, composes it over its parents and hands it each frame to
 * OpenGL light 1 + index; resetLights clears all eight lights before a scene plays.
 */
#include "scene/light.h"

#include "scene/parent_chain.h"

#include "draw/draw_device.h"

namespace ostrel {

void Light::EvaluateMotion(float t) {
    if (!channels[0])
        return;
    const auto at = [&](std::size_t channel) {
        return channels[channel] ? channels[channel]->Evaluate(t) : 0.0f;
    };
    position = {at(0), at(1), at(2)};
    // z is negated, as vertices are when drawn.
    localMatrix.SetTranslation(position.x, position.y, -position.z);
}

void Light::UpdateWorld() {
    worldMatrix = composeOverParents(localMatrix, parent, CameraAncestor::View);
}

void Light::apply() const {
    if (index < 0 || index >= kOpenGLLights)
        return;
    const int light = 1 + index;
    DrawDevice& device = drawDevice();
    drawDevice().matrixMode(MatrixStack::ModelView);
    drawDevice().loadMatrix(worldMatrix.m);

    float constant = 1.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;
    // A range of 0 or less would divide by zero; such a light keeps full strength.
    if (range > 0.0f && falloff == 1) {
        constant = 0.0f;
        linear = 1.0f / (range * 0.5f);
    } else if (range > 0.0f && (falloff == 2 || falloff == 3)) {
        constant = 0.0f;
        quadratic = 1.0f / range;
    }
    device.lightAttenuation(light, constant, linear, quadratic);

    if (type == kDirectional) {
        // A direction: its own animated position vector, whatever its parents do.
        drawDevice().loadIdentity();
        const float direction[4] = {position.x, position.y, -position.z, 0.0f};
        device.lightPosition(light, direction);
    } else {
        const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        device.lightPosition(light, origin);
    }
    const float diffuse[4] = {color.x, color.y, color.z, 1.0f};
    device.lightDiffuse(light, diffuse);
    device.enableLight(light);
}

void resetLights() {
    drawDevice().enable(Capability::Lighting);
    for (int light = 0; light < 8; ++light)
        drawDevice().disableLight(light);
}

} // namespace ostrel
