// The Scene's factories, lookups and the freeing of its lists.
#include "scene/scene.h"

#include "textures/texture_cache.h"

#include "draw/draw_device.h"

#include <new>

namespace ostrel {

namespace {

// Appends a new default element; on exhausted memory appends nothing and returns null, so no list
// ever holds a null element (a push_back that cannot grow the list leaves it as it was, and the
// element dies with its unique_ptr). The list grows geometrically: a sprite actor adds up to 1998
// surfaces, and growing by one each time made loading such scenes quadratic.
template <class T> T* appendNew(std::vector<std::unique_ptr<T>>& list) {
    try {
        list.push_back(std::make_unique<T>());
        return list.back().get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Empties a list and gives its memory back.
template <class List> void freeList(List& list) {
    List().swap(list);
}

} // namespace

Scene::~Scene() {
    if (services != nullptr)
        services->textureCache->unregisterUser(this);
    destroyLists();
}

Object* Scene::newObject() {
    Object* object = appendNew(objects);
    if (object == nullptr)
        return nullptr;
    object->scene = this;
    object->opaqueList = drawDevice().genLists(1);
    object->blendedList = drawDevice().genLists(1);
    return object;
}

Surface* Scene::newSurface() {
    return appendNew(surfaces);
}

Camera* Scene::newCamera() {
    return appendNew(cameras);
}

Light* Scene::newLight() {
    return appendNew(lights);
}

Oscillator* Scene::newOscillator() {
    return appendNew(oscillators);
}

Object* Scene::findObjectByNumber(std::int32_t number) const {
    if (number < 0)
        return nullptr;
    for (const auto& object : objects)
        if (object->itemNumber == number)
            return object.get();
    return nullptr;
}

Camera* Scene::findCameraByNumber(std::int32_t number) const {
    for (const auto& camera : cameras)
        if (camera->itemNumber == number)
            return camera.get();
    return nullptr;
}

Light* Scene::findLightByNumber(std::int32_t number) const {
    for (const auto& light : lights)
        if (light->index == number)
            return light.get();
    return nullptr;
}

Object* Scene::findObjectByFile(std::string_view fileName) const {
    for (const auto& object : objects)
        if (!object->fileName.empty() && object->fileName == fileName)
            return object.get();
    return nullptr;
}

Object* Scene::findObjectByFileAndLayer(std::string_view fileName, std::uint32_t layer) const {
    for (const auto& object : objects)
        if (!object->fileName.empty() && object->fileName == fileName && object->layer == (layer & 0xFFFFu))
            return object.get();
    return nullptr;
}

Surface* Scene::findSurfaceByName(std::string_view name) const {
    for (const auto& surface : surfaces)
        if (surface->name && *surface->name == name)
            return surface.get();
    return nullptr;
}

void Scene::destroyLists() {
    freeList(preActorItems);
    freeList(postActorItems);
    freeList(drawList);
    currentCamera = nullptr;
    freeList(oscillators);
    // Each object in list order, so actors see their Delete while the rest of the scene still exists.
    for (auto& object : objects)
        object->releaseResources();
    freeList(objects);
    freeList(surfaces);
    freeList(cameras);
    freeList(lights);
}

} // namespace ostrel
