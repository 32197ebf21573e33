// The listener of check: prints each note as it comes, folding repeats, so that a hostile file of a
// million faulty lines prints a few lines and keeps nothing of the rest but their count.
#pragma once

#include "base/notes.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ostrel {

// Prints "FILE:LINE: text" (or "FILE:LINE: warning: text") on standard output, but of each code only
// the first kShownOfACode (kShownOnces for notes given once, such as one per unknown keyword), and a
// repeat of a note given once not at all; those are counted, and finish says how many in one line
// for the code, at the line of its first note: "FILE:LINE: and N more lines like it". Info notes
// are not printed.
class NotePrinter final : public NoteListener {
  public:
    static constexpr std::size_t kShownOfACode = 5;
    static constexpr std::size_t kShownOnces = 50;

    void note(Note note, std::string_view once = {}) override;
    bool wants(NoteSeverity severity, NoteCode code, std::string_view once = {}) const override;
    // The counts of what was not shown, in the order of the codes' first lines; then starts anew.
    void finish();
    bool anyError() const { return errors_ > 0; }
    bool any() const { return notes_ > 0; }

  private:
    struct Seen {
        std::string file;
        std::size_t firstLine = 0;
        std::size_t shown = 0;
        std::size_t notShown = 0;
        std::set<std::string, std::less<>> onces; // of the notes shown
    };
    std::map<NoteCode, Seen> codes_;
    std::size_t errors_ = 0;
    std::size_t notes_ = 0;
};

// "FILE:LINE: text" (or "FILE:LINE: warning: text") on standard output.
void printNote(const Note& note);

} // namespace ostrel
