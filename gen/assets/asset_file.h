// Writing one generated file into the output folder, with the one-line reason on failure.
#pragma once

#include "textures/image_writer.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ostrel::gen {

// False after printing "ostrel-gen: cannot write NAME" to stderr.
bool writeAssetFile(const std::filesystem::path& folder, std::string_view name,
                    const std::vector<std::uint8_t>& bytes);

// The picture encoded as `type` with `pixels`; false after printing why.
bool writePictureFile(const std::filesystem::path& folder, std::string_view name, const RgbaPicture& picture,
                      ImageFileType type, StoredPixels pixels);

} // namespace ostrel::gen
