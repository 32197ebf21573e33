#include "scene/surface_state.h"

#include "scene/surface.h"
#include "textures/texture.h"

#include <GL/gl.h>

namespace ostrel {

namespace {

// Only the first envelope of a triple decides: the readers make all three or none.
void animateTriple(const std::array<std::unique_ptr<Envelope>, 3>& envelopes, Vector3& value, float t,
                   float zSign) {
    if (!envelopes[0])
        return;
    value.x = envelopes[0]->Evaluate(t);
    if (envelopes[1])
        value.y = envelopes[1]->Evaluate(t);
    if (envelopes[2])
        value.z = zSign * envelopes[2]->Evaluate(t);
}

} // namespace

void animateSurface(Surface& surface, float t) {
    if (surface.transparencyEnvelope)
        surface.transparency = surface.transparencyEnvelope->Evaluate(t);
    if (surface.diffuseEnvelope)
        surface.diffuse = surface.diffuseEnvelope->Evaluate(t);
    const std::uint32_t layers = std::min(surface.layerCount, Surface::kMaxLayers);
    for (std::uint32_t i = 0; i < layers; ++i) {
        TextureLayer* layer = surface.layers[i].get();
        if (layer == nullptr)
            continue;
        // The centre's z is mirrored like every other LightWave depth.
        animateTriple(layer->centerEnvelopes, layer->center, t, -1.0f);
        animateTriple(layer->rotationEnvelopes, layer->rotation, t, 1.0f);
        animateTriple(layer->sizeEnvelopes, layer->size, t, 1.0f);
    }
}

void applySurface(const Surface& surface) {
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);

    const TextureLayer* first = surface.layerCount != 0 ? surface.layers[0].get() : nullptr;
    const bool textured = first != nullptr && first->texture != nullptr;
    // A second layer was folded into the first layer's texture as its alpha: a cut-out.
    const bool cutOut = textured && surface.layerCount == 2;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, first->texture->glName);
        if (cutOut) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.0f);
        }
    }

    const float d = surface.diffuse;
    const GLfloat colour[4] = {textured ? d : surface.color.x * d, textured ? d : surface.color.y * d,
                               textured ? d : surface.color.z * d, 1.0f - surface.transparency};
    glColor4fv(colour);

    if (surface.transparency > 0.0f && surface.layerCount != 2) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
    if (surface.flags & Surface::kDoubleSided) {
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
        glDisable(GL_CULL_FACE);
    } else {
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 0.0f);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
}

bool isBlended(const Surface& surface) {
    return surface.transparency != 0.0f;
}

} // namespace ostrel
