/*
 * Checks a scene's bytes line by line against what the scene reader takes from them, and sends
 * each finding to a NoteListener. lintScene hands the loaded bytes to SceneLinter::run. run checks
 * the LWSC header and the line ends, rebuilds the text with CR LF ends, and passes each line after
 * the two header lines to line and then to keyword. keyword checks the line's fields against
 * kForms and calls the handler for its keyword. The handlers share the linter's state: the current
 * line, the open block and motion, items and links, the key allowance and pending oscillator
 * lines. finish runs after the last line to close what is still open and to check the links.
 */
#include "tools/scene_lint.h"

#include "datafile/vfs_file.h"
#include "lightwave/lws_reader.h"
#include "scene/lws_scanner.h"
#include "tools/lws_fields.h"
#include "tools/scene_linter.h"

#include <algorithm>
#include <cstdint>

namespace ostrel::tool {

namespace lint {

namespace {

constexpr std::size_t kHeaderLines = 2; // "LWSC" and the version, each ending in CR LF
// The frame rate the player's timing assumes. It is also the rate taken when a FramesPerSecond
// field does not parse, so such a line gives no rate finding.
constexpr int kEngineRate = 30;

// The fields the reader's scan takes from a line, as lws_fields.h describes them.
struct LineForm {
    std::string_view keyword;
    // One letter per field, in order, matched to the words of usage; 'i', 'f' and 'x' are the
    // kinds that wholeOf, realOf and hexOf test with fieldFits.
    std::string_view kinds;
    std::string_view usage;
    // The consequence named in the finding when fields are missing; most forms keep this default.
    std::string_view whenMissing = "the reader ignores the line";
};

// formOf searches this table in order for the line's first word, compared exactly, case included.
// A keyword without an entry, such as AddLight, gets no field check.
constexpr LineForm kForms[] = {
    {"PreviewFirstFrame", "i", "FRAME"},
    {"PreviewLastFrame", "i", "FRAME"},
    {"FramesPerSecond", "i", "RATE"},
    {"LightName", "s", "NAME"},
    {"LightColor", "fff", "R G B"},
    {"LightIntensity", "f", "VALUE"},
    {"LightType", "i", "TYPE"},
    {"LightRange", "f", "RANGE"},
    {"LightFalloffType", "i", "TYPE"},
    {"CameraName", "s", "NAME"},
    {"AmbientColor", "fff", "R G B"},
    {"AmbientIntensity", "f", "VALUE"},
    {"ParentItem", "x", "ITEM"},
    {"PivotPosition", "fff", "X Y Z"},
    {"TargetObject", "i", "NUMBER"},
    {"TargetItem", "x", "ITEM"},
    {"MorphTarget", "i", "NUMBER"},
    {"ShadowOptions", "i", "OPTIONS"},
    {"Channel", "i", "NUMBER", "the reader keeps the channel of the Channel line before"},
    {"Key", "ffi|fffff", "VALUE TIME SPANTYPE TENSION CONTINUITY BIAS IN OUT", "the missing fields stay 0"},
    {"Plugin", "sis", "CLASS INDEX SERVER"},
    {"mdflag", "iii|iii", "A B START D E F", "the start frame is not read"},
    {"filename", "s", "PATH"},
};

// Keywords the reader reads, and those it passes over knowingly: neither is an unknown keyword.
constexpr std::string_view kKnown[] = {
    "PreviewFirstFrame", "PreviewLastFrame", "FramesPerSecond", "LoadObjectLayer", "AddNullObject",
    "AddLight", "LightName", "LightColor", "LightIntensity", "LightType", "LightRange", "LightFalloffType",
    "AddCamera", "CameraName", "AmbientColor", "AmbientIntensity", "ParentItem", "PivotPosition",
    "TargetObject", "TargetItem", "MorphTarget", "UnseenByCamera", "ShadowOptions", "Channel", "{", "Key",
    "MorphAmount", "\"LW_Oscillator\"", "Plugin", "mdflag", "filename",
    // Passed over: motion headers and block ends carry nothing the reader needs.
    "ObjectMotion", "LightMotion", "CameraMotion", "NumChannels", "Behaviors", "}", "EndPlugin",
    // Passed over: bones (AddBone itself is reported), and options of no meaning here.
    "AddBone", "BoneName", "ShowBone", "BoneActive", "BoneMotion", "BoneFalloffType", "BoneRestPosition",
    "BoneRestDirection", "BoneRestLength", "BoneStrength", "ScaleBoneStrength", "AffectCaustics",
    "ShadowType", "SchematicPosition", "ShowLight"};

// A linear search that returns the first entry with exactly this keyword, or nullptr, in which
// case keyword skips the field check.
const LineForm* formOf(std::string_view keyword) {
    for (const LineForm& form : kForms)
        if (form.keyword == keyword)
            return &form;
    return nullptr;
}

// An exact, case-sensitive match against kKnown. Keywords that fail it go to unknownKeyword, which
// also looks in kKnown for the nearest entry.
bool isKnown(std::string_view keyword) {
    for (std::string_view known : kKnown)
        if (known == keyword)
            return true;
    return false;
}

} // namespace

// Gives the word used in findings; the empty string is reached only for a value outside the three
// cases.
std::string sortName(Sort sort) {
    switch (sort) {
    case Sort::Object:
        return "object";
    case Sort::Camera:
        return "camera";
    case Sort::Light:
        return "light";
    }
    return {};
}

// There is no escaping: quoted("Key") gives 'Key'.
std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// fieldFits vets the word first, so the scanner parses only what the field check accepts. The
// value is scanned as 32 bits, so its range is that of int32 although the result is int64. A word
// that does not fit gives nullopt, which callers turn into defaults with value_or.
std::optional<std::int64_t> wholeOf(std::string_view word) {
    if (!fieldFits('i', word))
        return std::nullopt;
    LwsScanner scanner(word);
    std::int32_t value = 0;
    scanner.integer(value);
    return value;
}

// Follows the same pattern as wholeOf for hexadecimal item identifiers, scanned as unsigned 32
// bits; parentItem splits the result into kind and number.
std::optional<std::uint32_t> hexOf(std::string_view word) {
    if (!fieldFits('x', word))
        return std::nullopt;
    LwsScanner scanner(word);
    std::uint32_t value = 0;
    scanner.hex(value);
    return value;
}

// Follows the same pattern for reals. It serves for key times and to tell a line that begins with
// a number, such as a key count, from a keyword line.
std::optional<float> realOf(std::string_view word) {
    if (!fieldFits('f', word))
        return std::nullopt;
    LwsScanner scanner(word);
    float value = 0.0f;
    scanner.real(value);
    return value;
}

// Findings passed with always set are shown in every check; the rest appear only with strict.
// Every finding goes out as an Error, and source and at travel with it as its note code.
void SceneLinter::report(std::size_t line, std::string message, bool always, const char* source,
                         unsigned at) {
    if (always || strict_)
        sink_.note({file_, line, std::move(message), NoteSeverity::Error, {source, at}});
}

// Works only with strict. once goes to the sink with the note, and callers pass one text per kind
// of finding, such as 'AddBone', 'item id' or the unknown keyword itself.
void SceneLinter::reportOnce(std::string_view once, std::size_t line, std::string message, const char* source,
                             unsigned at) {
    if (strict_)
        sink_.note({file_, line, std::move(message), NoteSeverity::Error, {source, at}}, once);
}

// Moves the collected sub-scenes out, so it comes after run.
SceneLint SceneLinter::take() {
    return std::move(result_);
}

// A file that does not start with LWSC stops here; every other file is checked, however its header
// or line ends are formed.
void SceneLinter::run(std::string_view original) {
    if (!header(original))
        return;
    const CrLfText text = withCrLfEnds(original);
    // Other line ends are reported once, through lineEnds. Only when every line ends in CR LF does
    // an open last line get its own finding, and then only if it holds words.
    if (text.otherEnds > 0)
        lineEnds(original, text);
    else if (const std::size_t lastEnd = original.rfind("\r\n");
             text.openLastLine && lastEnd != std::string_view::npos &&
             !lineWords(original.substr(lastEnd + 2)).empty())
        report(text.lines, "the last line does not end in CR LF: the reader does not read it");

    // The allowance that keyCountLine spends key counts from, derived from the file's size; it
    // bounds how many keys the text could hold.
    keyBudget_ = lwsKeyAllowance(original.size());
    // A last line without its CR LF is reported above and never read; lines that end otherwise are
    // checked as fix would leave them, which ends the last one too.
    const bool lastLineRead = text.otherEnds > 0 || !text.openLastLine;
    std::size_t pos = 0;
    std::size_t number = 1;
    // Skips the LWSC and version lines, so number starts at 3 for the first line read.
    for (; number <= kHeaderLines && pos < text.text.size(); ++number)
        pos = text.text.find("\r\n", pos) + 2;
    for (; pos < text.text.size(); ++number) {
        const std::size_t end = text.text.find("\r\n", pos);
        // With an open last line, the CR LF that ends the rebuilt text closes that line, so the
        // loop stops before it, as the reader does.
        if (!lastLineRead && end + 2 == text.text.size())
            break;
        std::string_view content = std::string_view(text.text).substr(pos, end - pos);
        const std::size_t fullLength = content.size();
        // The line is cut to what the reader reads of a long line, then at the first NUL. With no
        // NUL, find gives npos and min keeps the whole line. fullLength keeps the uncut size for
        // the long-line finding.
        content = content.substr(0, std::min(content.size(), LwsScanner::kMaxLine));
        content = content.substr(0, std::min(content.size(), content.find('\0')));
        // An oscillator's eight lines are read ahead by the reader, empty ones too.
        if (!content.empty() || oscillatorNumbers_ > 0)
            line(number, content, fullLength);
        pos = end + 2;
    }
    finish();
}

// The reader skips exactly 9 bytes: 'LWSC', CR LF, one version character, CR LF. So the version
// sits at index 6 and the CR LFs at 4 and 7. Only a missing LWSC is shown without strict and stops
// the pass; a misformed header is reported and the lines are still checked.
bool SceneLinter::header(std::string_view original) {
    if (!original.starts_with("LWSC")) {
        report(1, "does not begin with LWSC: it is not a scene file, and it does not load", true);
        return false;
    }
    const bool wellFormed =
        original.size() >= 9 && original.substr(4, 2) == "\r\n" && original.substr(7, 2) == "\r\n";
    if (!wellFormed) {
        // A file without CR LF is reported for its line ends.
        if (original.find("\r\n") != std::string_view::npos)
            report(1,
                   "the header must be LWSC, CR LF, one version character, CR LF: the reader skips exactly "
                   "the first 9 bytes, so it reads the lines after them from the wrong place");
        return true;
    }
    if (original[6] != '3')
        report(2, std::string("version ") + original[6] + ": the reader reads every scene as version 3");
    return true;
}

// Called only when some line ends otherwise. When sceneWithoutCrLf gives a message, that one
// finding replaces the line count. Otherwise the first such line is named along with the number of
// the others: three LF-only lines give one finding with 'nor do 2 other lines'.
void SceneLinter::lineEnds(std::string_view original, const CrLfText& text) {
    if (const std::string empty = sceneWithoutCrLf(original); !empty.empty()) {
        report(1, empty + " (run 'ostrel-tool fix' on it; the lines below are checked as if it had)");
        return;
    }
    const std::size_t more = text.otherEnds - 1;
    report(text.firstOtherEnd,
           "this line does not end in CR LF" +
               (more > 0 ? " (nor do " + counted(more, "other line", "other lines") + ")" : std::string()) +
               ": the reader reads it and the next line as one (run 'ostrel-tool fix' on it)");
}

// Order matters: pending oscillator lines are taken first, even empty ones, then the key count
// line after '{ Envelope', then the keyword. line_ is set first because every handler reports on
// it.
void SceneLinter::line(std::size_t number, std::string_view text, std::size_t fullLength) {
    line_ = number;
    if (fullLength > LwsScanner::kMaxLine)
        report(line_, "the line is longer than " + std::to_string(LwsScanner::kMaxLine) +
                          " characters: the reader reads only the first " +
                          std::to_string(LwsScanner::kMaxLine));
    // A line that does not begin with a number ends the oscillator with a finding, and is then
    // read as an ordinary line.
    if (oscillatorNumbers_ > 0 && oscillatorLine(text))
        return;
    if (text.empty())
        return;
    const std::vector<std::string> words = lineWords(text);
    // The reader takes the line after '{ Envelope' as the key count even when it is blank.
    if (expectKeyCount_) {
        expectKeyCount_ = false;
        if (keyCountLine(words, text))
            return;
    }
    if (words.empty())
        return;
    // The keys and counts of a block that is no envelope were reported with the block.
    if (block_ && !block_->envelope && (words.front() == "Key" || realOf(words.front())))
        return;
    // Only the first 63 characters of the first word are compared as the keyword.
    keyword(words.front().substr(0, 63), words, text);
}

void SceneLinter::keyword(const std::string& keyword, const std::vector<std::string>& words,
                          std::string_view text) {
    // A line whose fields fail its form is reported and, except for Key, mdflag and filename, goes
    // to no handler.
    if (const LineForm* form = formOf(keyword)) {
        const std::string problem = fieldProblem(words, form->kinds, form->usage, form->whenMissing);
        if (!problem.empty()) {
            report(line_, problem);
            // Only these go on without their fields; a Channel line still counts as one of its motion.
            if (keyword == "Channel" && motion_)
                ++motion_->channels;
            // key checks the size of words itself and pointCacheLine reads no field, so these
            // three still reach their handlers.
            if (keyword != "Key" && keyword != "mdflag" && keyword != "filename")
                return;
        }
    }
    if (keyword == "LoadObjectLayer") {
        loadObjectLayer(words, text);
    } else if (keyword == "AddNullObject") {
        addNullObject(text);
    } else if (keyword == "AddLight") {
        newItem(Sort::Light);
    } else if (keyword == "AddCamera") {
        newItem(Sort::Camera);
    } else if (keyword == "FramesPerSecond") {
        // For example, FramesPerSecond 25 reports that a key at 1 s comes at unit 25. A rate that
        // does not parse becomes 30, and a rate of 0 or less is left alone.
        const std::int64_t rate = wholeOf(words[1]).value_or(kEngineRate);
        if (keysSeen_)
            report(line_, "FramesPerSecond after the first key: the keys above it were timed at " +
                              std::to_string(kEngineRate) + " frames a second");
        if (rate != kEngineRate && rate > 0)
            report(line_, "key times become frames at " + std::to_string(rate) +
                              " a second while the player "
                              "counts 30 units of 33 ms a second: a key at 1 s comes at unit " +
                              std::to_string(rate));
    } else if (keyword.starts_with("Light") && keyword != "LightMotion") {
        // needs reports any light line that comes before the first light. The type is checked only
        // once a light exists, and a type that does not parse counts as 1 and gives no finding.
        if (needs(Sort::Light, keyword) && keyword == "LightType") {
            const std::int64_t type = wholeOf(words[1]).value_or(1);
            if (type != 1 && type != 2)
                report(line_,
                       "LightType " + words[1] +
                           " is not read: the engine's types are 1 (point) and 2 (directional), so the "
                           "light keeps the type it had" +
                           (type == 0 ? " (for a distant light write LightType 2)" : ""));
        }
    } else if (keyword == "CameraName") {
        needs(Sort::Camera, keyword);
    } else if (keyword == "PivotPosition" || keyword == "MorphTarget" || keyword == "ShadowOptions" ||
               keyword == "MorphAmount") {
        latestObjectOption(keyword);
        if (keyword == "MorphTarget" && object_) {
            const std::int64_t number = wholeOf(words[1]).value_or(0);
            // MorphTarget counts objects from 1. The link keeps the 0-based number that finish
            // compares with the object count, and a number of 0 or less is not linked.
            if (number >= 1)
                links_.push_back({line_, Sort::Object, static_cast<std::uint32_t>(number - 1), keyword});
        }
        // MorphAmount's envelope goes to channel 9. That is in range for an object, so its count
        // spends the key allowance, but it is above 8, so it does not mark the object keyed.
        if (keyword == "MorphAmount")
            channel_ = 9;
    } else if (keyword == "UnseenByCamera") {
        latestObjectOption(keyword);
        // wholeOf gives an optional, so this holds only for a field that parses to 0.
        if (words.size() > 1 && wholeOf(words[1]) == 0)
            report(line_, "UnseenByCamera hides the object whatever its value, 0 too");
    } else if (keyword == "ParentItem") {
        parentItem(words);
    } else if (keyword == "TargetObject" || keyword == "TargetItem") {
        target(keyword, words);
    } else if (keyword == "Channel") {
        channel(words);
    } else if (keyword == "{") {
        openBlock(words);
    } else if (keyword == "}") {
        closeBlock();
    } else if (keyword == "Key") {
        key(words);
    } else if (keyword == "\"LW_Oscillator\"") {
        oscillator();
    } else if (keyword == "Plugin") {
        plugin(words);
    } else if (keyword == "mdflag" || keyword == "filename") {
        pointCacheLine(keyword);
    } else if (keyword == "ObjectMotion" || keyword == "LightMotion" || keyword == "CameraMotion") {
        endMotion();
    } else if (keyword == "NumChannels") {
        // The motion before is closed and compared first; the new one then counts the Channel
        // lines that follow.
        endMotion();
        const std::optional<std::int64_t> declared = words.size() > 1 ? wholeOf(words[1]) : std::nullopt;
        if (declared)
            motion_ = Motion{line_, *declared, 0};
        else
            report(line_, "NumChannels takes COUNT");
    } else if (keyword == "AddBone") {
        // AddBone is also in kKnown, but it is caught here before the kKnown test, so bones are
        // reported.
        reportOnce("AddBone", line_, "bones are not supported: the reader passes over them");
    } else if (!isKnown(keyword)) {
        unknownKeyword(keyword);
    }
}

void SceneLinter::unknownKeyword(const std::string& keyword) {
    // The note code of this call site, made here so the sink can be asked before the message is
    // built.
    const NoteCode kind{__builtin_FILE(), __builtin_LINE()};
    // The near keyword is searched for only where the finding is shown: a file of a million
    // unknown keywords would otherwise cost a million searches.
    std::string message;
    if (strict_ && sink_.wants(NoteSeverity::Error, kind, keyword)) {
        const std::string_view nearest = nearestKeyword(keyword, kKnown);
        message = nearest.empty() ? "the reader does not read " + quoted(keyword) + " lines"
                                  : "unknown keyword " + quoted(keyword) + " (did you mean " +
                                        quoted(nearest) + "?): the reader ignores this line";
    }
    // When the message was not built it stays empty; reportOnce drops it anyway when strict is
    // off.
    reportOnce(keyword, line_, std::move(message), kind.name.data(), kind.variant);
}

// Runs once, after the last line. The last item, motion, block and oscillator still open are ended
// and reported. Only now are the links checked, against the counts of the whole scene.
void SceneLinter::finish() {
    line_ = 0;
    endItem();
    endMotion();
    if (block_)
        report(block_->line, "the block opened here has no '}'");
    if (oscillatorNumbers_ > 0)
        report(oscillatorLine_, "an oscillator needs the eight lines after it to hold one number each: the "
                                "reader makes no oscillator of it");
    for (const Link& link : links_) {
        // Links hold 0-based numbers: ParentItem 10000002 names object 2, and it is reported when
        // the scene has two objects, numbered 0 and 1.
        const std::size_t count = link.sort == Sort::Object   ? objects_
                                  : link.sort == Sort::Camera ? cameras_
                                                              : lights_;
        if (link.number >= count)
            report(link.line, link.keyword + " names " + sortName(link.sort) + " number " +
                                  std::to_string(link.number) + ", which the scene does not have (it has " +
                                  std::to_string(count) + ", numbered from 0)");
    }
}

} // namespace lint

// A scene that is not loaded is not read: the result holds no sub-scenes and the pass reports
// nothing.
SceneLint lintScene(const VFS& vfs, const VfsFile& scene, bool strict, NoteListener& sink) {
    lint::SceneLinter linter(vfs, scene.name, strict, sink);
    if (scene.loaded) {
        const auto bytes = scene.bytes();
        linter.run(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return linter.take();
}

} // namespace ostrel::tool
