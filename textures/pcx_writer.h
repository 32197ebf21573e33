// PCX files (version 5, run-length encoded, 8 bits per plane), written by hand because the image
// library only reads this type.
#pragma once

#include "textures/image_writer.h"

#include <cstdint>
#include <vector>

namespace ostrel {

// Rgb24 as three planes; Palette8 and Grey8 as one plane with the 256-colour palette at the end.
// False for Rgba32, sides above 65535 or a picture the palette cannot index.
bool writePcx(const RgbaPicture& picture, StoredPixels pixels, std::vector<std::uint8_t>& file);

} // namespace ostrel
