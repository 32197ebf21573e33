#include "scene/light.h"

#include "scene/parent_chain.h"

#include <GL/gl.h>

namespace ostrel {

void Light::EvaluateMotion(float t) {
    if (!channels[0])
        return;
    const auto at = [&](std::size_t channel) {
        return channels[channel] ? channels[channel]->Evaluate(t) : 0.0f;
    };
    position = {at(0), at(1), at(2)};
    localMatrix.SetTranslation(position.x, position.y, -position.z);
}

void Light::UpdateWorld() {
    worldMatrix = composeOverParents(localMatrix, parent, CameraAncestor::View);
}

void Light::apply() const {
    if (index < 0 || index >= kOpenGLLights)
        return;
    const GLenum light = GL_LIGHT1 + static_cast<GLenum>(index);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(worldMatrix.m);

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
    glLightf(light, GL_CONSTANT_ATTENUATION, constant);
    glLightf(light, GL_LINEAR_ATTENUATION, linear);
    glLightf(light, GL_QUADRATIC_ATTENUATION, quadratic);

    if (type == kDirectional) {
        // A direction: its own animated position vector, whatever its parents do.
        glLoadIdentity();
        const GLfloat direction[4] = {position.x, position.y, -position.z, 0.0f};
        glLightfv(light, GL_POSITION, direction);
    } else {
        const GLfloat origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(light, GL_POSITION, origin);
    }
    const GLfloat diffuse[4] = {color.x, color.y, color.z, 1.0f};
    glLightfv(light, GL_DIFFUSE, diffuse);
    glEnable(light);
}

void resetLights() {
    glEnable(GL_LIGHTING);
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
        glDisable(light);
}

} // namespace ostrel
