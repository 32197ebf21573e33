/*
 * Prints notes as they arrive and folds repeats by code. note counts every non-Info note, then
 * asks wants whether the code's quota or once key still allows printing. The first shown note of a
 * code records its file and line, and refused notes only raise that code's notShown. finish prints
 * one summary line per folded code, ordered by first line, and clears the per-code state. The
 * error and note totals are kept across finish.
 */
#include "base/note_printer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ostrel {

namespace {

// moreLines(1) gives "and one more line like it"; moreLines(3) gives "and 3 more lines like it".
std::string moreLines(std::size_t count) {
    return "and " + (count == 1 ? std::string("one more line") : std::to_string(count) + " more lines") +
           " like it";
}

} // namespace

// A line of 0 names the whole file, so only the file name is printed then. Only Warning gets the
// "warning: " prefix; errors and refusals print the text alone.
void printNote(const Note& note) {
    std::string where = note.file;
    if (note.line > 0)
        where += ":" + std::to_string(note.line);
    std::printf("%s: %s%s\n", where.c_str(), note.severity == NoteSeverity::Warning ? "warning: " : "",
                note.text.c_str());
}

bool NotePrinter::wants(NoteSeverity severity, NoteCode code, std::string_view once) const {
    // Info is never wanted, and a code not seen yet always is.
    if (severity == NoteSeverity::Info)
        return false;
    const auto found = codes_.find(code);
    if (found == codes_.end())
        return true;
    const Seen& seen = found->second;
    // A once key already shown is refused even while the code is under its quota.
    if (!once.empty() && seen.onces.contains(once))
        return false;
    // Plain and once notes share one shown count per code, and the key decides the limit. After 5
    // plain notes, a sixth plain one is refused, but a note with a new once key still prints until
    // shown reaches 50.
    return seen.shown < (once.empty() ? kShownOfACode : kShownOnces);
}

void NotePrinter::note(Note note, std::string_view once) {
    if (note.severity == NoteSeverity::Info)
        return;
    // Counted before the fold check, so any() and anyError() also see notes that were not printed;
    // Refusal counts as an error.
    ++notes_;
    errors_ += note.severity == NoteSeverity::Warning ? 0 : 1;
    if (!wants(note.severity, note.code, once)) {
        ++codes_[note.code].notShown;
        return;
    }
    Seen& seen = codes_[note.code];
    // True only for the first printed note of a code, so the summary line points at that note's
    // file and line.
    if (seen.shown == 0) {
        seen.file = note.file;
        seen.firstLine = note.line;
    }
    ++seen.shown;
    if (!once.empty())
        seen.onces.emplace(once);
    printNote(note);
}

void NotePrinter::finish() {
    std::vector<const Seen*> folded;
    for (const auto& [code, seen] : codes_)
        if (seen.notShown > 0)
            folded.push_back(&seen);
    // stable_sort keeps the map's code order among codes whose first lines tie.
    std::stable_sort(folded.begin(), folded.end(),
                     [](const Seen* a, const Seen* b) { return a->firstLine < b->firstLine; });
    for (const Seen* seen : folded)
        printNote({seen->file, seen->firstLine, moreLines(seen->notShown), NoteSeverity::Error, {}});
    codes_.clear();
}

} // namespace ostrel
