// One loaded LightWave scene and its lists of elements (the scene's object database). Elements are
// created only through the factory operations, kept in creation order, found by number or name, and
// freed all together when the scene is destroyed.
#pragma once

#include "anim/envelope.h"
#include "anim/vector3.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/object.h"
#include "scene/scene_services.h"
#include "scene/surface.h"
#include "textures/texture_user.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class Texture;
class VFS;

class Scene final : public TextureUser {
  public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Leaves its services' texture cache, so a later texture Load never visits it.
    ~Scene();

    // Takes the services the scene, its reader and its actors use (once; they must outlive the scene)
    // and joins their texture cache's next Load.
    void attach(const SceneServices& given);
    // Prepares the loaded scene for drawing: surfaces, then every object's geometry, the first
    // camera made current, and the draw and actor lists. False when memory ran out for some object;
    // the scene still plays, with that object drawing nothing.
    bool Precalc(const VFS& vfs);
    // One frame at scene time t (frames) through the current camera, into the cleared frame: motion,
    // surfaces, the pre-draw actors, projection and lights, both passes, the post-draw actors.
    // Without a current camera nothing is drawn.
    void render(float t);
    // The same frame without drawing it, for a frame skipped on the way to a later time: what
    // render changes that a later frame reads (motion, point caches and every actor's Advance;
    // surfaces are set again by whatever draws). Only a picture-in-picture draws: its picture, which
    // it copies into its texture before clearing the canvas.
    void advance(float t);
    // The frame that the latest render or advance at scene time t made, drawn again through the
    // current camera: nothing moves and no actor advances (Render alone), so the scene stays where
    // that frame left it. For the last frame of a PLAY that was skipped, whose picture the frames
    // after the window show.
    void redraw(float t);
    // The frame at scene time t drawn only to get the renderer ready: a software renderer builds its
    // code for each combination of state on the first drawing that uses it, a stall of several
    // frames that is better spent while loading. The actors only draw (no Advance), and motion,
    // surfaces, the current camera and the OpenGL state are put back as they were, so the frames
    // that follow are the ones they would have been; only the picture is left in the frame being
    // made, for the caller to clear. False when nothing was drawn (no current camera, or no memory
    // to keep the scene's motion in).
    bool warmUp(float t);
    // The same frame through another camera of this scene, without actors; the current camera
    // stays as it was. The camera is animated after the objects, so its target is not a frame late.
    void renderWithCamera(float t, Camera& camera);
    // Whether renderWithCamera(t, camera) would draw any triangle of a surface showing texture,
    // asked once the objects stand at t; true also when in doubt. Draws nothing; places the camera
    // at t as renderWithCamera does, and deformed meshes where their drawing at t puts them.
    bool showsTexture(const Texture& texture, Camera& camera, float t);
    // Frees every element; a scene never attached to services has nothing of its own to free.
    void destroy();

    // The motion half of a frame at scene time t: the current camera, the lights and the objects
    // are animated, then composed over their parents. A camera target may need a current context.
    void animateItems(float t);

    // Factories: a default element appended to its list, or null (nothing appended) when memory
    // ran out. newObject reserves the object's two display-list names, so it needs a context.
    Object* newObject();
    Surface* newSurface();
    Camera* newCamera();
    Light* newLight();
    Oscillator* newOscillator();

    // Lookups: the first match in creation order, or null.
    Object* findObjectByNumber(std::int32_t number) const;
    Camera* findCameraByNumber(std::int32_t number) const;
    Light* findLightByNumber(std::int32_t number) const;
    Object* findObjectByFile(std::string_view fileName) const;
    Object* findObjectByFileAndLayer(std::string_view fileName, std::uint32_t layer) const;
    Surface* findSurfaceByName(std::string_view name) const;

    // The texture cache's load pass (scene_textures.cpp).
    void resolveLayers(const TextureCache& cache) override;
    void combineSurfaces() override;

    // Frees every element with all it owns, in the order preparation arrays, oscillators,
    // objects, surfaces, cameras, lights. Needs the context the objects' display lists were made in.
    void destroyLists();

    std::uint32_t objectCount() const { return static_cast<std::uint32_t>(objects.size()); }
    std::uint32_t surfaceCount() const { return static_cast<std::uint32_t>(surfaces.size()); }
    std::uint32_t cameraCount() const { return static_cast<std::uint32_t>(cameras.size()); }
    std::uint32_t lightCount() const { return static_cast<std::uint32_t>(lights.size()); }
    std::uint32_t oscillatorCount() const { return static_cast<std::uint32_t>(oscillators.size()); }

    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Surface>> surfaces;
    std::vector<std::unique_ptr<Camera>> cameras;
    std::vector<std::unique_ptr<Light>> lights;
    // Built when the scene is prepared: nulls whose actor acts before or after the meshes, and
    // every object that is not a null.
    std::vector<Object*> preActorItems;
    std::vector<Object*> postActorItems;
    std::vector<Object*> drawList;
    Camera* currentCamera = nullptr;
    std::vector<std::unique_ptr<Oscillator>> oscillators;
    // Scene-file values; the defaults stand when the file does not give them.
    float previewFirstFrame = 0.0f;
    float previewLastFrame = 60.0f;
    float framesPerSecond = 30.0f;
    Vector3 ambientColor{1.0f, 1.0f, 1.0f};
    float ambientIntensity = 0.25f;
    // What attach was given; null before.
    const SceneServices* services = nullptr;
    // The file the scene reader read, and the scene whose particle actor loaded this one as its sub-scene
    // (none for a slot's scene): together they tell how deep sub-scenes nest and whether one would
    // include itself.
    std::string fileName;
    const Scene* parentScene = nullptr;

  private:
    // How a drawing runs the actors: Advance and Render (the show's frame), Render alone (the same
    // frame again), RenderUnseen (warmUp's frame, which nobody sees).
    enum class Pass { Show, Again, Unseen };
    // The frame through the current camera, which must be set.
    void drawFrame(float t, Pass pass);
};

} // namespace ostrel
