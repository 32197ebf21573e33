#include "actors/sprite_animation_actor.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"
#include "textures/texture.h"
#include "textures/texture_cache.h"

#include "draw/draw_device.h"

#include <cmath>
#include <cstdio>

namespace ostrel {

std::string spriteFrameName(std::string_view pattern, std::uint32_t number) {
    const std::size_t mark = pattern.find('#');
    if (mark == std::string_view::npos)
        return std::string(pattern);
    // The number takes the place of "#" and the two characters after it, also when the pattern
    // ends before those two.
    const std::string_view suffix =
        mark + 3 <= pattern.size() ? pattern.substr(mark + 3) : std::string_view();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.3u", number);
    std::string name(pattern.substr(0, mark));
    name += digits;
    name += suffix;
    return name;
}

bool SpriteAnimationActor::Parse(std::string_view text, const VFS&, Scene& scene) {
    // The separator after the null's name is skipped.
    LwsScanner scan(text.substr(text.empty() ? 0 : 1));
    std::string colourPattern;
    std::string alphaPattern;
    std::int32_t count = 0;
    float size = 0.0f;
    if (scan.word(colourPattern) && scan.word(alphaPattern) && scan.integer(count))
        scan.real(size);
    const auto frameCount = static_cast<std::uint32_t>(count);
    if (colourPattern.size() > kMaxPattern || alphaPattern.size() > kMaxPattern || frameCount > kMaxFrames ||
        !std::isfinite(size)) {
        diagnose(
            notesOf(scene.services), NoteSeverity::Error, {"actor.sprite-parameters"}, scene.fileName,
            "NULL(SpriteAnimationActor::Parse) - Patterns of up to %zu characters, up to %u frames and a "
            "finite size please, the actor draws nothing!",
            kMaxPattern, kMaxFrames);
        return false;
    }
    frameCount_ = frameCount;
    size_ = size;
    frames_.resize(frameCount_);
    for (std::uint32_t i = 0; i < frameCount_; ++i) {
        frames_[i].colourName = spriteFrameName(colourPattern, i + 1);
        frames_[i].alphaName = spriteFrameName(alphaPattern, i + 1);
    }
    if (scene.services != nullptr) {
        TextureCache& cache = *scene.services->textureCache;
        for (const Frame& frame : frames_)
            cache.requestImage(frame.colourName);
        for (const Frame& frame : frames_)
            cache.requestImage(frame.alphaName);
    }
    for (Frame& frame : frames_) {
        Surface* surface = scene.newSurface();
        if (surface == nullptr)
            break;
        TextureLayer* colour = surface->addLayer();
        TextureLayer* alpha = surface->addLayer();
        if (colour == nullptr || alpha == nullptr)
            break;
        colour->imageName = frame.colourName;
        colour->channel = 1;
        alpha->imageName = frame.alphaName;
        alpha->channel = 2;
        frame.surface = surface;
    }
    return true;
}

void SpriteAnimationActor::Advance(Object& item, float time) {
    shown_ = kNoFrame;
    if (item.scale.z < 1.0f && !running_) {
        startFrame_ = truncToInt32(time);
        running_ = true;
    }
    if (!running_)
        return;
    // Unsigned, so a time before the start (the scene played again from earlier) ends the run.
    const std::uint32_t index =
        static_cast<std::uint32_t>(truncToInt32(time)) - static_cast<std::uint32_t>(startFrame_);
    if (index > frameCount_) {
        running_ = false;
        return;
    }
    if (index < frameCount_)
        shown_ = index;
}

void SpriteAnimationActor::Render(Object& item, float) {
    if (shown_ < frames_.size())
        drawFrame(item, frames_[shown_]);
}

void SpriteAnimationActor::drawFrame(const Object& item, const Frame& frame) const {
    // A frame whose images never reached the texture cache has no texture to show.
    if (frame.surface == nullptr || !frame.surface->layers[0] || frame.surface->layers[0]->texture == nullptr)
        return;
    drawDevice().disable(Capability::Lighting);
    // The projection holds the camera, so an identity modelview places the square in world space:
    // in the x-y plane at the null's own position (parents do not move it), not turned to the camera.
    drawDevice().matrixMode(MatrixStack::ModelView);
    drawDevice().loadIdentity();
    drawDevice().translate(item.position.x, item.position.y, -item.position.z);
    drawDevice().scale(size_, size_, size_);
    drawDevice().enable(Capability::Texture2D);
    drawDevice().bindTexture(frame.surface->layers[0]->texture->glName);
    drawDevice().enable(Capability::Blend);
    drawDevice().blendSourceAlpha();
    drawDevice().enable(Capability::AlphaTest);
    drawDevice().alphaGreater(0.0f);
    drawDevice().colour(1.0f, 1.0f, 1.0f, 1.0f);
    drawDevice().begin(Primitive::Quads);
    drawDevice().texCoord(0.0f, 0.0f);
    drawDevice().vertex(-0.5f, 0.5f, 0.0f);
    drawDevice().texCoord(0.0f, 1.0f);
    drawDevice().vertex(-0.5f, -0.5f, 0.0f);
    drawDevice().texCoord(1.0f, 1.0f);
    drawDevice().vertex(0.5f, -0.5f, 0.0f);
    drawDevice().texCoord(1.0f, 0.0f);
    drawDevice().vertex(0.5f, 0.5f, 0.0f);
    drawDevice().end();
    // Texturing, blending and the alpha test stay: every frame sets up what it draws with.
    drawDevice().enable(Capability::Lighting);
}

void SpriteAnimationActor::Delete() {
    // The Surfaces belong to the scene and go with it.
    std::vector<Frame>().swap(frames_);
    frameCount_ = 0;
}

} // namespace ostrel
