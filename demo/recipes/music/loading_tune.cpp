// The loading tune: A minor at 100 BPM, four patterns (38.4 s) that loop. It starts with pads and
// an arpeggio, adds a bass, then a soft lead and light percussion, and ends on E major so that the
// loop back to the A minor start sounds like a resolution, not a seam.
#include "demo/recipes/music/tunes.h"
#include "gen/music/compose.h"

namespace ostrel::gen::music {

namespace {

constexpr int kSpeed = 6;
constexpr int kTempo = 100;
constexpr int kRows = 64;

enum Channel : int {
    kHatChannel,
    kKickChannel,
    kBassChannel,
    kLeadChannel,
    kEchoChannel,
    kArpChannel,
    kPadChannel, // three channels
    kChannelCount = kPadChannel + 3,
};

const std::array<Chord, 4> kHome = {chordOf("A2", "A3 C4 E4"), chordOf("E2", "G3 B3 E4"),
                                    chordOf("F2", "A3 C4 F4"), chordOf("C3", "G3 C4 E4")};
const std::array<Chord, 4> kAway = {chordOf("D2", "A3 D4 F4"), chordOf("A2", "A3 C4 E4"),
                                    chordOf("F2", "A3 C4 F4"), chordOf("E2", "G#3 B3 E4")};

constexpr std::string_view kMelodyHome = "E5 . . . . . D5 .  B4 . . . . . . .  "
                                         "C5 . . . A4 . . .  G4 . . . . . . .";
constexpr std::string_view kMelodyAway = "F5 . . . . . E5 .  E5 . . . C5 . . .  "
                                         "A4 . . . C5 . . .  B4 . . . . . G#4 .";

ItPattern section(const std::array<Chord, 4>& chords, bool bass, std::string_view melody) {
    ItPattern p(kRows, kChannelCount);
    placePads(p, kPadChannel, kPad, chords, 40);
    placeArpeggio(p, kArpChannel, kPluck, chords, "01234321", 2, 26, 12);
    if (bass)
        placeBass(p, kBassChannel, kBass, chords, "R.......r.......", 26);
    if (!melody.empty()) {
        placePhrase(p, kLeadChannel, kLead, melody, 0, 2, 36);
        placeEcho(p, kLeadChannel, kEchoChannel, 3, 0.5);
        placeHits(p, kHatChannel, "..o...o...o...o...o...o...o...o...o...o...o...o...o...o...o...o.", 0, 1,
                  {{'o', kClosedHat, 32}});
        placeHits(p, kKickChannel, "x.......x.......x.......x.......x.......x.......x.......x.......", 0, 1,
                  {{'x', kKick, 30}});
    }
    return p;
}

} // namespace

ItModule loadingTune() {
    ItModule module;
    module.name = "ostrel loading";
    module.speed = kSpeed;
    module.tempo = kTempo;
    module.mixVolume = 48;
    module.channelPan.assign(kChannelCount, 32);
    module.channelPan[kHatChannel] = 44;
    module.channelPan[kLeadChannel] = 26;
    module.channelPan[kEchoChannel] = 46;
    module.channelPan[kArpChannel] = 18;
    module.channelPan[kPadChannel] = 12;
    module.channelPan[kPadChannel + 2] = 52;
    module.samples = instrumentSet();
    ItPattern opening = section(kHome, false, {});
    // On the way round the loop the last pattern's bass and lead ring into the opening; let them
    // fade a moment, then stop, as the opening has neither.
    for (int channel : {kBassChannel, kLeadChannel, kEchoChannel})
        opening.at(6, channel).note = kNoteCut;
    module.patterns = {opening, section(kAway, true, {}), section(kHome, true, kMelodyHome),
                       section(kAway, true, kMelodyAway)};
    module.orders = {0, 1, 2, 3};
    return module;
}

} // namespace ostrel::gen::music
