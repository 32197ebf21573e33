// Where the preview's jump keys take the show: show time in seconds, as a capture counts it.
#pragma once

namespace ostrel {

enum class PreviewJump { BackSecond, ForwardSecond, BackTen, ForwardTen, Start };

// The show time a jump from now lands on; never before the show's start.
double jumpTarget(double now, PreviewJump jump);

} // namespace ostrel
