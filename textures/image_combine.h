// Merges a colour picture and a transparency picture into one RGBA image: colour from the first, alpha
// the mean of the second's three channels (so a grey mask gives its grey value).
#pragma once

#include "textures/bitmap24.h"

#include <cstdint>
#include <vector>

namespace ostrel {

// The result has the alpha picture's size, rows bottom-up, 4 bytes per pixel (red, green, blue,
// alpha). Rows are read with each bitmap's own pitch, so padded rows combine pixel for pixel; a colour
// picture of another size is sampled at the nearest pixel instead of read past its end. False, with
// rgba untouched, when either bitmap is empty or its bytes do not cover its rows.
bool combineColourAlpha(const Bitmap24& colour, const Bitmap24& alpha, std::vector<std::uint8_t>& rgba);

} // namespace ostrel
