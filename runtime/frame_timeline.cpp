#include "runtime/frame_timeline.h"

#include <cmath>

namespace ostrel {

std::uint64_t FrameTimeline::frameAt(double seconds) const {
    if (!(seconds > 0.0))
        return 0;
    // 1.1 s at 30 frames/s is 33.000000000000004 in binary: a time that names a frame start must
    // give that frame, not the next one.
    const double frames = seconds * static_cast<double>(framesPerSecond_);
    return static_cast<std::uint64_t>(std::ceil(frames - 1e-6));
}

} // namespace ostrel
