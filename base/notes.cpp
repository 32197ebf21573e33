/*
 * Gives the listener that takes nothing, the listener that keeps only the first refusal, and
 * diagnose. diagnose writes one printf-style message to both the debug log and a listener. It asks
 * the listener's wants and the log's listening first, so the arguments are formatted only if one
 * of them will take the text.
 */
#include "base/notes.h"

#include "base/debug_log.h"

#include <cstdarg>
#include <cstdio>

namespace ostrel {

namespace {

class NoListener final : public NoteListener {
  public:
    void note(Note, std::string_view) override {}
    bool wants(NoteSeverity, NoteCode, std::string_view) const override { return false; }
};

// The debug log's levels for the notes' severities: the levels the engine's lines have always had.
int logLevel(NoteSeverity severity) {
    // Depends on the enum order Info < Warning < Error < Refusal. Every severity but Info maps to
    // the log's error level.
    return severity >= NoteSeverity::Warning ? DebugLog::kError : DebugLog::kInfo;
}

} // namespace

NoteListener& noNotes() {
    static NoListener none;
    return none;
}

void FirstRefusal::note(Note note, std::string_view) {
    // Later refusals and every lower severity are dropped.
    if (found_ || note.severity != NoteSeverity::Refusal)
        return;
    found_ = true;
    first_ = std::move(note);
}

bool FirstRefusal::wants(NoteSeverity severity, NoteCode, std::string_view) const {
    // Mirrors note's filter, so a reader stops wording notes once a refusal has been kept.
    return !found_ && severity == NoteSeverity::Refusal;
}

void diagnose(NoteListener& notes, NoteSeverity severity, NoteCode code, std::string_view file,
              const char* format, ...) {
    DebugLog& log = DebugLog::instance();
    const bool noted = notes.wants(severity, code);
    if (!noted && !log.listening())
        return;
    // The log's own limit on a line's text.
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text longer than 1023 characters is cut off, and both the log and the listener get the cut
    // text.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log.Write(logLevel(severity), "%s", text);
    if (noted)
        notes.note({std::string(file), 0, text, severity, code});
}

} // namespace ostrel
