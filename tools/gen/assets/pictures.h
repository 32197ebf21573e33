// The painters of the show's pictures, each drawing one texture by code.
#pragma once

#include "tools/gen/assets/canvas.h"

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

} // namespace ostrel::gen
