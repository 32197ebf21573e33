/*
 * Writes generated bytes to a named file in a folder, and can first encode a picture with the
 * image writer. Each function reports a failure as one line on stderr and returns false.
 */
#include "gen/assets/asset_file.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace ostrel::gen {

bool writeAssetFile(const std::filesystem::path& folder, std::string_view name,
                    const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = folder / std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A stream that failed to open stays failed, so the write is skipped and the single check
    // below catches both a failed open and a failed write.
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "ostrel-gen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

bool writePictureFile(const std::filesystem::path& folder, std::string_view name, const RgbaPicture& picture,
                      ImageFileType type, StoredPixels pixels) {
    std::vector<std::uint8_t> file;
    if (!writeImageFile(picture, type, pixels, file)) {
        std::fprintf(stderr, "ostrel-gen: cannot encode %.*s\n", static_cast<int>(name.size()), name.data());
        return false;
    }
    return writeAssetFile(folder, name, file);
}

} // namespace ostrel::gen
