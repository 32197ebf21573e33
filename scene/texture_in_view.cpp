// Whether a camera's picture would show any of a texture: the meshes whose surfaces draw with it are
// sent through the camera in OpenGL's selection mode, which reports whether any of their triangles
// reaches inside the view volume and draws nothing. Meshes in front of them are not looked at, so the
// answer errs only towards "shown".
#include "scene/mesh_draw.h"
#include "scene/mesh_precalc.h"
#include "scene/scene.h"
#include "textures/texture.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <array>

namespace ostrel {

namespace {

bool drawsWith(const Object& object, const Texture& texture) {
    return std::any_of(object.runs.begin(), object.runs.end(), [&texture](const SurfaceRun& run) {
        return run.surface != nullptr && run.surface->layerCount != 0 && run.surface->layers[0] &&
               run.surface->layers[0]->texture == &texture;
    });
}

} // namespace

bool Scene::showsTexture(const Texture& texture, Camera& camera, float t) {
    // The camera is placed as renderWithCamera places it, after the objects, which stand at t.
    camera.EvaluateMotion(t);
    camera.UpdateWorld();
    drawDevice().pushAttributes(AttributeGroup::All);
    for (const MatrixStack stack : {MatrixStack::Projection, MatrixStack::ModelView}) {
        drawDevice().matrixMode(stack);
        drawDevice().pushMatrix();
    }
    drawDevice().beginVisibilityTest();
    camera.apply();
    for (Object* object : drawList) {
        if (!drawsWith(*object, texture))
            continue;
        // Where the drawing would put a deformed mesh's points at t.
        if (object->flags & Object::kDynamic)
            updateDynamic(*object, t);
        drawOpaque(*object);
        drawBlended(*object);
    }
    const bool shown = drawDevice().endVisibilityTest();
    for (const MatrixStack stack : {MatrixStack::ModelView, MatrixStack::Projection}) {
        drawDevice().matrixMode(stack);
        drawDevice().popMatrix();
    }
    drawDevice().popAttributes();
    return shown;
}

} // namespace ostrel
