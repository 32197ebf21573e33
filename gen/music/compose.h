// Helpers that write phrases, drum steps, bass lines, pads and arpeggios into a pattern, so the
// tunes read as note tables rather than cell-by-cell assignments. A bar is 16 rows (a row is a
// sixteenth note).
#pragma once

#include "gen/music/it_writer.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ostrel::gen::music {

constexpr int kRowsPerBar = 16;

// "A4", "C#5", "Bb3" (C4 = 60 = middle C); kNoNote when `name` is not a note.
int noteNamed(std::string_view name);

// A bar's harmony: the bass root and a three-note voicing for the pads and arpeggios.
struct Chord {
    int root = 0;
    std::array<int, 3> voicing{};
};

// Chord("A2", "A3 C4 E4").
Chord chordOf(std::string_view root, std::string_view voicing);

// One token per step of `rowsPerStep` rows from `firstRow`: a note name, "." to hold, "-" to cut.
void placePhrase(ItPattern& pattern, int channel, int sample, std::string_view phrase, int firstRow,
                 int rowsPerStep, int volume, int transpose = 0);

struct Hit {
    char symbol;
    int sample;
    int volume;
    int note = 60;
};

// One character per step; '.' (or any symbol not in `hits`) leaves the row empty.
void placeHits(ItPattern& pattern, int channel, std::string_view steps, int firstRow, int rowsPerStep,
               std::initializer_list<Hit> hits);

// A bass line over one chord per bar; `rhythm` holds one character per row of a bar: 'R' root,
// 'O' octave, 'F' fifth, lower case for a softer note, '-' cut, '.' hold.
void placeBass(ItPattern& pattern, int channel, int sample, std::span<const Chord> bars,
               std::string_view rhythm, int volume);

// The voicings held on three channels from `firstChannel`, a note struck only when it changes.
void placePads(ItPattern& pattern, int firstChannel, int sample, std::span<const Chord> bars, int volume);

// Chord tones per step: '0'..'2' index the voicing, '3'..'5' the same an octave up, '.' holds.
void placeArpeggio(ItPattern& pattern, int channel, int sample, std::span<const Chord> bars,
                   std::string_view steps, int rowsPerStep, int volume, int transpose = 0);

// The notes of channel `from` again on channel `to`, `delay` rows later at `gain` of their volume.
void placeEcho(ItPattern& pattern, int from, int to, int delay, double gain);

// Volumes of the notes in rows [fromRow, toRow) of a channel, rising or falling in a straight line.
void rampVolume(ItPattern& pattern, int channel, int fromRow, int toRow, int fromVolume, int toVolume);

void setEffect(ItPattern& pattern, int row, int channel, char letter, int param);

} // namespace ostrel::gen::music
