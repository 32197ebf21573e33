// Writing one generated file into the output folder, with the one-line reason on failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace ostrel::gen {

// False after printing "ostrel-gen: cannot write NAME" to stderr.
bool writeAssetFile(const std::filesystem::path& folder, std::string_view name,
                    const std::vector<std::uint8_t>& bytes);

} // namespace ostrel::gen
