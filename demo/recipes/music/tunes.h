// The two tunes of the show, as modules ready to write, and the instrument set they share.
#pragma once

#include "gen/music/it_writer.h"

namespace ostrel::gen::music {

// Sample numbers as the patterns use them (1-based, in the order of instrumentSet()).
enum Instrument : int {
    kKick = 1,
    kSnare,
    kClosedHat,
    kOpenHat,
    kCrash,
    kBass,
    kPad,
    kLead,
    kPluck,
};

std::vector<ItSample> instrumentSet();

// The show's tune: kTuneOrders patterns of kRowsPerPattern rows, played once, then the end.
ItModule showTune();

// The loading tune: calm, slower, and looping back to its start without a seam.
ItModule loadingTune();

// The music box a scene plays over the show tune's breakdown: two patterns, then back to the start.
ItModule musicBoxTune();

} // namespace ostrel::gen::music
