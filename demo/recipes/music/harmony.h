// Chord progressions that more than one tune plays: the music box the breakdown's scene starts
// must move with the show tune's breakdown bar by bar.
#pragma once

#include "gen/music/compose.h"

namespace ostrel::gen::music {

inline const std::array<Chord, 4> kBreakFirst = {chordOf("F2", "A3 C4 F4"), chordOf("E2", "G3 B3 E4"),
                                                 chordOf("D2", "F3 A3 D4"), chordOf("A2", "E3 A3 C4")};
// Ends on E major so that the return of theme A lands on its home chord.
inline const std::array<Chord, 4> kBreakSecond = {chordOf("F2", "A3 C4 F4"), chordOf("G2", "B3 D4 G4"),
                                                  chordOf("A2", "C4 E4 A4"), chordOf("E2", "B3 E4 G#4")};

} // namespace ostrel::gen::music
