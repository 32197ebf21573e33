/*
 * Maps a preview jump key to a show time: one or ten seconds either way from now, held at zero, or
 * zero itself for Start.
 */
#include "runtime/preview_jump.h"

#include <algorithm>

namespace ostrel {

double jumpTarget(double now, PreviewJump jump) {
    double by = 0.0;
    switch (jump) {
    case PreviewJump::BackSecond:
        by = -1.0;
        break;
    case PreviewJump::ForwardSecond:
        by = 1.0;
        break;
    case PreviewJump::BackTen:
        by = -10.0;
        break;
    case PreviewJump::ForwardTen:
        by = 10.0;
        break;
    case PreviewJump::Start:
        return 0.0;
    }
    // From now at 4.5 s, BackTen gives -5.5, which is held at 0.
    return std::max(0.0, now + by);
}

} // namespace ostrel
