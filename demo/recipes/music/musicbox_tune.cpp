// The music box: two patterns of bells over the show tune's breakdown chords, at the show tune's
// speed and tempo. The breakdown's scene starts it on its first frame, on the breakdown's first
// row, and fades it in under the show tune, so it must follow the breakdown bar by bar.
#include "demo/recipes/music/harmony.h"
#include "demo/recipes/music/tunes.h"
#include "demo/recipes/show_timing.h"
#include "gen/music/compose.h"
#include "gen/music/synth.h"

namespace ostrel::gen::music {

namespace {

enum Channel : int { kTineChannel, kMelodyChannel, kEchoChannel, kChannelCount };
constexpr int kBell = 1;

constexpr std::string_view kMelodyFirst = "A6 . . . C7 . . .  B6 . . . G6 . . .  "
                                          "A6 . . . F6 . . .  E6 . . . . . . .";
constexpr std::string_view kMelodySecond = "C7 . . . A6 . . .  D7 . . . B6 . . .  "
                                           "E7 . . . C7 . . .  B6 . . . G#6 . . .";

ItPattern tines(const std::array<Chord, 4>& chords, std::string_view melody) {
    ItPattern p(kRowsPerPattern, kChannelCount);
    placeArpeggio(p, kTineChannel, kBell, chords, "02140241", 2, 40, 24);
    placePhrase(p, kMelodyChannel, kBell, melody, 0, 2, 58);
    placeEcho(p, kMelodyChannel, kEchoChannel, 3, 0.4);
    return p;
}

} // namespace

ItModule musicBoxTune() {
    ItModule module;
    module.name = "ostrel music box";
    module.speed = kTuneSpeed;
    module.tempo = kTuneTempo;
    module.mixVolume = 48;
    module.channelPan = {22, 40, 50};
    module.samples = {makeBell()};
    module.patterns = {tines(kBreakFirst, kMelodyFirst), tines(kBreakSecond, kMelodySecond)};
    module.orders = {0, 1};
    return module;
}

} // namespace ostrel::gen::music
