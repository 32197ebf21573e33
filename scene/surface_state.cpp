/*
 * Moves a surface's enveloped values to a scene time and turns a surface into a SurfaceGlState, a
 * snapshot of the blend, alpha-test, texture, colour and sidedness settings its faces need.
 * applySurfaceState sets a snapshot from scratch, while changeSurface takes the snapshot applied
 * last and sends only the settings that differ, so a caller keeps the previous snapshot and passes
 * it back for the next surface. animateSurface must run before the snapshot is taken for the
 * values at t to appear in it.
 */
#include "scene/surface_state.h"

#include "scene/surface.h"
#include "textures/texture.h"

#include "draw/draw_device.h"

#include <cstring>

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

// Two-sided faces get lighting on both sides and no culling; otherwise back faces are culled, so
// each face is drawn and lit from its front only.
void applySidedness(bool twoSided) {
    if (twoSided) {
        drawDevice().twoSidedLighting(true);
        drawDevice().disable(Capability::CullFace);
    } else {
        drawDevice().twoSidedLighting(false);
        drawDevice().enable(Capability::CullFace);
        drawDevice().cullBackFaces();
    }
}

} // namespace

void animateSurface(Surface& surface, float t) {
    if (surface.transparencyEnvelope)
        surface.transparency = surface.transparencyEnvelope->Evaluate(t);
    if (surface.diffuseEnvelope)
        surface.diffuse = surface.diffuseEnvelope->Evaluate(t);
    // The count is clamped to the array's size, so a layerCount above kMaxLayers never indexes
    // past the layers; empty entries are skipped below.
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

SurfaceGlState surfaceGlState(const Surface& surface) {
    SurfaceGlState state;
    // Only the first layer's texture is ever bound; with no layers, or no texture in the first,
    // the surface draws untextured.
    const TextureLayer* first = surface.layerCount != 0 ? surface.layers[0].get() : nullptr;
    state.textured = first != nullptr && first->texture != nullptr;
    if (state.textured)
        state.texture = first->texture->glName;
    // A second layer was folded into the first layer's texture as its alpha: a cut-out.
    state.alphaTest = state.textured && surface.layerCount == 2;
    // Example: an untextured surface with transparency 0.25 and one layer blends; the same surface
    // with two layers, or with transparency 0 or below, does not.
    state.blend = state.alphaTest || (surface.transparency > 0.0f && surface.layerCount != 2);
    const float d = surface.diffuse;
    // A textured surface gets a grey of the diffuse value, so the texture's own colours show
    // through; otherwise the colour is scaled by diffuse. Example: colour (1, 0.5, 0), diffuse
    // 0.8, transparency 0.25, no texture gives (0.8, 0.4, 0, 0.75).
    state.colour = {state.textured ? d : surface.color.x * d, state.textured ? d : surface.color.y * d,
                    state.textured ? d : surface.color.z * d, 1.0f - surface.transparency};
    state.twoSided = (surface.flags & Surface::kDoubleSided) != 0;
    return state;
}

void applySurface(const Surface& surface) {
    applySurfaceState(surfaceGlState(surface));
}

void applySurfaceState(const SurfaceGlState& state) {
    // Switching all three off first means each capability ends up on only when this state asks for
    // it, whatever the previous surface left.
    drawDevice().disable(Capability::Blend);
    drawDevice().disable(Capability::AlphaTest);
    drawDevice().disable(Capability::Texture2D);
    if (state.textured) {
        drawDevice().enable(Capability::Texture2D);
        drawDevice().bindTexture(state.texture);
        if (state.alphaTest) {
            drawDevice().enable(Capability::Blend);
            drawDevice().blendSourceAlpha();
            drawDevice().enable(Capability::AlphaTest);
            drawDevice().alphaGreater(0.0f);
        }
    }
    drawDevice().colour(state.colour.data());
    // An alpha-tested surface already had blending switched on above, so it is not set a second
    // time.
    if (state.blend && !state.alphaTest) {
        drawDevice().enable(Capability::Blend);
        drawDevice().blendSourceAlpha();
    }
    drawDevice().material(state.colour.data());
    applySidedness(state.twoSided);
}

void changeSurface(const SurfaceGlState& from, const SurfaceGlState& to) {
    // A blend or alpha function is set whenever its test is switched on, so one that stayed on
    // keeps the function every surface uses.
    if (to.blend != from.blend) {
        if (to.blend) {
            drawDevice().enable(Capability::Blend);
            drawDevice().blendSourceAlpha();
        } else {
            drawDevice().disable(Capability::Blend);
        }
    }
    if (to.alphaTest != from.alphaTest) {
        if (to.alphaTest) {
            drawDevice().enable(Capability::AlphaTest);
            drawDevice().alphaGreater(0.0f);
        } else {
            drawDevice().disable(Capability::AlphaTest);
        }
    }
    if (to.textured != from.textured) {
        if (to.textured)
            drawDevice().enable(Capability::Texture2D);
        else
            drawDevice().disable(Capability::Texture2D);
    }
    // A rebind is needed when texturing was off before, since the texture bound then need not be
    // to.texture, or when the name changes.
    if (to.textured && (!from.textured || to.texture != from.texture))
        drawDevice().bindTexture(to.texture);
    // The colours are compared byte for byte, so any change in a component's bits resends both
    // colour and material.
    if (std::memcmp(to.colour.data(), from.colour.data(), sizeof to.colour) != 0) {
        drawDevice().colour(to.colour.data());
        drawDevice().material(to.colour.data());
    }
    if (to.twoSided != from.twoSided)
        applySidedness(to.twoSided);
}

bool isBlended(const Surface& surface) {
    return surface.transparency != 0.0f;
}

} // namespace ostrel
