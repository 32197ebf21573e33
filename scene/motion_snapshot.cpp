/*
 * Copies a scene's per-frame state into vectors indexed like its object, camera, light and surface
 * lists, and writes it back. take rebuilds every vector from empty. restore walks index by index
 * up to the shorter of each pair of lists, so a saved entry only lands on the right item if the
 * lists keep their order in between.
 */
#include "scene/motion_snapshot.h"

#include "scene/scene.h"

#include <algorithm>
#include <new>

namespace ostrel {

bool MotionSnapshot::take(const Scene& scene) {
    try {
        objects_.clear();
        // Each list is reserved at its final size, so running out of memory shows up here rather
        // than part way through the loop.
        objects_.reserve(scene.objects.size());
        for (const auto& object : scene.objects) {
            ObjectState& state = objects_.emplace_back();
            state.position = object->position;
            state.rotation = object->rotation;
            state.scale = object->scale;
            state.localMatrix = object->localMatrix;
            state.worldMatrix = object->worldMatrix;
            state.morphAmount = object->morphAmount;
            // Only a moving object's points are made again by a frame.
            if (object->flags & Object::kDynamic)
                state.renderVertices = object->renderVertices;
        }
        cameras_.clear();
        cameras_.reserve(scene.cameras.size());
        for (const auto& camera : scene.cameras)
            cameras_.push_back(
                {camera->position, camera->rotation, camera->viewMatrix, camera->worldViewMatrix});
        lights_.clear();
        lights_.reserve(scene.lights.size());
        for (const auto& light : scene.lights)
            lights_.push_back({light->position, light->localMatrix, light->worldMatrix});
        surfaces_.clear();
        surfaces_.reserve(scene.surfaces.size());
        for (const auto& surface : scene.surfaces) {
            SurfaceState& state = surfaces_.emplace_back();
            state.transparency = surface->transparency;
            state.diffuse = surface->diffuse;
            state.layers.reserve(surface->layers.size());
            for (const auto& layer : surface->layers)
                state.layers.push_back(layer ? LayerState{layer->center, layer->rotation, layer->size}
                                             : LayerState{});
        }
    } catch (const std::bad_alloc&) {
        // The vectors may be partly filled by now, and currentCamera_ keeps its earlier value.
        return false;
    }
    // Only the pointer is kept; restore puts the same pointer back.
    currentCamera_ = scene.currentCamera;
    return true;
}

void MotionSnapshot::restore(Scene& scene) const {
    for (std::size_t i = 0; i < objects_.size() && i < scene.objects.size(); ++i) {
        Object& object = *scene.objects[i];
        const ObjectState& state = objects_[i];
        object.position = state.position;
        object.rotation = state.rotation;
        object.scale = state.scale;
        object.localMatrix = state.localMatrix;
        object.worldMatrix = state.worldMatrix;
        object.morphAmount = state.morphAmount;
        // A frame rewrites the points in place, so the count is the one taken.
        const std::size_t points = std::min(state.renderVertices.size(), object.renderVertices.size());
        std::copy_n(state.renderVertices.begin(), points, object.renderVertices.begin());
    }
    for (std::size_t i = 0; i < cameras_.size() && i < scene.cameras.size(); ++i) {
        Camera& camera = *scene.cameras[i];
        camera.position = cameras_[i].position;
        camera.rotation = cameras_[i].rotation;
        camera.viewMatrix = cameras_[i].viewMatrix;
        camera.worldViewMatrix = cameras_[i].worldViewMatrix;
    }
    for (std::size_t i = 0; i < lights_.size() && i < scene.lights.size(); ++i) {
        Light& light = *scene.lights[i];
        light.position = lights_[i].position;
        light.localMatrix = lights_[i].localMatrix;
        light.worldMatrix = lights_[i].worldMatrix;
    }
    // Surfaces are matched by index, like the other lists; only transparency, diffuse and the
    // layer placements are written back.
    for (std::size_t i = 0; i < surfaces_.size() && i < scene.surfaces.size(); ++i) {
        Surface& surface = *scene.surfaces[i];
        surface.transparency = surfaces_[i].transparency;
        surface.diffuse = surfaces_[i].diffuse;
        for (std::size_t l = 0; l < surfaces_[i].layers.size() && l < surface.layers.size(); ++l) {
            // A slot that is empty in the scene is skipped even when a saved entry exists for it.
            if (TextureLayer* layer = surface.layers[l].get()) {
                layer->center = surfaces_[i].layers[l].center;
                layer->rotation = surfaces_[i].layers[l].rotation;
                layer->size = surfaces_[i].layers[l].size;
            }
        }
    }
    // Restored last, after every list has been written back.
    scene.currentCamera = currentCamera_;
}

} // namespace ostrel
