/*
 * Gathers the nine synthesized samples a tune loads as its module's samples, kick first, pluck
 * last.
 */
#include "demo/recipes/music/tunes.h"
#include "gen/music/synth.h"

namespace ostrel::gen::music {

std::vector<ItSample> instrumentSet() {
    return {makeKick(), makeSnare(), makeClosedHat(), makeOpenHat(), makeCrash(),
            makeBass(), makePad(),   makeLead(),      makePluck()};
}

} // namespace ostrel::gen::music
