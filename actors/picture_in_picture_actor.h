// ACTPIP: before the main view is drawn, draws the scene through another of its cameras into a
// square at the canvas's lower left (row 40 up), copies that square into the texture of a named
// surface and clears the canvas again, so the surface (a monitor inside the scene) shows a live view
// of the same scene in the same frame. The null's scale X numbers the camera (1 = the scene file's
// first; 0, negative or above the count: camera 1).
#pragma once

#include "scene/actor.h"
#include "textures/texture_level_snapshot.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrel {

struct Camera;
class Scene;
class VFS;
struct Surface;

class PictureInPictureActor : public Actor {
  public:
    // The square's lowest canvas row.
    static constexpr std::int32_t kPictureRow = 40;

    // text: "SURFACE SIZE", the square's edge in pixels. The surface must exist when the null's line
    // is read (an object loaded earlier in the scene file). False, leaving the actor idle, when it
    // does not or when SIZE is below 1.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    // The picture, in every frame, skipped ones too: the texture is what later frames show (a camera
    // that sees its own screen shows the picture of the frame before inside it), so after every
    // frame it must hold what the unbroken show has there. Nothing while the surface is missing or
    // fully transparent. The copy replaces the lower-left SIZE x SIZE texels of level 0, clipped to
    // the texture and the canvas; a surface without a texture gets the drawing and the clear but no
    // copy. A picture that shows none of the texture does not depend on what it holds, and waits
    // until something shows the texture: the frame's own drawing (Render), the next picture that does
    // show it, or the window's last frame drawn again; one that a later such picture replaces is
    // never drawn. So a skip draws only the pictures that make a difference.
    void Advance(Object& item, float time) override;
    // The picture that waits, if any: the main view is about to show the texture.
    void Render(Object& item, float time) override;
    // Render's drawing and copy, so that the scene drawn after it samples the texture as the show's
    // frames do (level 0 only, filtered linearly); the level and filters it had are kept.
    void RenderUnseen(Object& item, float time) override;
    // Puts the kept level and filters back: the next frame's picture shows the texture where its
    // camera sees the surface, so it must hold what the show's last frame (or the load) left in it.
    void EndUnseen() override;
    // The surface is the scene's and its texture the texture cache's: nothing of its own to free.
    void Delete() override {}

    const Surface* surface() const { return surface_; }
    std::int32_t size() const { return size_; }

  private:
    // The camera the null's scale X numbers now; null when there is nothing to draw.
    Camera* pictureCamera(const Object& item) const;
    bool canWait(Camera& picture, float time) const;
    void drawWaiting();
    void draw(Camera& picture, float time, bool unseen);
    void copyIntoTexture(bool unseen);

    struct Waiting {
        float time;
        Camera* camera;
    };
    std::optional<Waiting> waiting_;
    Surface* surface_ = nullptr;
    Scene* scene_ = nullptr;
    std::int32_t size_ = 0;
    TextureLevelSnapshot beforeUnseen_;
};

} // namespace ostrel
