// Instruments for generated tunes, synthesised as 16-bit samples. Tonal samples carry their pitch in
// their C5 speed, so note 60 (middle C) sounds at 261.63 Hz whatever pitch they were made at;
// drums play at their natural pitch on note 60.
#pragma once

#include "gen/music/it_writer.h"

namespace ostrel::gen::music {

ItSample makeKick();
ItSample makeSnare();
ItSample makeClosedHat();
ItSample makeOpenHat();
ItSample makeCrash();
ItSample makeBass();  // saw plus a square an octave below, a filter closing after the attack; looped
ItSample makePad();   // detuned saws with a slow attack; looped
ItSample makeLead();  // two beating saws and a pulse with auto-vibrato; looped
ItSample makePluck(); // a bright saw that decays and darkens
ItSample makeBell();  // a struck tine: inharmonic partials that die away fast, then a pure ring

} // namespace ostrel::gen::music
