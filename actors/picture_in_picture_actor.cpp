#include "actors/picture_in_picture_actor.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"
#include "scene/surface_state.h"
#include "textures/texture.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ostrel {

bool PictureInPictureActor::Parse(std::string_view text, const VFS&, Scene& scene) {
    LwsScanner scan(text);
    std::string surfaceName;
    std::int32_t size = 0;
    if (scan.word(surfaceName))
        scan.integer(size);
    scene_ = &scene;
    Surface* surface = surfaceName.empty() ? nullptr : scene.findSurfaceByName(surfaceName);
    if (surface == nullptr) {
        diagnose(notesOf(scene.services), NoteSeverity::Error, {"actor.pip-surface"}, scene.fileName,
                 "NULL(PictureInPictureActor::Parse) - Surface \"%s\" not found, the actor draws nothing!",
                 surfaceName.c_str());
        return false;
    }
    // A square without pixels would only make OpenGL refuse the viewport and the copy.
    if (size < 1) {
        diagnose(
            notesOf(scene.services), NoteSeverity::Error, {"actor.pip-size"}, scene.fileName,
            "NULL(PictureInPictureActor::Parse) - Picture size %d is not a size, the actor draws nothing!",
            size);
        return false;
    }
    surface_ = surface;
    size_ = size;
    return true;
}

void PictureInPictureActor::Advance(Object& item, float time) {
    // Skipped frames animate no surfaces; the surface's transparency decides at this frame's time.
    if (surface_ != nullptr)
        animateSurface(*surface_, time);
    Camera* picture = pictureCamera(item);
    if (picture == nullptr) {
        drawWaiting();
        return;
    }
    if (canWait(*picture, time)) {
        waiting_ = Waiting{time, picture};
        return;
    }
    drawWaiting();
    draw(*picture, time, false);
}

void PictureInPictureActor::Render(Object&, float) {
    drawWaiting();
}

void PictureInPictureActor::RenderUnseen(Object& item, float time) {
    if (Camera* picture = pictureCamera(item))
        draw(*picture, time, true);
}

void PictureInPictureActor::EndUnseen() {
    beforeUnseen_.restore();
}

Camera* PictureInPictureActor::pictureCamera(const Object& item) const {
    if (surface_ == nullptr || surface_->transparency >= 1.0f || scene_ == nullptr ||
        scene_->services == nullptr || scene_->currentCamera == nullptr || scene_->cameras.empty())
        return nullptr;
    // Unsigned, so a negative number counts as one above the count.
    auto number = static_cast<std::uint32_t>(truncToInt32(item.scale.x));
    if (number == 0 || number > scene_->cameraCount())
        number = 1;
    return scene_->cameras[number - 1].get();
}

bool PictureInPictureActor::canWait(Camera& picture, float time) const {
    const TextureLayer* layer = surface_->layers[0].get();
    // Without a texture the picture leaves nothing behind but the cleared canvas.
    if (layer == nullptr || layer->texture == nullptr)
        return true;
    const Texture& texture = *layer->texture;
    // Another picture copied into the same texture may show it: each would have to wait for the other.
    for (const Object* item : scene_->preActorItems) {
        const auto* other = dynamic_cast<const PictureInPictureActor*>(item->actor.get());
        if (other != nullptr && other != this && other->surface_ != nullptr && other->surface_->layers[0] &&
            other->surface_->layers[0]->texture == &texture)
            return false;
    }
    return !scene_->showsTexture(texture, picture, time);
}

void PictureInPictureActor::drawWaiting() {
    if (!waiting_)
        return;
    const Waiting waiting = *waiting_;
    waiting_.reset();
    draw(*waiting.camera, waiting.time, false);
}

void PictureInPictureActor::draw(Camera& picture, float time, bool unseen) {
    Scene& scene = *scene_;
    const Camera* main = scene.currentCamera;
    // A frame skipped on the way to a later time has not cleared the canvas, and the picture must
    // not depend on what is there.
    drawDevice().scissor(0, kPictureRow, size_, size_);
    drawDevice().enable(Capability::ScissorTest);
    drawDevice().clearColourAndDepth();
    drawDevice().disable(Capability::ScissorTest);
    drawDevice().viewport(0, kPictureRow, size_, size_);
    scene.renderWithCamera(time, picture);
    copyIntoTexture(unseen);
    // The main camera's drawing area again: the centred band of the letterbox, or the whole canvas.
    const double height = scene.services->canvas.height;
    drawDevice().viewport(0, static_cast<int>(std::trunc((height - main->viewportHeight) * 0.5)),
                          static_cast<int>(main->viewportWidth), static_cast<int>(main->viewportHeight));
    drawDevice().clearColourAndDepth();
}

void PictureInPictureActor::copyIntoTexture(bool unseen) {
    const TextureLayer* layer = surface_->layers[0].get();
    if (layer == nullptr || layer->texture == nullptr)
        return;
    // What cannot be put back is not changed. A second unseen drawing keeps the first one's.
    if (unseen && !beforeUnseen_.holds() && !beforeUnseen_.take(layer->texture->glName))
        return;
    // The show's next run (a jump, a loop's pass) starts from the image as loaded.
    if (!unseen)
        layer->texture->keepBeforeDrawing();
    drawDevice().bindTexture(layer->texture->glName);
    // Only level 0 gets the picture: the mip-map levels below it keep the loaded image, so they
    // must never be sampled again.
    drawDevice().textureFilters(TextureFilter::Linear, TextureFilter::Linear);
    // The copy cannot grow the texture: it is held to level 0 as uploaded (scaled to powers of two)
    // and to the canvas above the square's first row.
    int textureWidth = 0;
    int textureHeight = 0;
    drawDevice().textureSize(textureWidth, textureHeight);
    const CanvasLayout& canvas = scene_->services->canvas;
    const int width = std::min({size_, textureWidth, canvas.width});
    const int height = std::min({size_, textureHeight, canvas.height - kPictureRow});
    if (width > 0 && height > 0)
        drawDevice().copyToTexture(0, kPictureRow, width, height);
}

} // namespace ostrel
