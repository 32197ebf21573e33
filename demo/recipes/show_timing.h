// The show's time line, shared by the tune and the scenes so that cuts land on pattern boundaries.
// The tune plays 64-row patterns at speed 6 and tempo 125: a row lasts 6 x 2.5 / 125 s = 120 ms and
// a pattern 7.68 s. Script and scene times count demo-clock units of 33 ms.
#pragma once

#include <cstdint>

namespace ostrel::gen {

constexpr int kTuneSpeed = 6;
constexpr int kTuneTempo = 125;
constexpr int kRowsPerPattern = 64;
constexpr int kRowMilliseconds = kTuneSpeed * 2500 / kTuneTempo; // 120
constexpr int kPatternMilliseconds = kRowMilliseconds * kRowsPerPattern;
constexpr int kClockUnitMilliseconds = 33;

// A beat (four rows) and a bar (sixteen rows) in demo-clock units, for keying things on the music.
constexpr float kBeatFrames = 4.0f * kRowMilliseconds / kClockUnitMilliseconds;
constexpr float kBarFrames = 4.0f * kBeatFrames;

// The sections of the tune in order; each entry is one order of the song (one pattern played once).
constexpr int kTuneOrders = 21;
// The first orders of the sections more than one part of the show has to agree on.
constexpr int kBreakdownOrder = 7;
constexpr int kClimaxOrder = 16;

// The demo-clock time at which order `order` of the tune begins, rounded to the nearest unit.
constexpr std::uint32_t clockAtOrder(int order) {
    return static_cast<std::uint32_t>((order * kPatternMilliseconds + kClockUnitMilliseconds / 2) /
                                      kClockUnitMilliseconds);
}

} // namespace ostrel::gen
