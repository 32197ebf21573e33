// The point caches of the show: the flag's cloth motion, in world positions.
#include "demo/recipes/assets/flag_cloth.h"
#include "demo/recipes/generators.h"
#include "gen/assets/asset_file.h"
#include "scene/mdd_writer.h"

#include <vector>

namespace ostrel::gen {

bool writePointCaches(const std::filesystem::path& folder) {
    std::vector<std::vector<float>> frames(kFlagCacheFrames);
    for (int f = 0; f < kFlagCacheFrames; ++f) {
        const float seconds = static_cast<float>(f) * kFlagCacheSecondsPerFrame;
        std::vector<float>& frame = frames[static_cast<std::size_t>(f)];
        frame.reserve(std::size_t{(kFlagCellsX + 1) * (kFlagCellsY + 1) * 3});
        // The same order as the flag object's grid: x fastest, then y.
        for (int b = 0; b <= kFlagCellsY; ++b)
            for (int a = 0; a <= kFlagCellsX; ++a) {
                const Vector3 p = flagWavingPoint(flagRestPoint(a, b), seconds);
                frame.insert(frame.end(), {p.x, p.y, p.z});
            }
    }
    return writeAssetFile(folder, "flag.mdd", writeMdd(frames, kFlagCacheSecondsPerFrame));
}

} // namespace ostrel::gen
