// The Scene's life around its lists: registration with the System and the motion half of a frame.
#include "lightwave/lws_reader.h"
#include "runtime/system.h"
#include "scene/scene.h"

namespace ostrel {

void Scene::registerWith(System& system) {
    if (owner != nullptr)
        return;
    owner = &system;
    system.textureCache().registerScene(this);
}

bool Scene::Load(const VFS& vfs, std::string_view fileName) {
    return LwsReader::Load(vfs, fileName, *this);
}

void Scene::animateItems(float t) {
    // The camera moves before the objects, so a target is seen where the previous frame left it.
    if (currentCamera != nullptr)
        currentCamera->EvaluateMotion(t);
    for (auto& light : lights)
        light->EvaluateMotion(t);
    for (auto& object : objects)
        object->EvaluateMotion(t);
    if (currentCamera != nullptr)
        currentCamera->UpdateWorld();
    for (auto& light : lights)
        light->UpdateWorld();
    for (auto& object : objects)
        object->UpdateWorld();
}

} // namespace ostrel
