// The screen that picture-in-picture tests put in a camera's view: a 2 x 2 plate at the origin whose
// surface "Screen" shows screen.png over the whole plate (planar along z), or is plain white without
// a texture.
#pragma once

#include "lightwave/lwo_writer.h"

#include <cstdint>
#include <vector>

namespace ostrel::test {

inline std::vector<std::uint8_t> screenObject(bool textured = true, float transparency = 0.0f) {
    lwo::SurfaceDesc screen;
    screen.name = "Screen";
    screen.color = Vector3{1.0f, 1.0f, 1.0f};
    screen.values = {{"DIFF", 1.0f, 0}, {"TRAN", transparency, 0}};
    screen.sidedness = 3;
    if (textured) {
        lwo::ImageBlockDesc block;
        block.clip = 1;
        block.axis = 2;
        block.size.value = {2.0f, 2.0f, 1.0f};
        screen.blocks.push_back(block);
    }
    LwoWriter writer;
    writer.tags({"Screen"});
    if (textured)
        writer.clip(1, "screen.png");
    writer.layer(0, "screen")
        .points({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}})
        .triangles({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface(screen);
    return writer.finish();
}

} // namespace ostrel::test
