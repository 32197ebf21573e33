// The Scene's life around its lists: its services, preparation and the frame.
#include "scene/light.h"
#include "scene/mesh_draw.h"
#include "scene/mesh_precalc.h"
#include "scene/motion_snapshot.h"
#include "scene/point_cache_loader.h"
#include "scene/scene.h"
#include "scene/surface_state.h"
#include "textures/texture_cache.h"

#include "draw/draw_device.h"

#include <new>

namespace ostrel {

namespace {

void drawPasses(const std::vector<Object*>& drawList, float t) {
    for (Object* object : drawList) {
        if (object->flags & Object::kDynamic)
            updateDynamic(*object, t);
        drawOpaque(*object);
    }
    // Blended faces test against everything opaque but do not hide each other.
    drawDevice().depthMask(false);
    for (Object* object : drawList)
        drawBlended(*object);
    drawDevice().depthMask(true);
}

// Last drawn, first put back: an actor may have kept what an earlier one had already changed (two
// pictures copied into one texture), and only the earlier one holds what was there before.
void endUnseen(const std::vector<Object*>& items) {
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if ((*item)->actor)
            (*item)->actor->EndUnseen();
}

void advanceActors(const std::vector<Object*>& items, float t) {
    for (Object* item : items)
        if (item->actor)
            item->actor->Advance(*item, t);
}

} // namespace

void Scene::attach(const SceneServices& given) {
    if (services != nullptr)
        return;
    services = &given;
    given.textureCache->registerUser(this);
}

bool Scene::Precalc(const VFS& vfs) {
    for (auto& surface : surfaces)
        surfacePrecalc(*surface);
    bool complete = true;
    for (auto& object : objects)
        complete = ObjectPrecalc(*object, vfs) && complete;
    // A scene without cameras keeps none current and so draws nothing.
    currentCamera = cameras.empty() ? nullptr : cameras.front().get();
    try {
        drawList.clear();
        preActorItems.clear();
        postActorItems.clear();
        drawList.reserve(objects.size());
        for (auto& object : objects) {
            if ((object->flags & Object::kNullItem) == 0)
                drawList.push_back(object.get());
            else if (object->actorPhase == ActorPhase::PreDraw)
                preActorItems.push_back(object.get());
            else if (object->actorPhase == ActorPhase::PostDraw)
                postActorItems.push_back(object.get());
        }
    } catch (const std::bad_alloc&) {
        drawList.clear();
        preActorItems.clear();
        postActorItems.clear();
        return false;
    }
    return complete;
}

void Scene::render(float t) {
    if (currentCamera != nullptr)
        drawFrame(t, Pass::Show);
}

void Scene::redraw(float t) {
    if (currentCamera != nullptr)
        drawFrame(t, Pass::Again);
}

bool Scene::warmUp(float t) {
    if (currentCamera == nullptr)
        return false;
    MotionSnapshot snapshot;
    if (!snapshot.take(*this))
        return false;
    drawDevice().pushAttributes(AttributeGroup::All);
    for (const MatrixStack stack : {MatrixStack::Projection, MatrixStack::ModelView, MatrixStack::Texture}) {
        drawDevice().matrixMode(stack);
        drawDevice().pushMatrix();
    }
    // As a PLAY's first frame draws: lighting on with only the scene's own lights.
    resetLights();
    // Advance fires samples, sends volumes, switches cameras and draws random numbers: only the
    // show's own frames may do that.
    drawFrame(t, Pass::Unseen);
    // Only now, so the meshes drawn after an actor met what its unseen drawing changed.
    endUnseen(postActorItems);
    endUnseen(preActorItems);
    for (const MatrixStack stack : {MatrixStack::Texture, MatrixStack::ModelView, MatrixStack::Projection}) {
        drawDevice().matrixMode(stack);
        drawDevice().popMatrix();
    }
    drawDevice().popAttributes();
    snapshot.restore(*this);
    return true;
}

void Scene::drawFrame(float t, Pass pass) {
    const auto act = [t, pass](const std::vector<Object*>& items) {
        for (Object* item : items) {
            if (!item->actor)
                continue;
            switch (pass) {
            case Pass::Show:
                item->actor->Advance(*item, t);
                item->actor->Render(*item, t);
                break;
            case Pass::Again:
                item->actor->Render(*item, t);
                break;
            case Pass::Unseen:
                // Unseen, the actors only draw, from the state they have now, and leave nothing
                // behind once their EndUnseen has run.
                item->actor->RenderUnseen(*item, t);
                break;
            }
        }
    };
    Camera* camera = currentCamera;
    // Drawn again, everything stands where the frame left it: animated again, a camera aimed at a
    // target would aim where the target is now, not where it stood when the frame was made.
    if (pass != Pass::Again)
        animateItems(t);
    for (auto& surface : surfaces)
        animateSurface(*surface, t);
    act(preActorItems);
    camera->apply();
    for (auto& light : lights)
        light->apply();
    drawPasses(drawList, t);
    act(postActorItems);
}

void Scene::advance(float t) {
    if (currentCamera == nullptr)
        return;
    animateItems(t);
    // Surfaces are not animated: their values are the time's alone, and every drawing sets them
    // for its own time before it draws.
    advanceActors(preActorItems, t);
    // What drawing the meshes leaves for later frames: past its span a point cache keeps the
    // positions of the last frame inside it. Morphs and planar mappings are the time's alone.
    for (Object* object : drawList)
        if ((object->flags & Object::kDynamic) && object->pointCache)
            applyPointCache(*object, t);
    advanceActors(postActorItems, t);
}

void Scene::renderWithCamera(float t, Camera& camera) {
    Camera* remembered = currentCamera;
    currentCamera = &camera;
    for (auto& light : lights)
        light->EvaluateMotion(t);
    for (auto& object : objects)
        object->EvaluateMotion(t);
    camera.EvaluateMotion(t);
    for (auto& light : lights)
        light->UpdateWorld();
    for (auto& object : objects)
        object->UpdateWorld();
    camera.UpdateWorld();
    for (auto& surface : surfaces)
        animateSurface(*surface, t);
    camera.apply();
    for (auto& light : lights)
        light->apply();
    drawPasses(drawList, t);
    currentCamera = remembered;
}

void Scene::destroy() {
    if (services == nullptr)
        return;
    destroyLists();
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
