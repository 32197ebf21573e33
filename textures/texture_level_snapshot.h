// A texture's level-0 image and filters, kept so that a drawing which has to change them (to reach the
// state a later drawing will use) can put them back exactly afterwards.
#pragma once

#include "draw/draw_device.h"

#include <cstdint>
#include <vector>

namespace ostrel {

class TextureLevelSnapshot {
  public:
    // Binds glName and keeps its level 0 (as 8-bit RGBA, which every texture the cache uploads gives
    // back unchanged) and its minifying and magnifying filters. False, keeping nothing, for a texture
    // without a level 0.
    bool take(std::uint32_t glName);
    // Binds the texture taken and writes the image and the filters back; then holds nothing. Nothing
    // when nothing is held. The caller's pack and unpack state is left as it was.
    void restore();
    bool holds() const { return glName_ != 0; }

  private:
    std::uint32_t glName_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureFilter minFilter_ = TextureFilter::Linear;
    TextureFilter magFilter_ = TextureFilter::Linear;
    std::vector<std::uint8_t> rgba_;
};

} // namespace ostrel
