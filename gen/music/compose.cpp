/*
 * Writes musical material into an ItPattern's cells. Note names are parsed to numbers, step
 * strings are laid out at a fixed row spacing, and chord lists repeat one per 16-row bar. Every
 * write goes through strike, which drops rows outside the pattern and clears sample and volume for
 * cuts. Later calls therefore overwrite earlier ones cell by cell.
 */
#include "gen/music/compose.h"

#include <algorithm>
#include <cmath>

namespace ostrel::gen::music {

namespace {

// Splits on spaces; each token is a step.
template <typename Visit> void forEachToken(std::string_view text, Visit visit) {
    // Runs of spaces are skipped without counting, so "A4  . C5" gives steps 0, 1 and 2. For the
    // last token find returns npos, and min turns that into the text's end.
    std::size_t at = 0;
    int index = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        visit(index++, text.substr(at, end - at));
        at = end;
    }
}

void strike(ItPattern& pattern, int row, int channel, int note, int sample, int volume) {
    // Out-of-range rows are dropped, so a phrase or echo running past the pattern is clipped.
    if (row < 0 || row >= pattern.rows)
        return;
    ItCell& cell = pattern.at(row, channel);
    cell.note = note;
    cell.sample = note == kNoteCut || note == kNoteOff ? 0 : sample;
    cell.volume = note == kNoteCut || note == kNoteOff ? kNoVolume : volume;
}

const Chord& chordAtRow(std::span<const Chord> bars, int row) {
    return bars[static_cast<std::size_t>(row / kRowsPerBar) % bars.size()];
}

} // namespace

int noteNamed(std::string_view name) {
    constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        return kNoNote;
    int note = kPitchClass[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        note += name[at] == '#' ? 1 : -1;
        ++at;
    }
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8')
        return kNoNote;
    // Octave n starts at (n + 1) * 12. "Bb3" is 11 - 1 + 48 = 58 and "C#5" is 0 + 1 + 72 = 73,
    // while "B#8" = 120 is rejected. The size check above already rejects trailing characters and
    // two-digit octaves.
    note += (name[at] - '0' + 1) * 12;
    return note >= 0 && note <= 119 ? note : kNoNote;
}

Chord chordOf(std::string_view root, std::string_view voicing) {
    Chord chord;
    chord.root = noteNamed(root);
    // Only the first three tokens count. Missing ones leave 0, and unreadable ones store kNoNote.
    forEachToken(voicing, [&](int index, std::string_view token) {
        if (index < 3)
            chord.voicing[static_cast<std::size_t>(index)] = noteNamed(token);
    });
    return chord;
}

void placePhrase(ItPattern& pattern, int channel, int sample, std::string_view phrase, int firstRow,
                 int rowsPerStep, int volume, int transpose) {
    forEachToken(phrase, [&](int index, std::string_view token) {
        const int row = firstRow + index * rowsPerStep;
        // Tokens that are neither "-" nor a note, such as ".", leave the row as it is. transpose
        // is added after parsing, so only checkModule catches a note pushed outside 0..119.
        if (token == "-")
            strike(pattern, row, channel, kNoteCut, 0, 0);
        else if (const int note = noteNamed(token); note != kNoNote)
            strike(pattern, row, channel, note + transpose, sample, volume);
    });
}

void placeHits(ItPattern& pattern, int channel, std::string_view steps, int firstRow, int rowsPerStep,
               std::initializer_list<Hit> hits) {
    // Every character is a step here, spaces included. If several hits share a symbol, each is
    // struck in turn and the last one stays.
    for (std::size_t i = 0; i < steps.size(); ++i)
        for (const Hit& hit : hits)
            if (hit.symbol == steps[i])
                strike(pattern, firstRow + static_cast<int>(i) * rowsPerStep, channel, hit.note, hit.sample,
                       hit.volume);
}

void placeBass(ItPattern& pattern, int channel, int sample, std::span<const Chord> bars,
               std::string_view rhythm, int volume) {
    if (rhythm.empty() || bars.empty())
        return;
    for (int row = 0; row < pattern.rows; ++row) {
        // A rhythm shorter than a bar repeats inside it: with "R..O", row 5 uses 5 % 4 = 1, a
        // hold. Soft notes take two thirds in integer arithmetic, so 48 becomes 32.
        const char step = rhythm[static_cast<std::size_t>(row % kRowsPerBar) % rhythm.size()];
        const int root = chordAtRow(bars, row).root;
        const bool soft = step >= 'a' && step <= 'z';
        const int loudness = soft ? volume * 2 / 3 : volume;
        switch (soft ? static_cast<char>(step - 'a' + 'A') : step) {
        case 'R':
            strike(pattern, row, channel, root, sample, loudness);
            break;
        case 'O':
            strike(pattern, row, channel, root + 12, sample, loudness);
            break;
        case 'F':
            strike(pattern, row, channel, root + 7, sample, loudness);
            break;
        case '-':
            strike(pattern, row, channel, kNoteCut, 0, 0);
            break;
        default:
            break;
        }
    }
}

void placePads(ItPattern& pattern, int firstChannel, int sample, std::span<const Chord> bars, int volume) {
    if (bars.empty())
        return;
    for (int row = 0; row < pattern.rows; row += kRowsPerBar) {
        const Chord& chord = chordAtRow(bars, row);
        for (std::size_t voice = 0; voice < 3; ++voice) {
            // A voice is struck only where its note differs from the previous bar's, so a held
            // tone keeps sounding. Row 0 always strikes.
            const bool changed =
                row == 0 || chordAtRow(bars, row - kRowsPerBar).voicing[voice] != chord.voicing[voice];
            if (changed)
                strike(pattern, row, firstChannel + static_cast<int>(voice), chord.voicing[voice], sample,
                       volume);
        }
    }
}

void placeArpeggio(ItPattern& pattern, int channel, int sample, std::span<const Chord> bars,
                   std::string_view steps, int rowsPerStep, int volume, int transpose) {
    if (steps.empty() || bars.empty() || rowsPerStep < 1)
        return;
    // step keeps counting across bar lines, so the step string runs on regardless of where bars
    // begin. For example, '4' is voice 1 an octave up.
    for (int row = 0, step = 0; row < pattern.rows; row += rowsPerStep, ++step) {
        const char symbol = steps[static_cast<std::size_t>(step) % steps.size()];
        if (symbol < '0' || symbol > '5')
            continue;
        const int index = (symbol - '0') % 3;
        const int octave = symbol >= '3' ? 12 : 0;
        strike(pattern, row, channel,
               chordAtRow(bars, row).voicing[static_cast<std::size_t>(index)] + octave + transpose, sample,
               volume);
    }
}

void placeEcho(ItPattern& pattern, int from, int to, int delay, double gain) {
    // Rows are walked bottom-up so that when from equals to, echoes written below are never read
    // again as sources. A note without a volume counts as 64, so gain 0.5 gives 32.
    for (int row = pattern.rows - 1 - delay; row >= 0; --row) {
        const ItCell& source = pattern.at(row, from);
        if (source.note == kNoNote)
            continue;
        const int volume = source.volume == kNoVolume ? 64 : source.volume;
        strike(pattern, row + delay, to, source.note, source.sample,
               static_cast<int>(std::lround(volume * gain)));
    }
}

void rampVolume(ItPattern& pattern, int channel, int fromRow, int toRow, int fromVolume, int toVolume) {
    // span is one less than the row count, so the last row reaches toVolume. For rows 0 to 16
    // falling from 64 to 0, row 15 gets 0 and row 8 gets 30. max keeps a one-row range from
    // dividing by zero.
    const int span = std::max(1, toRow - 1 - fromRow);
    for (int row = fromRow; row < toRow && row < pattern.rows; ++row) {
        ItCell& cell = pattern.at(row, channel);
        if (cell.volume != kNoVolume)
            cell.volume = fromVolume + (toVolume - fromVolume) * (row - fromRow) / span;
    }
}

void setEffect(ItPattern& pattern, int row, int channel, char letter, int param) {
    ItCell& cell = pattern.at(row, channel);
    cell.effect = effectOf(letter);
    cell.param = param;
}

} // namespace ostrel::gen::music
