// Notes: what a reader of outside data says about the file it reads, as it reads it (a keyword it
// passes over, a field it misreads, the reason it refuses the file), handed to whoever listens. The
// reader is the one judge of its format: check, the preview's reload and --verbose listen to it
// instead of reading the file a second time. The player listens to nothing, and a reader asks
// wants() before it spends anything on a note's words, so the notes cost it nothing there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

enum class NoteSeverity : std::uint8_t {
    Info,    // progress and the like: no fault of the file
    Warning, // the file serves as written; the line is worth a look all the same
    Error,   // the file is read, but not as its author wrote it
    Refusal, // the reader refuses the file (or the part it names): it is not used
};

// What a note is about, beside how bad it is: settings the engine has no use for, features whose
// picture differs from the authoring tool's own, and faults of the file itself are told apart by
// whoever sums notes up.
enum class NoteCategory : std::uint8_t { Fault, UnusedSetting, PictureDiffers };

// One kind of note: every note made at one place with one meaning shares its code, so a listener
// can fold repeats and sort them. name: a string that lives as long as the program (a literal);
// variant: a number telling apart kinds of one name.
struct NoteCode {
    std::string_view name;
    unsigned variant = 0;

    // Variants first: most kinds differ there, and a hostile file asks millions of times.
    bool operator<(const NoteCode& other) const {
        if (variant != other.variant)
            return variant < other.variant;
        return name < other.name;
    }
    bool operator==(const NoteCode& other) const = default;
};

struct Note {
    std::string file;
    std::size_t line = 0; // from 1; 0 names the file as a whole
    std::string text;
    NoteSeverity severity = NoteSeverity::Error;
    NoteCode code;
    NoteCategory category = NoteCategory::Fault;
    // With the file as written a script's run ends here, or sooner than its lines say.
    bool endsScript = false;
};

class NoteListener {
  public:
    virtual ~NoteListener() = default;
    // once: when not empty, a later note of the same code and once is a repeat of this one.
    virtual void note(Note note, std::string_view once = {}) = 0;
    // Whether a note of this code would be taken: one that would not may be given without its
    // text, or not at all, which spares the reader the work of its words.
    virtual bool wants(NoteSeverity /*severity*/, NoteCode /*code*/, std::string_view /*once*/ = {}) const {
        return true;
    }
};

// The listener of nobody: wants nothing, keeps nothing.
NoteListener& noNotes();

// Keeps the first refusal, and nothing else: what the preview's reload tells when it keeps the last
// good version of a file.
class FirstRefusal final : public NoteListener {
  public:
    void note(Note note, std::string_view once = {}) override;
    bool wants(NoteSeverity severity, NoteCode code, std::string_view once = {}) const override;

    bool any() const { return found_; }
    const Note& first() const { return first_; }

  private:
    bool found_ = false;
    Note first_;
};

// One diagnostic of the engine: the debug log's line (its text as the engine has always worded it)
// and the same text as a note to the listener, formatted once and only when the log or the listener
// takes it.
void diagnose(NoteListener& notes, NoteSeverity severity, NoteCode code, std::string_view file,
              const char* format, ...) __attribute__((format(printf, 5, 6)));

} // namespace ostrel
