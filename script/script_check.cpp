/*
 * Checks a command script line by line against what the player would do with it, and reports
 * errors, warnings and run-ending faults to a NoteListener. checkScript rewrites the text with CR
 * LF ends, reports lines that lacked them, feeds each numbered line to checkLine and ends with
 * finish. checkLine picks the line's CommandForm, whose kinds string drives readArguments and then
 * checkWords; the command's handler then updates state shared across lines: scene and music slots,
 * the open loading screen and the least value the clock can hold. scenesOfScript separately
 * collects the distinct scene names that LOAD lines give.
 */
#include "script/script_check.h"

#include "datafile/ascii_case.h"
#include "datafile/vfs.h"
#include "scene/lws_scanner.h"
#include "script/line_scanner.h"
#include "script/loading_screen.h"
#include "script/script_command.h"
#include "script/script_context.h"
#include "script/script_runner.h"
#include "sound/sound.h"
#include "textures/image_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace ostrel {

namespace {

// Each fade of the loading screen runs until the clock reaches this many units.
constexpr double kFadeEnd = 150.0;

// How each command reads its line after the keyword, as the handbook writes it: 'n' a whole number,
// 's' a name, in the order the command's scan takes them.
struct CommandForm {
    // Matched exactly against the line's first word, so case matters.
    std::string_view keyword;
    // Only printed in notes about missing or extra arguments.
    std::string_view usage;
    // One letter per argument position; its length is the argument count used by every check
    // below.
    std::string_view kinds;
};

// Forms with empty kinds read nothing after the keyword, so any word after them is reported as
// extra.
constexpr CommandForm kForms[] = {
    {"PLAY", "SLOT START FROM TO CAMERA", "nnnnn"},
    {"LOAD", "SCENE SLOT", "sn"},
    {"KILL", "SLOT", "n"},
    {"PRECACHE", "", ""},
    {"WAIT", "MILLISECONDS", "n"},
    {"LOADMUSIC", "SLOT FILE", "ns"},
    {"KILLMUSIC", "SLOT", "n"},
    {"PLAYMUSIC", "SLOT ROW ORDER LOOP", "nnnn"},
    {"STOPMUSIC", "SLOT", "n"},
    {"KILLSHIT", "", ""},
    {"RESETTIMER", "", ""},
    {"LOADINGSTART", "", ""},
    {"LOADINGEND", "", ""},
};

// Linear search; a known keyword without a form (the comment command) gives nullptr, which
// checkLine takes as a line to skip.
const CommandForm* formOf(std::string_view keyword) {
    for (const CommandForm& form : kForms)
        if (form.keyword == keyword)
            return &form;
    return nullptr;
}

// Collects every word after the keyword, including those past the form's count, which checkWords
// reports as extra.
std::vector<std::string> wordsAfterKeyword(std::string_view line) {
    std::vector<std::string> words;
    LineScanner scanner(line);
    // Discards the keyword itself.
    scanner.word();
    while (auto word = scanner.word())
        words.push_back(std::move(*word));
    return words;
}

// A number as the script's scan reads it, and nothing else in the word.
bool isWholeNumber(std::string_view word, std::string& rest) {
    // rest receives the unread tail of the word, or the whole word when no integer could be read;
    // true only when the scan took every character.
    LwsScanner scanner(word);
    std::int32_t value = 0;
    const bool read = scanner.integer(value);
    rest = std::string(read ? scanner.rest() : word);
    return read && rest.empty();
}

// "010" is 8 to the player, "08" its 0 followed by an 8.
bool hasOctalPrefix(std::string_view word) {
    // A sign is allowed before the zero, so "-07" counts as well.
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        word.remove_prefix(1);
    // Needs a digit after the 0, so a lone "0" or "0" followed by a letter does not count.
    return word.size() > 1 && word[0] == '0' && word[1] >= '0' && word[1] <= '9';
}

// The number a reader who does not know the octal rule sees in the word: its digits in decimal.
std::string decimalReading(std::string_view word) {
    std::string sign;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        // std::to_string never writes a plus sign, so a plus is dropped.
        sign = word[0] == '-' ? "-" : "";
        word.remove_prefix(1);
    }
    while (word.size() > 1 && word[0] == '0')
        word.remove_prefix(1);
    // Zero takes no sign, because std::to_string(0) is "0".
    return word == "0" ? std::string(word) : sign + std::string(word);
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// A line's arguments: the words as written, and what the command's own scan reads from them.
struct Arguments {
    // May hold more or fewer entries than the form has arguments.
    std::vector<std::string> words;
    // Indexed like kinds; an entry is set only at an 'n' position whose scan read a number.
    std::vector<std::optional<std::int32_t>> numbers;
    // Indexed like kinds; an entry is set only at an 's' position whose scan read a word.
    std::vector<std::optional<std::string>> names;
    // Some word is not what its argument needs, so the scan reads something else.
    bool misread = false;

    std::size_t given() const { return words.size(); }
};

// Makes two passes over the line: one keeps the words as written for messages, the other reads
// each position with number() or word() as its kind says, as the command's own scan would.
Arguments readArguments(std::string_view line, const CommandForm& form) {
    Arguments args;
    args.words = wordsAfterKeyword(line);
    args.numbers.resize(form.kinds.size());
    args.names.resize(form.kinds.size());
    LineScanner scanner(line);
    scanner.word();
    for (std::size_t i = 0; i < form.kinds.size(); ++i) {
        // A failed read leaves the position empty, and the next position goes on from wherever
        // this scan stopped.
        if (form.kinds[i] == 'n')
            args.numbers[i] = scanner.number();
        else
            args.names[i] = scanner.word();
    }
    return args;
}

struct SceneSlot {
    // Set by LOAD and cleared only by KILL; PLAY on an unfilled slot stops the script.
    bool filled = false;
    std::string scene;
    // Line of the LOAD, quoted when a second LOAD finds the slot full.
    std::size_t loadLine = 0;
    // Nonzero only when KILL emptied the slot, so PLAY can say which line did it.
    std::size_t killLine = 0;
    // Unknown when the LOAD itself stops the script; later lines are then judged as if it had loaded.
    std::optional<SceneFacts> facts;
    // Set by LOADINGEND for every slot filled at that moment; slots loaded afterwards stay false.
    bool texturesLoaded = false;
    // Keeps the missing-images error to one report per LOAD.
    bool imagesReported = false;
};

struct MusicSlot {
    // LOADMUSIC sets it even over a full slot; KILLMUSIC clears it.
    bool filled = false;
    std::string file;
    std::size_t loadLine = 0;
    std::size_t killLine = 0;
};

// The least the clock can show at the next PLAY: the clock only moves forward between the commands
// that set it (LOADINGSTART, LOADINGEND, RESETTIMER), and a PLAY leaves it past its window's end.
struct ClockFloor {
    // Clock value that the next PLAY's window must reach; 0 until something sets it.
    double units = 0.0;
    bool beyond = false; // the clock is past units, not merely at it
    // Line and name of the command that set the floor, quoted in PLAY's error.
    std::size_t line = 0;
    std::string what;
    // Left by the loading screen, which a script undoes with RESETTIMER.
    bool byLoadingScreen = false;
};

// Holds the simulated player state for one script; the owner calls lineEnds and unreadable as
// needed, checkLine once per line in order, and finish last, since each handler reads the state
// left by earlier lines.
class ScriptChecker {
  public:
    ScriptChecker(const VFS& vfs, std::string file, const SceneFactsOf& sceneFacts, NoteListener& sink,
                  ScriptJudging judging)
        : vfs_(vfs), file_(std::move(file)), sceneFacts_(sceneFacts), sink_(sink), judging_(judging) {}

    // Reports the first line whose end was not CR LF, or the whole file when none was.
    void lineEnds(const CrLfText& text, bool anyCrLf);
    void checkLine(std::size_t number, std::string_view line, std::size_t fullLength);
    void unreadable();
    void finish();

  private:
    // Each place that reports is a kind of note of its own (its code).
    void error(std::string message, const char* source = __builtin_FILE(), unsigned at = __builtin_LINE()) {
        sink_.note({file_, line_, std::move(message), NoteSeverity::Error, {source, at}});
    }
    void warn(std::string message, const char* source = __builtin_FILE(), unsigned at = __builtin_LINE()) {
        sink_.note({file_, line_, std::move(message), NoteSeverity::Warning, {source, at}});
    }
    // With this line the run ends sooner than written.
    void ending(std::string message, const char* source = __builtin_FILE(), unsigned at = __builtin_LINE()) {
        sink_.note(
            {file_, line_, std::move(message), NoteSeverity::Error, {source, at}, NoteCategory::Fault, true});
    }
    // A command the player returns false from: the first one ends the script.
    void stop(const std::string& why, const char* source = __builtin_FILE(), unsigned at = __builtin_LINE());

    void unknownCommand(std::string_view keyword);
    void checkWords(const CommandForm& form, Arguments& args);
    void fewerArguments(const CommandForm& form, const Arguments& args, std::string_view consequence);
    bool sceneSlotInRange(const std::optional<std::int32_t>& slot);
    bool musicSlotInRange(const std::optional<std::int32_t>& slot);
    void foundByBeginning(std::string_view asked, const VfsFile& file);
    bool playableModule(const VfsFile& file);

    void play(const Arguments& args);
    void load(const Arguments& args);
    void kill(const Arguments& args);
    void wait(const Arguments& args);
    void loadMusic(const Arguments& args);
    void killMusic(const Arguments& args);
    void playMusic(const Arguments& args);
    void loadingStart();
    void loadingPicture();
    void loadingEnd();

    const VFS& vfs_;
    std::string file_;
    const SceneFactsOf& sceneFacts_;
    NoteListener& sink_;
    ScriptJudging judging_;
    // Line attached to every note; 0 marks a note about the whole file.
    std::size_t line_ = 0;
    // Counts lines whose command has a form; finish reads it.
    std::size_t commands_ = 0;
    // Line of the first stop, 0 while none has occurred.
    std::size_t firstStop_ = 0;
    std::array<SceneSlot, kSceneSlots> scenes_{};
    std::array<MusicSlot, kMusicSlots> music_{};
    // Line of the LOADINGSTART whose screen is still open, 0 when none is.
    std::size_t loadingShownAt_ = 0;
    // The tune and the picture are looked up at the first LOADINGSTART only.
    bool loadingChecked_ = false;
    // Keeps the "loading screen has not ended" error to once per LOADINGSTART.
    bool loadingOpenReported_ = false;
    ClockFloor clock_;
    SoundSystem sound_;
    // Sound is set up lazily by playableModule, on the first module it has to judge.
    bool soundReady_ = false;
};

void ScriptChecker::lineEnds(const CrLfText& text, bool anyCrLf) {
    // firstOtherEnd is the first line that did not end in CR LF.
    line_ = text.firstOtherEnd;
    if (!anyCrLf) {
        line_ = 1;
        ending("no line ends in CR LF: the player reads the whole file as one line, so at most its first "
               "command runs (run 'ostrel-tool fix' on it; the lines below are checked as if it had)");
        return;
    }
    // Example: otherEnds of 3 adds "(nor do 2 other lines)".
    const std::size_t more = text.otherEnds - 1;
    ending("this line does not end in CR LF" +
           (more > 0 ? " (nor do " + counted(more, "other line", "other lines") + ")" : std::string()) +
           ": the player reads it and the next line as one (run 'ostrel-tool fix' on it)");
}

void ScriptChecker::stop(const std::string& why, const char* source, unsigned at) {
    // Only the first stop ends the run; each later one is still reported, worded as a stop that
    // would also happen.
    if (firstStop_ == 0) {
        firstStop_ = line_;
        ending(why + ": the player stops the script here", source, at);
    } else {
        ending(why + ": the player would stop the script here as well", source, at);
    }
}

void ScriptChecker::checkLine(std::size_t number, std::string_view line, std::size_t fullLength) {
    // Every note made while checking this line carries this number.
    line_ = number;
    // Uses the length passed in by the caller rather than line.size().
    if (fullLength > kMaxScriptLine)
        warn("the line is longer than " + std::to_string(kMaxScriptLine) +
             " characters: the player reads only the first " + std::to_string(kMaxScriptLine));
    LineScanner scanner(line);
    const auto keyword = scanner.word();
    // A blank line has no keyword and no effect.
    if (!keyword)
        return;
    const auto commands = scriptCommands();
    const bool known = std::any_of(commands.begin(), commands.end(),
                                   [&](const ScriptCommand& c) { return *keyword == c.keyword; });
    if (!known) {
        // A first word that merely begins with the comment mark is ignored as well: a comment too.
        if (keyword->front() != ';')
            unknownCommand(*keyword);
        return;
    }
    const CommandForm* form = formOf(*keyword);
    if (form == nullptr)
        return; // the comment
    // Counted only for commands with a form, so a script of comments alone is reported by finish.
    ++commands_;
    // Word checks run before the handler, so misread is already set when fewerArguments looks at
    // it.
    Arguments args = readArguments(line, *form);
    checkWords(*form, args);

    const std::string_view name = form->keyword;
    if (name == "PLAY")
        play(args);
    else if (name == "LOAD")
        load(args);
    else if (name == "KILL")
        kill(args);
    else if (name == "WAIT")
        wait(args);
    else if (name == "LOADMUSIC")
        loadMusic(args);
    else if (name == "KILLMUSIC")
        killMusic(args);
    else if (name == "PLAYMUSIC")
        playMusic(args);
    else if (name == "RESETTIMER")
        clock_ = {0.0, false, line_, "RESETTIMER"};
    else if (name == "LOADINGSTART")
        loadingStart();
    else if (name == "LOADINGEND")
        loadingEnd();
}

void ScriptChecker::unknownCommand(std::string_view keyword) {
    // Made once here so the short and the full note share one note code; calling error with
    // default arguments would give each call its own.
    const NoteCode kind{__builtin_FILE(), __builtin_LINE()};
    // The near command is searched for only where the finding is shown (see NoteListener::wants).
    if (!sink_.wants(NoteSeverity::Error, kind)) {
        error({}, kind.name.data(), kind.variant);
        return;
    }
    std::vector<std::string_view> keywords;
    for (const ScriptCommand& command : scriptCommands())
        if (std::string_view(command.keyword) != ";")
            keywords.push_back(command.keyword);
    const std::string_view nearest = nearestKeyword(keyword, keywords);
    std::string message = "unknown command " + quoted(keyword);
    // Example: "play" is nearest to PLAY and equal ignoring case, so the hint is about upper case
    // rather than a guess.
    if (!nearest.empty() && equalsIgnoreAsciiCase(nearest, keyword))
        message += " (commands are upper case: " + quoted(nearest) + ")";
    else if (!nearest.empty())
        message += " (did you mean " + quoted(nearest) + "?)";
    error(message + ": the player ignores this line", kind.name.data(), kind.variant);
}

void ScriptChecker::checkWords(const CommandForm& form, Arguments& args) {
    // Only positions that both have a word and are in the form are checked; names are not checked.
    const std::size_t checked = std::min(args.given(), form.kinds.size());
    for (std::size_t i = 0; i < checked; ++i) {
        if (form.kinds[i] != 'n')
            continue;
        const std::string& word = args.words[i];
        std::string rest;
        // Example: "010" reads as 8, and its decimal reading is "10", so it warns; "00" reads as
        // 0, same as its decimal reading, so it does not.
        if (isWholeNumber(word, rest)) {
            if (hasOctalPrefix(word) && args.numbers[i] &&
                std::to_string(*args.numbers[i]) != decimalReading(word))
                warn(quoted(word) + " begins with 0, so the player reads it in octal, as " +
                     std::to_string(*args.numbers[i]));
            continue;
        }
        // Tells fewerArguments not to add a count error for this line.
        args.misread = true;
        std::string message = quoted(word) + " is not a whole number";
        if (hasOctalPrefix(word))
            message += " (a leading 0 makes it octal)";
        message += args.numbers[i] ? ": the player reads " + std::to_string(*args.numbers[i]) + " here"
                                   : ": the player reads nothing here";
        // Tells what the following position receives; example: "08" reads 0, and the leftover "8"
        // becomes the next argument.
        if (i + 1 < form.kinds.size()) {
            const bool nextRead =
                form.kinds[i + 1] == 'n' ? args.numbers[i + 1].has_value() : args.names[i + 1].has_value();
            message +=
                nextRead ? ", and " + quoted(rest) + " as the next argument" : ", and no argument after it";
        }
        error(message);
        // Stops at the first bad word, since every later position is read out of place.
        return;
    }
    // Extra words are reported only when no word was misread and the first extra does not begin
    // with ';', which counts as a trailing comment.
    if (args.given() > form.kinds.size() && args.words[form.kinds.size()].front() != ';') {
        std::string extra;
        for (std::size_t i = form.kinds.size(); i < args.given(); ++i)
            extra += (extra.empty() ? "" : " ") + args.words[i];
        warn(std::string(form.keyword) +
             (form.kinds.empty() ? " takes no arguments" : " takes " + std::string(form.usage)) +
             ": the player does not read " + quoted(extra));
    }
}

void ScriptChecker::fewerArguments(const CommandForm& form, const Arguments& args,
                                   std::string_view consequence) {
    // Stays silent when checkWords already reported a misread word, or when enough words were
    // given.
    if (args.misread || args.given() >= form.kinds.size())
        return;
    // Example: "PLAY 0 10" gives "this line gives 2 of them".
    error(std::string(form.keyword) + " takes " + std::string(form.usage) + ", this line gives " +
          (args.given() == 0 ? std::string("none") : std::to_string(args.given())) +
          " of them: " + std::string(consequence));
}

bool ScriptChecker::sceneSlotInRange(const std::optional<std::int32_t>& slot) {
    // No note when no number was read; that case falls to the argument checks.
    if (!slot)
        return false;
    if (*slot >= 0 && static_cast<std::size_t>(*slot) < kSceneSlots)
        return true;
    error("scene slot " + std::to_string(*slot) + " is not one of 0 to " + std::to_string(kSceneSlots - 1) +
          ": the player does nothing with this line");
    return false;
}

bool ScriptChecker::musicSlotInRange(const std::optional<std::int32_t>& slot) {
    if (!slot)
        return false;
    if (*slot >= 0 && static_cast<std::size_t>(*slot) < kMusicSlots)
        return true;
    error("music slot " + std::to_string(*slot) + " is not one of 0 to " + std::to_string(kMusicSlots - 1) +
          ": the player does nothing with this line");
    return false;
}

void ScriptChecker::foundByBeginning(std::string_view asked, const VfsFile& file) {
    // Find can return a file whose name only begins with the asked text; a name differing only in
    // case passes without a warning.
    if (!equalsIgnoreAsciiCase(asked, file.name))
        warn(quoted(asked) + " is not a file name: the player takes " + quoted(file.name) +
             ", the first file whose name begins with it");
}

bool ScriptChecker::playableModule(const VfsFile& file) {
    // A file whose bytes could not be read is never playable.
    if (!file.loaded)
        return false;
    if (judging_ == ScriptJudging::StopsOnly)
        return true; // a module that does not play is silent, and the run goes on
    // Sound is brought up with no output device, only to test modules.
    if (!soundReady_)
        soundReady_ = sound_.init(SoundSystem::kNoSoundDevice, 44100);
    if (!soundReady_)
        return true; // no way to judge it here
    // The module is loaded and freed again at once; a nonzero handle is the only test of
    // playability.
    const std::uint32_t music = sound_.musicLoad(file.bytes());
    sound_.musicFree(music);
    return music != 0;
}

void ScriptChecker::play(const Arguments& args) {
    // Looked up once; PLAY is in kForms, so the pointer is never null.
    static const CommandForm& form = *formOf("PLAY");
    fewerArguments(form, args,
                   args.numbers[0] ? "the missing numbers count as 0" : "the player does nothing with it");
    if (!sceneSlotInRange(args.numbers[0]))
        return;
    SceneSlot& slot = scenes_[static_cast<std::size_t>(*args.numbers[0])];
    // Missing times count as 0, matching the consequence given above.
    const std::int32_t times[] = {args.numbers[1].value_or(0), args.numbers[2].value_or(0),
                                  args.numbers[3].value_or(0)};
    // Times are unsigned to the player: only one written with a minus sign is not what it says.
    for (std::size_t i = 0; i < std::size(times); ++i)
        if (times[i] < 0 && i + 1 < args.given() && args.words[i + 1].front() == '-')
            error("the time " + std::to_string(times[i]) + " is negative: the player reads it as " +
                  std::to_string(static_cast<std::uint32_t>(times[i])));
    const auto start = static_cast<std::uint32_t>(times[0]);
    const auto from = static_cast<std::uint32_t>(times[1]);
    const auto to = static_cast<std::uint32_t>(times[2]);
    const std::int32_t camera = args.numbers[4].value_or(0);
    // A LOAD that stopped the script still leaves the slot filled, so only a missing LOAD or a
    // KILL reaches this.
    if (!slot.filled) {
        stop("scene slot " + std::to_string(*args.numbers[0]) + " is empty" +
             (slot.killLine > 0 ? " (KILL on line " + std::to_string(slot.killLine) + " emptied it)"
                                : " (no earlier LOAD filled it)"));
        return;
    }
    if (to < from)
        error("TO (" + std::to_string(to) + ") comes before FROM (" + std::to_string(from) +
              "): the window on the clock is empty or never ends");
    // Unsigned arithmetic; example: START 1000, FROM 200, TO 700 end the window at 1500.
    const std::uint32_t end = start + to - from;
    // Example: after a PLAY ending at 1500 the clock is past 1500, so a window ending at 1500
    // fails; after LOADINGSTART it is at 150, so a window ending at 150 still draws.
    if (static_cast<double>(end) < clock_.units ||
        (clock_.beyond && static_cast<double>(end) == clock_.units)) {
        const std::string floor = std::to_string(static_cast<long long>(clock_.units));
        error("the window ends at clock " + std::to_string(end) + ", but after " + clock_.what + " on line " +
              std::to_string(clock_.line) + " the clock is " +
              (clock_.beyond ? "past " + floor : "at " + floor + " or more") + ": nothing is drawn" +
              (clock_.byLoadingScreen ? " (RESETTIMER sets it to 0)" : ""));
        return;
    }
    // Reported only once for each LOADINGSTART.
    if (loadingShownAt_ > 0 && !loadingOpenReported_) {
        loadingOpenReported_ = true;
        error("the loading screen of line " + std::to_string(loadingShownAt_) +
              " has not ended (no LOADINGEND): its tune plays on under the show");
    }
    // Scene facts are empty when the LOAD stopped the script, so camera and image checks are
    // skipped.
    if (slot.facts) {
        if (slot.facts->cameras == 0)
            stop(slot.scene + " has no camera");
        else if (camera < 1 || static_cast<std::size_t>(camera) > slot.facts->cameras)
            stop("camera " + std::to_string(camera) + ": " + slot.scene + " has " +
                 (slot.facts->cameras == 1 ? std::string("only camera 1")
                                           : "cameras 1 to " + std::to_string(slot.facts->cameras)));
        // Skipped while a loading screen is open, whose LOADINGEND may still come.
        if (slot.facts->hasImages && !slot.texturesLoaded && !slot.imagesReported && loadingShownAt_ == 0) {
            slot.imagesReported = true;
            error("no LOADINGEND came after the LOAD of " + slot.scene + " on line " +
                  std::to_string(slot.loadLine) + ", which alone loads its images: it draws without them");
        }
    }
    // After this PLAY the clock is past its window's end.
    clock_ = {static_cast<double>(end), true, line_, "the PLAY"};
}

void ScriptChecker::load(const Arguments& args) {
    static const CommandForm& form = *formOf("LOAD");
    fewerArguments(form, args, "the player does nothing with it");
    // Nothing to check without a slot in range and a scene name.
    if (!sceneSlotInRange(args.numbers[1]) || !args.names[0])
        return;
    SceneSlot& slot = scenes_[static_cast<std::size_t>(*args.numbers[1])];
    const std::string& name = *args.names[0];
    if (slot.filled) {
        stop("scene slot " + std::to_string(*args.numbers[1]) + " still holds " + slot.scene +
             " (LOAD on line " + std::to_string(slot.loadLine) + "; KILL empties a slot)");
        return;
    }
    // Reset and marked filled before the datafile lookup, so every stop below leaves the slot
    // occupied, as its comment on facts describes.
    slot = SceneSlot{};
    slot.filled = true;
    slot.loadLine = line_;
    slot.scene = name;
    const VfsFile* file = vfs_.Find(name);
    if (file == nullptr) {
        stop("the scene " + quoted(name) + " is not in the datafile");
        return;
    }
    foundByBeginning(name, *file);
    // The slot keeps the name of the file actually found, which may be longer than the name asked
    // for.
    slot.scene = file->name;
    // Facts are asked for by the name written in the script, not by the found file's name.
    const SceneFacts facts = sceneFacts_(name);
    if (!facts.loads) {
        stop(file->name + " does not load" +
             (facts.whyNot.empty() ? " (its lines above say why)" : ": " + facts.whyNot));
        return;
    }
    slot.facts = facts;
}

void ScriptChecker::kill(const Arguments& args) {
    static const CommandForm& form = *formOf("KILL");
    fewerArguments(form, args, "the player does nothing with it");
    if (!sceneSlotInRange(args.numbers[0]))
        return;
    SceneSlot& slot = scenes_[static_cast<std::size_t>(*args.numbers[0])];
    if (!slot.filled) {
        warn("scene slot " + std::to_string(*args.numbers[0]) + " is already empty");
        return;
    }
    // A fresh slot, keeping only the KILL line for later messages.
    slot = SceneSlot{};
    slot.killLine = line_;
}

void ScriptChecker::wait(const Arguments& args) {
    static const CommandForm& form = *formOf("WAIT");
    fewerArguments(form, args, "the player does not wait");
    // A missing number is left to fewerArguments; only zero or negative values warn.
    if (args.numbers[0] && *args.numbers[0] <= 0)
        warn("WAIT " + std::to_string(*args.numbers[0]) + " waits no time");
}

void ScriptChecker::loadMusic(const Arguments& args) {
    static const CommandForm& form = *formOf("LOADMUSIC");
    // No file name was read: if there were enough words or one was misread, the name was lost to
    // the SLOT scan; otherwise too few words were given.
    if (!args.names[1]) {
        if (args.misread || args.given() >= form.kinds.size())
            stop("LOADMUSIC reads SLOT before FILE, and so no file name from this line");
        else
            stop("LOADMUSIC takes SLOT FILE, this line gives " +
                 (args.given() == 0 ? std::string("none") : std::to_string(args.given())) + " of them");
        return;
    }
    const std::string& name = *args.names[1];
    // The file is looked up before the slot is checked, so a missing file stops the script even
    // when the slot is out of range.
    const VfsFile* file = vfs_.Find(name);
    if (file == nullptr) {
        stop("the music " + quoted(name) + " is not in the datafile");
        return;
    }
    foundByBeginning(name, *file);
    if (!musicSlotInRange(args.numbers[0]))
        return;
    MusicSlot& slot = music_[static_cast<std::size_t>(*args.numbers[0])];
    // An unplayable module still fills the slot; only the silence is reported.
    if (!playableModule(*file))
        error(file->name + " is not a module the player can play: music slot " +
              std::to_string(*args.numbers[0]) + " stays silent");
    // Replacing a filled slot is only a warning; the new file takes the slot.
    if (slot.filled)
        warn("music slot " + std::to_string(*args.numbers[0]) + " already holds " + slot.file + " (line " +
             std::to_string(slot.loadLine) + "), which can no longer be played");
    slot = MusicSlot{true, file->name, line_, 0};
}

void ScriptChecker::killMusic(const Arguments& args) {
    static const CommandForm& form = *formOf("KILLMUSIC");
    fewerArguments(form, args, "the player does nothing with it");
    if (!musicSlotInRange(args.numbers[0]))
        return;
    MusicSlot& slot = music_[static_cast<std::size_t>(*args.numbers[0])];
    if (!slot.filled) {
        warn("music slot " + std::to_string(*args.numbers[0]) + " is already empty");
        return;
    }
    slot = MusicSlot{};
    slot.killLine = line_;
}

void ScriptChecker::playMusic(const Arguments& args) {
    static const CommandForm& form = *formOf("PLAYMUSIC");
    fewerArguments(form, args,
                   args.numbers[0] ? "the missing numbers count as 0" : "the player does nothing with it");
    if (!musicSlotInRange(args.numbers[0]))
        return;
    const MusicSlot& slot = music_[static_cast<std::size_t>(*args.numbers[0])];
    if (!slot.filled) {
        error("music slot " + std::to_string(*args.numbers[0]) + " is empty" +
              (slot.killLine > 0 ? " (KILLMUSIC on line " + std::to_string(slot.killLine) + " emptied it)"
                                 : " (no earlier LOADMUSIC filled it)") +
              ": no music plays");
        return;
    }
    const char* names[] = {"row", "order"};
    // Arguments 1 and 2 are ROW and ORDER, named by names[i - 1]; example: 70000 warns.
    for (std::size_t i = 1; i <= 2; ++i) {
        const std::int32_t value = args.numbers[i].value_or(0);
        if (value < 0 || value > 0xFFFF)
            warn(std::string("the ") + names[i - 1] + " " + std::to_string(value) +
                 " is not one of 0 to 65535: only its low 16 bits count");
    }
    const std::int32_t loop = args.numbers[3].value_or(0);
    // Example: LOOP 256 has low byte 0, so it plays once; LOOP 0 is not warned about.
    if (loop != 0 && (loop & 0xFF) == 0)
        warn("LOOP " + std::to_string(loop) + " plays once: only its low 8 bits count");
}

void ScriptChecker::loadingStart() {
    // The tune and the picture are checked at the first LOADINGSTART only, since every later one
    // shows the same files.
    if (!loadingChecked_) {
        loadingChecked_ = true;
        const VfsFile* tune = vfs_.Find(std::string(kLoadingTune));
        if (tune == nullptr) {
            stop("LOADINGSTART plays the loading tune " + std::string(kLoadingTune) +
                 ", which is not in the datafile");
        } else if (!playableModule(*tune)) {
            error(tune->name + " is not a module the player can play: the loading screen is silent");
        }
        // A picture that does not show leaves the screen black, and the run goes on.
        if (judging_ == ScriptJudging::Everything)
            loadingPicture();
    }
    loadingShownAt_ = line_;
    // A new screen can be reported once more as left open.
    loadingOpenReported_ = false;
    // The fade puts the clock at kFadeEnd, not past it; RESETTIMER undoes this.
    clock_ = {kFadeEnd, false, line_, "LOADINGSTART", true};
}

void ScriptChecker::loadingPicture() {
    const VfsFile* picture = vfs_.Find(std::string(kLoadingPicture));
    // Decode target only; the picture is decoded to see whether it can be shown.
    Bitmap24 bitmap;
    if (picture == nullptr)
        error("LOADINGSTART shows the loading picture " + std::string(kLoadingPicture) +
              ", which is not in the datafile: the loading screen stays black");
    else if (!picture->loaded || !decodeImage(picture->bytes(), bitmap))
        error(picture->name + " is not a picture the player can show (BMP, JPEG, PCX or PNG): the loading "
                              "screen stays black");
}

void ScriptChecker::loadingEnd() {
    // Still loads textures below, so it is a warning, not an error.
    if (loadingShownAt_ == 0)
        warn("LOADINGEND without a LOADINGSTART before it: it loads the textures, but no picture fades out");
    loadingShownAt_ = 0;
    // Only slots filled now get their textures; a LOAD after this line does not.
    for (SceneSlot& slot : scenes_)
        if (slot.filled)
            slot.texturesLoaded = true;
    // The fade-out leaves the clock at kFadeEnd as well.
    clock_ = {kFadeEnd, false, line_, "LOADINGEND", true};
}

void ScriptChecker::unreadable() {
    // A file-wide note, so no line number.
    line_ = 0;
    error("cannot be read from the datafile: the player plays nothing");
}

void ScriptChecker::finish() {
    // Any command with a form is enough; comments and unknown words are not.
    if (commands_ > 0)
        return;
    line_ = 0;
    ending("holds no command: the player shows nothing");
}

} // namespace

// Lists each scene name given after a LOAD keyword, once each, in first-seen order; slots and
// whether the scene exists are not checked.
std::vector<std::string> scenesOfScript(const VfsFile& script) {
    std::vector<std::string> scenes;
    // An unreadable script names no scenes.
    if (!script.loaded)
        return scenes;
    const auto bytes = script.bytes();
    // Lines are split with the same CR LF rewrite checkScript uses, so both see the same lines.
    const CrLfText text =
        withCrLfEnds(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    forEachScriptLine({reinterpret_cast<const std::uint8_t*>(text.text.data()), text.text.size()},
                      [&](std::string_view line) {
                          LineScanner scanner(line);
                          // Only a first word equal to LOAD exactly counts; other lines are
                          // skipped.
                          if (scanner.word() != "LOAD")
                              return true;
                          if (auto name = scanner.word())
                              if (std::find(scenes.begin(), scenes.end(), *name) == scenes.end())
                                  scenes.push_back(*name);
                          return true;
                      });
    return scenes;
}

void checkScript(const VFS& vfs, const VfsFile& script, const SceneFactsOf& sceneFacts, NoteListener& sink,
                 ScriptJudging judging) {
    // The checker lives for this one script.
    ScriptChecker checker(vfs, script.name, sceneFacts, sink, judging);
    if (!script.loaded) {
        checker.unreadable();
        return;
    }
    const auto bytes = script.bytes();
    const std::string_view original(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Lines are checked in this rewritten text, where they end in CR LF.
    const CrLfText text = withCrLfEnds(original);
    // A last line that ends in CR or LF alone joins no line after it: the player's scanner reads
    // the stray character as a blank.
    const bool lastLineOnly = text.otherEnds == 1 && text.firstOtherEnd == text.lines && !text.openLastLine;
    // With that one harmless stray end, no line-end note is made.
    if (text.otherEnds > 0 && !lastLineOnly)
        checker.lineEnds(text, original.find("\r\n") != std::string_view::npos);
    // Numbered as the runner numbers them; with every line ending in CR LF, as an editor does.
    forEachNumberedScriptLine({reinterpret_cast<const std::uint8_t*>(text.text.data()), text.text.size()},
                              [&](int number, std::string_view line) {
                                  const auto offset =
                                      static_cast<std::size_t>(line.data() - text.text.data());
                                  // The length runs to the line's CR LF in the rewritten text
                                  // instead of being taken from line.
                                  const std::size_t end = text.text.find("\r\n", offset);
                                  checker.checkLine(static_cast<std::size_t>(number), line, end - offset);
                                  return true;
                              });
    // Called after every line, so commands_ holds the final count.
    checker.finish();
}

} // namespace ostrel
