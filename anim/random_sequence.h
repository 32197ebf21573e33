// The engine's pseudo-random numbers: a linear congruential sequence that starts at 1 with its owner
// (one run of the script, or the services a tool makes), so the same content scatters its particles
// the same way on every run, in the player and in the tools alike.
#pragma once

#include <cstdint>

namespace ostrel {

class RandomSequence {
  public:
    // 0 to 32767.
    std::uint32_t next() {
        state_ = state_ * 214013u + 2531011u; // modulo 2^32 by unsigned wrap-around
        return (state_ >> 16) & 0x7FFFu;
    }

  private:
    std::uint32_t state_ = 1;
};

} // namespace ostrel
