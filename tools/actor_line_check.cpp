/*
 * Checks one AddNullObject scene line the way its actor will read it. The second word is looked up
 * exactly in a table of actor forms; an unknown word that starts with ACT gets a suggested
 * keyword. The parameters must begin at a fixed column. A file the actor loads must be in the
 * datafile, and an ACTSPS sub-scene's name is handed back. Field kinds are checked before value
 * ranges, and each finding becomes a note on the result.
 */
#include "tools/actor_line_check.h"

#include "actors/sprite_animation_actor.h"
#include "datafile/ascii_case.h"
#include "datafile/vfs.h"
#include "scene/lws_scanner.h"
#include "script/check_findings.h"
#include "tools/lws_fields.h"

#include <cmath>
#include <cstdint>

namespace ostrel::tool {

namespace {

constexpr std::string_view kAddNullObject = "AddNullObject";

// What each actor's Parse reads after the null's name: field kinds as lws_fields.h gives them.
struct ActorForm {
    std::string_view keyword;
    std::string_view kinds;
    std::string_view usage;
    std::string_view whenMissing;
    // The first parameter names a file the actor loads.
    std::string_view fileRole;
    std::string_view withoutFile;
};

// ACTCAM has no kinds: it reads no parameters, so where they stand on the line is never checked.
constexpr ActorForm kActors[] = {
    {"ACTCAM", "", "", "", "", ""},
    {"ACTBAMM", "ssif", "COLOUR ALPHA COUNT SIZE", "the actor draws nothing", "", ""},
    {"ACTMOD", "si|ii", "FILE ORDER N N",
     "without FILE the actor stays silent, without ORDER it plays from order 0", "module",
     "the actor stays silent"},
    {"ACTSFX", "s", "FILE", "the actor stays silent", "sample", "the actor stays silent"},
    {"ACTFADE", "iii", "R G B", "the missing colours stay 0", "", ""},
    {"ACTPIP", "si", "SURFACE SIZE", "the actor draws nothing", "", ""},
    {"ACTSPS", "siiiffffff", "FILE N START END SX SY SZ LX LY LZ", "the missing numbers read as 0",
     "sub-scene", "the actor draws nothing"},
    {"ACTMVOL", "i", "SLOT", "the actor steers the slot another ACTMVOL named, or slot 0", "", ""},
};

// The value starts at 0 and changes only where the scanner's integer() stores one; it is then
// widened to 64 bits for the range tests.
std::int64_t wholeOf(std::string_view word) {
    LwsScanner scanner(word);
    std::int32_t value = 0;
    scanner.integer(value);
    return value;
}

float realOf(std::string_view word) {
    LwsScanner scanner(word);
    float value = 0.0f;
    scanner.real(value);
    return value;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Values the actor reads but cannot use. words: the keyword, then the parameters, all of the right kinds.
void checkValues(const ActorForm& form, const std::vector<std::string>& words,
                 std::vector<ActorLineNote>& notes) {
    // Range findings never count as missing files.
    const auto note = [&](std::string message) { notes.push_back({std::move(message), false}); };
    const std::string_view keyword = form.keyword;
    if (keyword == "ACTFADE") {
        // words[0] is the keyword; bounding by size checks only the colours actually given, at
        // most three.
        for (std::size_t i = 1; i < words.size() && i <= 3; ++i)
            if (wholeOf(words[i]) < 0 || wholeOf(words[i]) > 255)
                note("the colour value " + words[i] + " is not one of 0 to 255");
    } else if (keyword == "ACTBAMM") {
        constexpr auto kMaxPattern = SpriteAnimationActor::kMaxPattern;
        constexpr auto kMaxFrames = SpriteAnimationActor::kMaxFrames;
        if (words[1].size() > kMaxPattern || words[2].size() > kMaxPattern)
            note("an image pattern longer than " + std::to_string(kMaxPattern) +
                 " characters: the actor draws nothing");
        const std::int64_t count = wholeOf(words[3]);
        if (count < 0 || count > kMaxFrames)
            note("COUNT " + words[3] + " is not one of 0 to " + std::to_string(kMaxFrames) +
                 ": the actor draws nothing");
        if (!std::isfinite(realOf(words[4])))
            note("SIZE " + words[4] + " is not a finite number: the actor draws nothing");
    } else if (keyword == "ACTPIP") {
        if (wholeOf(words[2]) < 1)
            note("SIZE " + words[2] + " is not a size in pixels: the actor draws nothing");
    } else if (keyword == "ACTSPS") {
        const std::int64_t count = wholeOf(words[2]);
        if (count < 0 || count > 100000)
            note("N " + words[2] + " is not one of 0 to 100000: the actor draws nothing");
        // END must be strictly greater, so START 10 with END 10 is noted.
        if (wholeOf(words[4]) <= wholeOf(words[3]))
            note("END " + words[4] + " is not after START " + words[3] + ": the actor draws nothing");
    } else if (keyword == "ACTMVOL") {
        if (wholeOf(words[1]) < 0 || wholeOf(words[1]) > 127)
            note("SLOT " + words[1] + " is not a music slot (0 to 127): the actor changes nothing");
    }
}

} // namespace

ActorLineCheck checkActorLine(std::string_view line, const VFS& vfs) {
    ActorLineCheck result;
    const std::vector<std::string> words = lineWords(line);
    // Without a second word there is no keyword to check.
    if (words.size() < 2)
        return result;
    const std::string& name = words[1];
    const ActorForm* form = nullptr;
    std::vector<std::string_view> keywords;
    // Every keyword is collected for the suggestion; only an exact, case-sensitive match selects a
    // form.
    for (const ActorForm& actor : kActors) {
        keywords.push_back(actor.keyword);
        if (actor.keyword == name)
            form = &actor;
    }
    if (form == nullptr) {
        const std::string_view nearest = nearestKeyword(name, keywords);
        // A suggestion is made only for names that begin with ACT in any case. For "actfade",
        // nearest "ACTFADE" matches when case is ignored, so the note gives the upper-case
        // spelling; other near misses get a "did you mean".
        if (!nearest.empty() && startsWithIgnoreAsciiCase(name, "ACT"))
            result.notes.push_back({quoted(name) + " is not an actor keyword" +
                                        (equalsIgnoreAsciiCase(name, nearest)
                                             ? " (keywords are upper case: " + quoted(nearest) + ")"
                                             : " (did you mean " + quoted(nearest) + "?)") +
                                        ": the null carries no actor",
                                    false});
        return result;
    }

    // The actor reads its parameters from the column after the keyword, one separator and the name.
    const std::size_t column = kAddNullObject.size() + 1 + name.size();
    // The line must start with AddNullObject, followed by exactly one LWS blank and then the name.
    // A leading blank or two separators would shift where the actor reads.
    const bool inPlace = line.starts_with(kAddNullObject) && line.size() > kAddNullObject.size() &&
                         isLwsSpace(line[kAddNullObject.size()]) &&
                         line.substr(kAddNullObject.size() + 1, name.size()) == name;
    if (!inPlace && !form->kinds.empty()) {
        result.notes.push_back({"the actor reads its parameters from the column after 'AddNullObject " +
                                    name + "' with one blank and nothing before it: here from " +
                                    quoted(line.substr(std::min(column, line.size()))),
                                false});
        return result;
    }
    // The name goes first, so the parameters line up with the form's usage from index 1, as
    // checkValues expects.
    std::vector<std::string> parameters{name};
    for (std::string& word : lineWords(line.substr(std::min(column, line.size()))))
        parameters.push_back(std::move(word));

    // The check needs a first parameter to look up in the datafile.
    if (!form->fileRole.empty() && parameters.size() > 1) {
        const VfsFile* file = vfs.Find(parameters[1]);
        if (file == nullptr)
            result.notes.push_back({"the " + std::string(form->keyword) + " " + std::string(form->fileRole) +
                                        " " + quoted(parameters[1]) +
                                        " is not in the datafile: " + std::string(form->withoutFile),
                                    true});
        else if (form->keyword == "ACTSPS")
            result.subScene = file->name;
    }
    const std::string problem = fieldProblem(parameters, form->kinds, form->usage, form->whenMissing);
    // A kind problem ends the check, because checkValues needs parameters of the right kinds.
    if (!problem.empty()) {
        result.notes.push_back({problem, false});
        return result;
    }
    checkValues(*form, parameters, result.notes);
    return result;
}

} // namespace ostrel::tool
