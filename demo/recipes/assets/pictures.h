// The painters of the show's pictures, each drawing one texture by code.
#pragma once

#include "gen/assets/canvas.h"

#include <filesystem>

namespace ostrel::gen {

Canvas paintLoading(); // 512 x 512: the title over a dark blue gradient
Canvas paintChrome();  // 256 x 256: bright horizontal reflection bands
Canvas paintMetal();   // 256 x 256: brushed panels with rivets, tiling
Canvas paintFlag();    // 256 x 128: stripes and an emblem

Canvas paintGrass();   // 256 x 256: tiling grass
Canvas paintWindows(); // 128 x 128: four floors of lit and dark windows, at most 256 colours
Canvas paintSky();     // 512 x 256: dusk at the horizon into a starry night, tiling sideways
Canvas paintFloor();   // 256 x 256: four by four tiles with grout, tiling

// The tree's card: leaf colours, and the matching mask (white leaves on black) for the cut-out.
struct TreePictures {
    Canvas colour;
    Canvas mask;
};
TreePictures paintTree(); // 256 x 256 each

Canvas paintLanternPaper(); // 64 x 64: a lantern's paper lit from inside, top row at the top
Canvas paintScreenCard();   // 256 x 256: what a screen shows before a camera's picture is copied on

// The firework sprites: kBurstFrames frames of 128 x 128 in two colourings sharing one mask,
// spr_gold001.png, spr_aqua001.png and spr_burstmask001.png onwards, and the screen's card.
constexpr int kBurstFrames = 16;
bool writeEffectPictures(const std::filesystem::path& folder);

} // namespace ostrel::gen
