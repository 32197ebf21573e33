// ACTBAMM: a numbered sequence of images played as a textured square at the null's position, one
// image per scene frame, started when the null's scale Z is keyed below 1. A held trigger loops the
// sequence with two empty frames between runs.
//
// Image names come from patterns: the first "#" and the two characters after it are replaced by the
// frame's number from 001 ("boom###.tga" and "boom#xy.tga" both give boom001.tga, boom002.tga, ...),
// four digits from frame 1000 on, so a name is at most one character longer than its pattern.
// A pattern without "#" names the same image for every frame.
#pragma once

#include "scene/actor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class Scene;
class VFS;
struct Surface;

// The image name of frame number (from 1) made from pattern.
std::string spriteFrameName(std::string_view pattern, std::uint32_t number);

class SpriteAnimationActor : public Actor {
  public:
    // Longer patterns, more frames (a negative count reads as a huge one), and sizes that are not
    // finite are refused. Four-digit numbers are as far as the names go; a frame costs a surface and
    // two texture requests.
    static constexpr std::size_t kMaxPattern = 127;
    static constexpr std::uint32_t kMaxFrames = 9999;

    // text: "COLOUR_PATTERN ALPHA_PATTERN FRAME_COUNT SIZE". Requests every frame's two images from
    // the texture cache and adds a two-layer Surface per frame to the scene, which the cache turns
    // into one texture with alpha. False, with no frames at all, for refused values.
    bool Parse(std::string_view text, const VFS& vfs, Scene& scene);
    // Starts, steps and ends the run; Render draws the image Advance chose, if any.
    void Advance(Object& item, float time) override;
    void Render(Object& item, float time) override;
    void Delete() override;

    std::uint32_t frameCount() const { return frameCount_; }
    float size() const { return size_; }

    struct Frame {
        std::string colourName;
        std::string alphaName;
        Surface* surface = nullptr; // the scene's; null when the scene could not make one
    };
    const std::vector<Frame>& frames() const { return frames_; }
    bool running() const { return running_; }
    std::int32_t startFrame() const { return startFrame_; }

  private:
    void drawFrame(const Object& item, const Frame& frame) const;

    std::uint32_t frameCount_ = 0;
    float size_ = 0.0f; // edge of the square in scene units
    std::int32_t startFrame_ = 0;
    bool running_ = false;
    static constexpr std::uint32_t kNoFrame = 0xffffffffu;
    std::uint32_t shown_ = kNoFrame; // the frame of the run the latest Advance chose
    std::vector<Frame> frames_;
};

} // namespace ostrel
