// The show's tune in A minor, 125 BPM, four bars per pattern. Each order is one section of the
// show, so the arrangement changes exactly where the scenes cut:
//   0     intro: pads and a soft arpeggio
//   1     hats and a bass whose filter opens, a snare build-up
//   2-3   theme A over Am F C G with full drums
//   4-6   theme B over F G Em Am, driving sixteenths, a tom fill to close
//   7-8   breakdown: pads and a slow lead, soft half-time percussion, a build-up
//   9-10  theme A again with a counter-melody
//   11-12 theme B again, its arpeggio and hats busier, a counter-melody over the answer
//   13-15 bridge over D minor and B flat: half-time drums, then sixteenths, then a build-up
//   16-18 climax: theme A an octave up doubled below, then its answer, then theme B with a fill,
//         crashes on every bar
//   19    coda: theme A's chords with pads, a slow lead and a soft kick
//   20    outro: a cadence to a held A minor chord that fades before the end
#include "demo/recipes/music/harmony.h"
#include "demo/recipes/music/tunes.h"
#include "demo/recipes/show_timing.h"
#include "gen/music/compose.h"

#include <string>

namespace ostrel::gen::music {

namespace {

enum Channel : int {
    kKickChannel,
    kSnareChannel,
    kHatChannel,
    kBassChannel,
    kLeadChannel,
    kEchoChannel,
    kCounterChannel,
    kArpChannel,
    kPadChannel, // three channels
    kCrashChannel = kPadChannel + 3,
    kChannelCount,
};

// Lead echo: a dotted eighth later, quieter, on the other side.
constexpr int kEchoRows = 3;
constexpr double kEchoGain = 0.45;

const std::array<Chord, 4> kThemeA = {chordOf("A2", "A3 C4 E4"), chordOf("F2", "A3 C4 F4"),
                                      chordOf("C3", "G3 C4 E4"), chordOf("G2", "G3 B3 D4")};
const std::array<Chord, 4> kThemeB = {chordOf("F2", "A3 C4 F4"), chordOf("G2", "B3 D4 G4"),
                                      chordOf("E2", "B3 E4 G4"), chordOf("A2", "C4 E4 A4")};
const std::array<Chord, 4> kBridgeFirst = {chordOf("D2", "A3 D4 F4"), chordOf("Bb1", "Bb3 D4 F4"),
                                           chordOf("F2", "A3 C4 F4"), chordOf("C2", "G3 C4 E4")};
// Ends on E major, like the breakdown, so the climax lands on A minor.
const std::array<Chord, 4> kBridgeSecond = {chordOf("D2", "A3 D4 F4"), chordOf("Bb1", "Bb3 D4 F4"),
                                            chordOf("G2", "B3 D4 G4"), chordOf("E2", "B3 E4 G#4")};
const std::array<Chord, 4> kOutro = {chordOf("F2", "A3 C4 F4"), chordOf("G2", "B3 D4 G4"),
                                     chordOf("A2", "A3 C4 E4"), chordOf("A2", "A3 C4 E4")};

// Melodies in eighth notes (two rows a step), a bar per group of eight.
constexpr std::string_view kThemeAFirst = "E5 . . E5 A5 . G5 .  F5 . E5 . C5 . . .  "
                                          "E5 . . E5 G5 . A5 .  B5 . A5 . G5 . D5 .";
constexpr std::string_view kThemeAAnswer = "E5 . . E5 A5 . C6 .  C6 . A5 . F5 . A5 .  "
                                           "G5 . . E5 G5 . C6 .  D6 . C6 . B5 . G5 .";
constexpr std::string_view kThemeAHigh = "E5 . A5 . C6 . E6 .  F6 . E6 . C6 . A5 .  "
                                         "G5 . C6 . E6 . G6 .  D6 . B5 . G5 . D6 C6";
constexpr std::string_view kThemeBFirst = "A5 . . C6 . . A5 .  B5 . . D6 . . B5 .  "
                                          "G5 . . B5 . . E6 .  C6 . B5 . A5 . E5 .";
constexpr std::string_view kThemeBAnswer = "A5 . . C6 . . F6 .  D6 . . B5 . . G5 .  "
                                           "B5 . . E6 . . D6 .  C6 . . . A5 . . .";
constexpr std::string_view kThemeBLast = "A5 . C6 . F6 . E6 .  D6 . B5 . G5 . B5 .  "
                                         "E6 . . D6 . . B5 .  C6 . . . - . . .";
constexpr std::string_view kBreakMelodyFirst = "C6 . . . . . A5 .  B5 . . . G5 . E5 .  "
                                               "F5 . . . A5 . D6 .  C6 . . . . . . .";
constexpr std::string_view kBreakMelodySecond = "A5 . . . C6 . . .  B5 . . . D6 . . .  "
                                                "E6 . . . C6 . A5 .  G#5 . . . B5 . . .";
// The counter-melody moves in long notes against the theme's eighths.
constexpr std::string_view kCounterFirst = "A4 . . . . . C5 .  C5 . . . . . A4 .  "
                                           "G4 . . . . . E4 .  D4 . . . G4 . B4 .";
constexpr std::string_view kCounterAnswer = "C5 . . . B4 . A4 .  A4 . . . . . C5 .  "
                                            "E5 . . . D5 . C5 .  B4 . . . . . D5 .";
constexpr std::string_view kThemeBCounter = "F4 . . . . . A4 .  G4 . . . . . B4 .  "
                                            "E4 . . . G4 . B4 .  A4 . . . . . . .";
// The bridge's melody moves in quarter notes over D minor, B flat, F and C, then turns towards E.
constexpr std::string_view kBridgeMelodyFirst = "D5 . . . F5 . A5 .  Bb5 . . . A5 . F5 .  "
                                                "A5 . . . C6 . . .  G5 . . . E5 . . .";
constexpr std::string_view kBridgeMelodySecond = "F5 . . . A5 . D6 .  D6 . . . C6 . Bb5 .  "
                                                 "B5 . . . D6 . . .  E6 . . . G#5 . B5 .";
constexpr std::string_view kCodaMelody = "E5 . . . . . . .  F5 . . . E5 . C5 .  "
                                         "E5 . . . D5 . . .  B4 . . . . . . .";
constexpr std::string_view kOutroMelody = "C6 . . . A5 . . .  B5 . . . G5 . . .  A5";

// Drum steps, one character per row of a bar.
constexpr std::string_view kFourOnFloor = "X...X...X...X...";
constexpr std::string_view kBackbeat = "....X.......X...";

std::string repeatBars(std::string_view bar, int bars) {
    std::string steps;
    for (int i = 0; i < bars; ++i)
        steps += bar;
    return steps;
}

ItPattern blank() {
    return ItPattern(kRowsPerPattern, kChannelCount);
}

void kick(ItPattern& p, std::string_view bar, int bars = 4, int firstBar = 0) {
    placeHits(p, kKickChannel, repeatBars(bar, bars), firstBar * kRowsPerBar, 1,
              {{'X', kKick, 64}, {'x', kKick, 40}, {'T', kKick, 56, 67}, {'t', kKick, 52, 62}});
}

void snare(ItPattern& p, std::string_view bar, int bars = 4, int firstBar = 0) {
    placeHits(p, kSnareChannel, repeatBars(bar, bars), firstBar * kRowsPerBar, 1,
              {{'X', kSnare, 54}, {'x', kSnare, 36}, {'o', kSnare, 18}});
}

void hats(ItPattern& p, std::string_view bar, int bars = 4, int firstBar = 0) {
    placeHits(p, kHatChannel, repeatBars(bar, bars), firstBar * kRowsPerBar, 1,
              {{'x', kClosedHat, 56}, {'o', kClosedHat, 34}, {'O', kOpenHat, 44}});
}

void crash(ItPattern& p, int row, int volume) {
    placeHits(p, kCrashChannel, "C", row, 1, {{'C', kCrash, volume}});
}

void lead(ItPattern& p, std::string_view melody, int volume, int transpose = 0) {
    placePhrase(p, kLeadChannel, kLead, melody, 0, 2, volume, transpose);
    placeEcho(p, kLeadChannel, kEchoChannel, kEchoRows, kEchoGain);
}

// A snare roll over the last bar, growing from a whisper, with the kick on the beats.
void buildUp(ItPattern& p) {
    snare(p, "XXXXXXXXXXXXXXXX", 1, 3);
    rampVolume(p, kSnareChannel, 48, 64, 10, 60);
    kick(p, kFourOnFloor, 1, 3);
    rampVolume(p, kKickChannel, 48, 64, 36, 60);
}

ItPattern intro() {
    ItPattern p = blank();
    placePads(p, kPadChannel, kPad, kThemeA, 44);
    placeArpeggio(p, kArpChannel, kPluck, kThemeA, "01234321", 2, 40, 12);
    rampVolume(p, kArpChannel, 0, 64, 14, 40);
    return p;
}

ItPattern introBuild() {
    ItPattern p = blank();
    placePads(p, kPadChannel, kPad, kThemeA, 42);
    placeArpeggio(p, kArpChannel, kPluck, kThemeA, "01234321", 2, 38, 12);
    hats(p, "..x...x...x...x.", 3);
    hats(p, "o.x.o.x.o.x.o.xx", 1, 3);
    placeBass(p, kBassChannel, kBass, kThemeA, "R...R...R...R.O.", 40);
    // The bass's filter opens across the pattern (Zxx sets the cutoff, 7F is fully open).
    for (int row = 0; row < kRowsPerPattern; row += 2)
        setEffect(p, row, kBassChannel, 'Z', 0x10 + (0x7F - 0x10) * row / (kRowsPerPattern - 2));
    buildUp(p);
    return p;
}

// The theme's second pattern closes its phrase with a longer fill than the first.
void themeADrums(ItPattern& p, bool answer) {
    kick(p, kFourOnFloor);
    snare(p, kBackbeat, 3);
    snare(p, answer ? "....X...X.x.XXXX" : "....X.......X.xx", 1, 3);
    hats(p, "x.o.x.o.x.o.x.O.");
}

ItPattern themeA(std::string_view melody, std::string_view counter) {
    ItPattern p = blank();
    themeADrums(p, melody == kThemeAAnswer);
    crash(p, 0, 48);
    placeBass(p, kBassChannel, kBass, kThemeA, "R.O.R.O.R.O.R.Or", 36);
    setEffect(p, 0, kBassChannel, 'Z', 0x7F);
    placePads(p, kPadChannel, kPad, kThemeA, 32);
    placeArpeggio(p, kArpChannel, kPluck, kThemeA, "0132", 1, 20, 12);
    lead(p, melody, 56);
    if (!counter.empty())
        placePhrase(p, kCounterChannel, kLead, counter, 0, 2, 30);
    return p;
}

// The second time round the hats run in sixteenths, the arpeggio climbs the other way and the
// answer gets a counter-melody.
ItPattern themeB(std::string_view melody, bool fill, bool again = false) {
    ItPattern p = blank();
    kick(p, kFourOnFloor, fill ? 3 : 4);
    snare(p, "....X.......X..o", fill ? 3 : 4);
    hats(p, again ? "xoxoxoOoxoxoxoOx" : "o.O.o.O.o.O.o.Oo");
    placeBass(p, kBassChannel, kBass, kThemeB, again ? "RrOrRrFrRrOrRFOr" : "RrOrRrOrRrOrRrOr", 38);
    placePads(p, kPadChannel, kPad, kThemeB, 30);
    placeArpeggio(p, kArpChannel, kPluck, kThemeB, again ? "524130" : "031425", 1, 22, 12);
    lead(p, melody, 56);
    if (again && melody == kThemeBAnswer)
        placePhrase(p, kCounterChannel, kLead, kThemeBCounter, 0, 2, 28);
    if (fill) {
        kick(p, "X...X...T.t.T.tt", 1, 3);
        snare(p, "....X...XX.XXXXX", 1, 3);
        rampVolume(p, kSnareChannel, 56, 64, 30, 60);
    } else {
        crash(p, 0, 44);
    }
    return p;
}

ItPattern breakdown(const std::array<Chord, 4>& chords, std::string_view melody, bool build) {
    ItPattern p = blank();
    kick(p, "x...............", build ? 3 : 4);
    snare(p, "........o.......", build ? 3 : 4);
    hats(p, "..o...o...o...o.");
    placeBass(p, kBassChannel, kBass, chords, "R.......f.......", 28);
    placePads(p, kPadChannel, kPad, chords, 38);
    placeArpeggio(p, kArpChannel, kPluck, chords, "01234321", 2, 26, 12);
    lead(p, melody, 46);
    if (build)
        buildUp(p);
    else
        crash(p, 0, 30);
    return p;
}

// The bridge: half time under a quarter-note melody, then the arpeggio in sixteenths, then the
// build-up with the bass's filter closing and opening again.
ItPattern bridge(const std::array<Chord, 4>& chords, std::string_view melody, int stage) {
    ItPattern p = blank();
    kick(p, stage == 0 ? "X.........X....." : "X.....x...X.....", stage == 2 ? 3 : 4);
    snare(p, "........X.......", stage == 2 ? 3 : 4);
    hats(p, stage == 0 ? "....o.......o..." : "..x...x...x...xo");
    placeBass(p, kBassChannel, kBass, chords, stage == 0 ? "R.......R...F..." : "R..R..O.R..R..Or", 34);
    placePads(p, kPadChannel, kPad, chords, 40);
    placeArpeggio(p, kArpChannel, kPluck, chords, stage == 0 ? "0.1.2.1." : "0123452312", 1,
                  stage == 0 ? 30 : 24, 12);
    lead(p, melody, 50);
    if (stage == 0)
        crash(p, 0, 36);
    if (stage == 2) {
        for (int row = 0; row < kRowsPerPattern; row += 2)
            setEffect(p, row, kBassChannel, 'Z', 0x20 + (0x7F - 0x20) * row / (kRowsPerPattern - 2));
        buildUp(p);
    }
    return p;
}

// The climax: a theme an octave up, doubled an octave below it, crashes on every bar; the last one
// closes with a tom fill into the coda.
ItPattern climax(const std::array<Chord, 4>& chords, std::string_view melody, int transpose, bool fill) {
    ItPattern p = blank();
    kick(p, "X...X...X...X.X.", 3);
    snare(p, "....X.......X.o.", 3);
    if (fill) {
        kick(p, "X...X...T.t.T.tt", 1, 3);
        snare(p, "....X...XXXXXXXX", 1, 3);
        rampVolume(p, kSnareChannel, 56, 64, 34, 64);
    } else {
        kick(p, "X...X...X...X.X.", 1, 3);
        snare(p, "....X.......X.xx", 1, 3);
    }
    hats(p, "xoOoxoOoxoOoxoOo");
    for (int bar = 0; bar < 4; ++bar)
        crash(p, bar * kRowsPerBar, bar == 0 ? 56 : 40);
    placeBass(p, kBassChannel, kBass, chords, "RrOrRrOrRrOrRFOr", 40);
    placePads(p, kPadChannel, kPad, chords, 38);
    placeArpeggio(p, kArpChannel, kPluck, chords, "03142534", 1, 30, 12);
    lead(p, melody, 54, transpose);
    placePhrase(p, kCounterChannel, kLead, melody, 0, 2, 30, transpose - 12);
    return p;
}

// After the climax: the counter-melody's doubling stops, the drums drop to a soft kick and the
// lead slows down over theme A's chords.
ItPattern coda() {
    ItPattern p = blank();
    p.at(0, kCounterChannel).note = kNoteCut;
    crash(p, 0, 44);
    kick(p, "X.......x.......");
    hats(p, "....o.......o...");
    placeBass(p, kBassChannel, kBass, kThemeA, "R.......O.......", 32);
    placePads(p, kPadChannel, kPad, kThemeA, 46);
    placeArpeggio(p, kArpChannel, kPluck, kThemeA, "01234321", 2, 28, 12);
    lead(p, kCodaMelody, 48);
    return p;
}

ItPattern outro() {
    ItPattern p = blank();
    p.at(0, kCounterChannel).note = kNoteCut; // the climax's doubling would otherwise hold on
    kick(p, kFourOnFloor, 2);
    snare(p, kBackbeat, 1);
    snare(p, "....X.......XXXX", 1, 1);
    hats(p, "x.o.x.o.x.o.x.o.", 2);
    placeBass(p, kBassChannel, kBass, kOutro, "R.O.R.O.R.O.R.O.", 36);
    placePads(p, kPadChannel, kPad, kOutro, 50);
    placeArpeggio(p, kArpChannel, kPluck, kOutro, "01234321", 2, 30, 12);
    // The last chord: everything strikes A minor on row 32 and the tonal voices then fade out,
    // silent just before the song's final row.
    constexpr int kFinalRow = 32;
    constexpr int kFadingChannels[] = {kBassChannel, kLeadChannel,    kEchoChannel,
                                       kPadChannel,  kPadChannel + 1, kPadChannel + 2};
    for (int row = kFinalRow; row < kRowsPerPattern; ++row) {
        p.at(row, kBassChannel) = {};
        p.at(row, kArpChannel) = {};
    }
    placePhrase(p, kBassChannel, kBass, "A2", kFinalRow, 1, 40);
    placePhrase(p, kArpChannel, kPluck, "A4 C5 E5 A5", kFinalRow, 1, 40);
    lead(p, kOutroMelody, 52);
    kick(p, "X", 1, 2);
    crash(p, kFinalRow, 50);
    for (int row = kFinalRow + 1; row < kRowsPerPattern; ++row)
        for (const int channel : kFadingChannels)
            setEffect(p, row, channel, 'D', 0xF2);
    return p;
}

} // namespace

ItModule showTune() {
    ItModule module;
    module.name = "ostrel";
    module.speed = kTuneSpeed;
    module.tempo = kTuneTempo;
    module.mixVolume = 48;
    module.channelPan.assign(kChannelCount, 32);
    module.channelPan[kSnareChannel] = 28;
    module.channelPan[kHatChannel] = 44;
    module.channelPan[kLeadChannel] = 26;
    module.channelPan[kEchoChannel] = 46;
    module.channelPan[kCounterChannel] = 40;
    module.channelPan[kArpChannel] = 18;
    module.channelPan[kPadChannel] = 12;
    module.channelPan[kPadChannel + 2] = 52;
    module.channelPan[kCrashChannel] = 38;
    module.samples = instrumentSet();
    module.patterns = {intro(),
                       introBuild(),
                       themeA(kThemeAFirst, {}),
                       themeA(kThemeAAnswer, {}),
                       themeB(kThemeBFirst, false),
                       themeB(kThemeBAnswer, false),
                       themeB(kThemeBLast, true),
                       breakdown(kBreakFirst, kBreakMelodyFirst, false),
                       breakdown(kBreakSecond, kBreakMelodySecond, true),
                       themeA(kThemeAFirst, kCounterFirst),
                       themeA(kThemeAAnswer, kCounterAnswer),
                       themeB(kThemeBFirst, false, true),
                       themeB(kThemeBAnswer, true, true),
                       bridge(kBridgeFirst, kBridgeMelodyFirst, 0),
                       bridge(kBridgeFirst, kBridgeMelodyFirst, 1),
                       bridge(kBridgeSecond, kBridgeMelodySecond, 2),
                       climax(kThemeA, kThemeAHigh, 0, false),
                       climax(kThemeA, kThemeAAnswer, 12, false),
                       climax(kThemeB, kThemeBAnswer, 0, true),
                       coda(),
                       outro()};
    static_assert(kTuneOrders == 21, "the arrangement above has one pattern per section of the show");
    for (int order = 0; order < kTuneOrders; ++order)
        module.orders.push_back(order);
    return module;
}

} // namespace ostrel::gen::music
