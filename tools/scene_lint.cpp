#include "tools/scene_lint.h"

#include "datafile/byte_cursor.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_format.h"
#include "lightwave/lws_scanner.h"
#include "tools/actor_line_check.h"
#include "tools/lws_fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace ostrel::tool {

namespace {

constexpr std::size_t kHeaderLines = 2; // "LWSC" and the version, each ending in CR LF
constexpr std::size_t kOscillatorLines = 8;
constexpr std::size_t kLights = 7; // the OpenGL lights a scene may use
constexpr int kEngineRate = 30;

enum class Sort { Object, Camera, Light };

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

// Envelope slots of each sort of item: the channels a Channel line may name.
std::int32_t channelsOf(Sort sort) {
    switch (sort) {
    case Sort::Object:
        return 10;
    case Sort::Camera:
        return 6;
    case Sort::Light:
        return 9;
    }
    return 0;
}

// The fields the reader's scan takes from a line, as lws_fields.h describes them.
struct LineForm {
    std::string_view keyword;
    std::string_view kinds;
    std::string_view usage;
    std::string_view whenMissing = "the reader ignores the line";
};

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

const LineForm* formOf(std::string_view keyword) {
    for (const LineForm& form : kForms)
        if (form.keyword == keyword)
            return &form;
    return nullptr;
}

bool isKnown(std::string_view keyword) {
    for (std::string_view known : kKnown)
        if (known == keyword)
            return true;
    return false;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// An item identifier as later versions write it on an item's own line.
bool isItemId(std::string_view word, char sort) {
    if (word.size() != 8 || word[0] != sort)
        return false;
    for (char c : word)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::optional<std::int64_t> wholeOf(std::string_view word) {
    if (!fieldFits('i', word))
        return std::nullopt;
    LwsScanner scanner(word);
    std::int32_t value = 0;
    scanner.integer(value);
    return value;
}

std::optional<std::uint32_t> hexOf(std::string_view word) {
    if (!fieldFits('x', word))
        return std::nullopt;
    LwsScanner scanner(word);
    std::uint32_t value = 0;
    scanner.hex(value);
    return value;
}

std::optional<float> realOf(std::string_view word) {
    if (!fieldFits('f', word))
        return std::nullopt;
    LwsScanner scanner(word);
    float value = 0.0f;
    scanner.real(value);
    return value;
}

// The layers of an LWO2 object as scenes number them (from 1); nothing when it is no LWO2 object.
std::vector<std::uint32_t> objectLayers(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> layers;
    ByteCursor in(bytes);
    const std::uint32_t form = in.u32be();
    const std::uint32_t formSize = in.u32be();
    if (form != lwo::id4("FORM") || in.u32be() != lwo::id4("LWO2") || !in.ok() || formSize < 4)
        return layers;
    ByteCursor chunks = in.sub(std::min<std::size_t>(formSize - 4, in.remaining()));
    while (chunks.remaining() >= 8) {
        const std::uint32_t id = chunks.u32be();
        ByteCursor chunk = chunks.sub(chunks.u32be());
        if (id == lwo::id4("LAYR")) {
            const std::uint16_t number = chunk.u16be();
            if (chunk.ok())
                layers.push_back(static_cast<std::uint16_t>(number + 1));
        }
    }
    return layers;
}

std::string listed(const std::vector<std::uint32_t>& numbers) {
    std::string text;
    for (std::uint32_t number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

struct Item {
    Sort sort = Sort::Object;
    std::size_t line = 0;
    bool keyed = false;     // some channel of its motion (0 to 8) got an envelope
    bool positionX = false; // channel 0 did
    bool pointCache = false;
};

// A "{" block: an envelope when its second word is "Envelope".
struct Block {
    std::size_t line = 0;
    bool envelope = false;
    std::size_t countLine = 0;
    std::optional<std::int64_t> declared;
    std::size_t keys = 0;
    std::optional<float> lastTime;
};

// A motion header's NumChannels line and the Channel lines after it.
struct Motion {
    std::size_t line = 0;
    std::int64_t declared = 0;
    std::size_t channels = 0;
};

// A reference the reader resolves only after the last line.
struct Link {
    std::size_t line = 0;
    Sort sort = Sort::Object;
    std::uint32_t number = 0;
    std::string keyword;
};

class SceneLinter {
  public:
    SceneLinter(const VFS& vfs, std::string file, bool strict)
        : vfs_(vfs), file_(std::move(file)), strict_(strict) {}

    void run(std::string_view original);
    SceneLint take();

  private:
    // always: shown by every check, since the scene does not load or an actor misses its file.
    void report(std::size_t line, std::string message, bool always = false);
    // One finding for every line of its kind, with the count of the others.
    void reportOnce(const std::string& kind, std::size_t line, std::string message);

    bool header(std::string_view original);
    void lineEnds(const CrLfText& text, bool anyCrLf);
    void line(std::size_t number, std::string_view text, std::size_t fullLength);
    bool keyCountLine(const std::vector<std::string>& words);
    bool oscillatorLine(const std::vector<std::string>& words);
    void keyword(const std::string& keyword, const std::vector<std::string>& words, std::string_view text);
    void unknownKeyword(const std::string& keyword);

    void newItem(Sort sort);
    void loadObjectLayer(const std::vector<std::string>& words, std::string_view text);
    void addNullObject(std::string_view text);
    Item* current(Sort sort);
    bool needs(Sort sort, const std::string& keyword);
    void latestObjectOption(const std::string& keyword);
    void parentItem(const std::vector<std::string>& words);
    void target(const std::string& keyword, const std::vector<std::string>& words);
    void channel(const std::vector<std::string>& words);
    void openBlock(const std::vector<std::string>& words);
    void closeBlock();
    void key(const std::vector<std::string>& words);
    void plugin(const std::vector<std::string>& words);
    void pointCacheLine(const std::string& keyword);
    void endMotion();
    void endItem();
    void finish();

    const VFS& vfs_;
    std::string file_;
    bool strict_;
    SceneLint result_;
    std::map<std::string, std::pair<std::size_t, std::size_t>> repeated_; // kind: finding, lines
    std::size_t line_ = 0;

    std::vector<Item> items_;
    std::optional<std::size_t> object_, camera_, light_; // the latest item of each sort
    Sort currentSort_ = Sort::Object;
    std::size_t objects_ = 0, cameras_ = 0, lights_ = 0;
    std::int32_t channel_ = 0;
    bool channelInRange_ = false;
    std::optional<Block> block_;
    std::optional<Motion> motion_;
    bool expectKeyCount_ = false;
    std::size_t oscillatorLine_ = 0;
    std::size_t oscillatorNumbers_ = 0;
    bool keysSeen_ = false;
    std::vector<Link> links_;
};

void SceneLinter::report(std::size_t line, std::string message, bool always) {
    if (always || strict_)
        result_.findings.push_back({file_, line, std::move(message), false});
}

void SceneLinter::reportOnce(const std::string& kind, std::size_t line, std::string message) {
    if (!strict_)
        return;
    const auto found = repeated_.find(kind);
    if (found != repeated_.end()) {
        ++found->second.second;
        return;
    }
    repeated_.emplace(kind, std::make_pair(result_.findings.size(), std::size_t{1}));
    result_.findings.push_back({file_, line, std::move(message), false});
}

SceneLint SceneLinter::take() {
    for (const auto& [kind, seen] : repeated_)
        if (seen.second > 1)
            result_.findings[seen.first].message +=
                " (and " + counted(seen.second - 1, "more line", "more lines") + " like it)";
    // Some findings are known only once their item or block has ended.
    std::stable_sort(result_.findings.begin(), result_.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(result_);
}

void SceneLinter::run(std::string_view original) {
    if (!header(original))
        return;
    const CrLfText text = withCrLfEnds(original);
    if (text.otherEnds > 0)
        lineEnds(text, original.find("\r\n") != std::string_view::npos);
    else if (const std::size_t lastEnd = original.rfind("\r\n");
             text.openLastLine && lastEnd != std::string_view::npos &&
             !lineWords(original.substr(lastEnd + 2)).empty())
        report(text.lines, "the last line does not end in CR LF: the reader does not read it");

    const LineNumbers numbers(text.text);
    std::size_t pos = 0;
    for (std::size_t skipped = 0; skipped < kHeaderLines && pos < text.text.size(); ++skipped)
        pos = text.text.find("\r\n", pos) + 2;
    while (pos < text.text.size()) {
        const std::size_t end = text.text.find("\r\n", pos);
        std::string_view content = std::string_view(text.text).substr(pos, end - pos);
        const std::size_t fullLength = content.size();
        content = content.substr(0, std::min(content.size(), LwsScanner::kMaxLine));
        content = content.substr(0, std::min(content.size(), content.find('\0')));
        if (!content.empty())
            line(numbers.at(pos), content, fullLength);
        pos = end + 2;
    }
    finish();
}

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

void SceneLinter::lineEnds(const CrLfText& text, bool anyCrLf) {
    if (!anyCrLf) {
        report(1, "no line ends in CR LF: the reader sees no line and loads an empty scene (run 'ostrel-tool "
                  "fix' on it; the lines below are checked as if it had)");
        return;
    }
    const std::size_t more = text.otherEnds - 1;
    report(text.firstOtherEnd,
           "this line does not end in CR LF" +
               (more > 0 ? " (nor do " + counted(more, "other line", "other lines") + ")" : std::string()) +
               ": the reader reads it and the next line as one (run 'ostrel-tool fix' on it)");
}

void SceneLinter::line(std::size_t number, std::string_view text, std::size_t fullLength) {
    line_ = number;
    if (fullLength > LwsScanner::kMaxLine)
        report(line_, "the line is longer than " + std::to_string(LwsScanner::kMaxLine) +
                          " characters: the reader reads only the first " +
                          std::to_string(LwsScanner::kMaxLine));
    const std::vector<std::string> words = lineWords(text);
    if (words.empty())
        return;
    if (expectKeyCount_) {
        expectKeyCount_ = false;
        if (keyCountLine(words))
            return;
    }
    if (oscillatorNumbers_ > 0 && oscillatorLine(words))
        return;
    // The keys and counts of a block that is no envelope were reported with the block.
    if (block_ && !block_->envelope && (words.front() == "Key" || realOf(words.front())))
        return;
    keyword(words.front().substr(0, 63), words, text);
}

bool SceneLinter::keyCountLine(const std::vector<std::string>& words) {
    if (!block_)
        return false;
    Block& block = *block_;
    block.countLine = line_;
    const std::optional<std::int64_t> count = wholeOf(words.front());
    if (!count) {
        block.declared = 0;
        report(line_, "the line after '{ Envelope' must hold the key count: the reader reads no key of this "
                      "envelope from " +
                          quoted(words.front()));
        // Like the reader, the line is spent as the count whatever it holds.
        return true;
    }
    if (*count < 0) {
        report(line_, "a negative key count: the scene does not load", true);
        block.declared = 0;
        return true;
    }
    if (words.size() > 1)
        report(line_, "the key count line holds more than the count: the reader reads only " + words.front());
    block.declared = *count;
    if (channelInRange_ && current(currentSort_) != nullptr && channel_ < 9) {
        Item& item = *current(currentSort_);
        item.keyed = true;
        item.positionX = item.positionX || channel_ == 0;
    }
    return true;
}

bool SceneLinter::oscillatorLine(const std::vector<std::string>& words) {
    if (realOf(words.front())) {
        --oscillatorNumbers_;
        return true;
    }
    report(oscillatorLine_,
           "an oscillator needs the eight lines after it to hold one number each: the reader "
           "makes no oscillator of it");
    oscillatorNumbers_ = 0;
    return false;
}

void SceneLinter::keyword(const std::string& keyword, const std::vector<std::string>& words,
                          std::string_view text) {
    if (const LineForm* form = formOf(keyword)) {
        const std::string problem = fieldProblem(words, form->kinds, form->usage, form->whenMissing);
        if (!problem.empty()) {
            report(line_, problem);
            // Only these go on without their fields; a Channel line still counts as one of its motion.
            if (keyword == "Channel" && motion_)
                ++motion_->channels;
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
            if (number >= 1)
                links_.push_back({line_, Sort::Object, static_cast<std::uint32_t>(number - 1), keyword});
        }
        if (keyword == "MorphAmount")
            channel_ = 9, channelInRange_ = true;
    } else if (keyword == "UnseenByCamera") {
        latestObjectOption(keyword);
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
        oscillatorLine_ = line_;
        oscillatorNumbers_ = kOscillatorLines;
    } else if (keyword == "Plugin") {
        plugin(words);
    } else if (keyword == "mdflag" || keyword == "filename") {
        pointCacheLine(keyword);
    } else if (keyword == "ObjectMotion" || keyword == "LightMotion" || keyword == "CameraMotion") {
        endMotion();
    } else if (keyword == "NumChannels") {
        endMotion();
        const std::optional<std::int64_t> declared = words.size() > 1 ? wholeOf(words[1]) : std::nullopt;
        if (declared)
            motion_ = Motion{line_, *declared, 0};
        else
            report(line_, "NumChannels takes COUNT");
    } else if (keyword == "AddBone") {
        reportOnce("AddBone", line_, "bones are not supported: the reader passes over them");
    } else if (!isKnown(keyword)) {
        unknownKeyword(keyword);
    }
}

void SceneLinter::unknownKeyword(const std::string& keyword) {
    const std::string_view nearest = nearestKeyword(keyword, kKnown);
    if (!nearest.empty())
        reportOnce(keyword, line_,
                   "unknown keyword " + quoted(keyword) + " (did you mean " + quoted(nearest) +
                       "?): the reader ignores this line");
    else
        reportOnce(keyword, line_, "the reader does not read " + quoted(keyword) + " lines");
}

void SceneLinter::newItem(Sort sort) {
    endItem();
    endMotion();
    if (block_) {
        report(block_->line, "the block opened here has no '}'");
        block_.reset();
    }
    items_.push_back({sort, line_});
    currentSort_ = sort;
    switch (sort) {
    case Sort::Object:
        object_ = items_.size() - 1;
        ++objects_;
        break;
    case Sort::Camera:
        camera_ = items_.size() - 1;
        ++cameras_;
        break;
    case Sort::Light:
        light_ = items_.size() - 1;
        if (++lights_ == kLights + 1)
            report(line_, "the engine lights a scene with its first " + std::to_string(kLights) +
                              " lights: this light and those after it give no light");
        break;
    }
}

void SceneLinter::loadObjectLayer(const std::vector<std::string>& words, std::string_view text) {
    newItem(Sort::Object);
    if (words.size() < 2 || !fieldFits('i', words[1])) {
        report(line_,
               "LoadObjectLayer takes the layer number before the file (LoadObjectLayer 1 PATH): "
               "without it the reader asks for layer 0, which no object has, and the scene does not load",
               true);
        return;
    }
    // The reader's rule: the file is what follows the last separator, blank or colon.
    const std::size_t separator = text.find_last_of("/\\ :");
    const std::string name(separator == std::string_view::npos ? text : text.substr(separator + 1));
    // Later versions put an item identifier before the path, which the rule passes over as well.
    if (words.size() > 3 && !(words.size() == 4 && isItemId(words[2], '1')))
        report(line_,
               "a path with blanks: the reader takes the file name after the last one, " + quoted(name));
    if (name.empty()) {
        report(line_, "LoadObjectLayer names no file: the scene does not load", true);
        return;
    }
    const VfsFile* file = vfs_.Find(name);
    if (file == nullptr) {
        report(line_, "the object " + quoted(name) + " is not in the datafile: the scene does not load",
               true);
        return;
    }
    if (!file->loaded)
        return;
    const std::vector<std::uint32_t> layers = objectLayers(file->bytes());
    const auto layer = static_cast<std::uint32_t>(wholeOf(words[1]).value_or(0)) & 0xFFFFu;
    if (layers.empty())
        report(line_, quoted(file->name) + " is not an LWO2 object: the scene does not load", true);
    else if (std::find(layers.begin(), layers.end(), layer) == layers.end())
        report(line_,
               quoted(file->name) + " has no layer " + std::to_string(layer) +
                   " (its layers, counted from 1: " + listed(layers) + "): the scene does not load",
               true);
}

void SceneLinter::addNullObject(std::string_view text) {
    const std::vector<std::string> words = lineWords(text);
    newItem(Sort::Object);
    if (words.size() >= 3 && isItemId(words[1], '1'))
        reportOnce("item id", line_,
                   "an item identifier, as later versions write it: the reader takes " + quoted(words[1]) +
                       " for the null's name (run 'ostrel-tool fix' on it)");
    ActorLineCheck actor = checkActorLine(text, vfs_);
    for (ActorLineNote& note : actor.notes)
        report(line_, std::move(note.message), note.missingFile);
    if (!actor.subScene.empty())
        result_.subScenes.push_back(actor.subScene);
}

Item* SceneLinter::current(Sort sort) {
    const std::optional<std::size_t>& index = sort == Sort::Object   ? object_
                                              : sort == Sort::Camera ? camera_
                                                                     : light_;
    return index ? &items_[*index] : nullptr;
}

bool SceneLinter::needs(Sort sort, const std::string& keyword) {
    if (current(sort) != nullptr)
        return true;
    report(line_, "no " + sortName(sort) + " before this line: the reader ignores " + keyword);
    return false;
}

// These lines act on the latest object whatever item the lines around them describe.
void SceneLinter::latestObjectOption(const std::string& keyword) {
    if (!needs(Sort::Object, keyword))
        return;
    if (currentSort_ != Sort::Object)
        report(line_, keyword + " among the lines of a " + sortName(currentSort_) +
                          ": the reader applies it to the latest object, the one of line " +
                          std::to_string(current(Sort::Object)->line));
}

void SceneLinter::parentItem(const std::vector<std::string>& words) {
    if (!needs(currentSort_, "ParentItem"))
        return;
    const std::uint32_t id = hexOf(words[1]).value_or(0);
    const std::uint32_t kind = id >> 28;
    if (kind < 1 || kind > 3) {
        report(line_, "ParentItem " + words[1] + " names an item of kind " + std::to_string(kind) +
                          (kind == 4 ? " (a bone)" : "") +
                          ", not an object (1), light (2) or camera (3): no parent");
        return;
    }
    const Sort sort = kind == 1 ? Sort::Object : kind == 2 ? Sort::Light : Sort::Camera;
    links_.push_back({line_, sort, id & 0xFFFFu, "ParentItem"});
}

// The reader looks the target up at once: it must be placed before the camera's lines.
void SceneLinter::target(const std::string& keyword, const std::vector<std::string>& words) {
    if (currentSort_ != Sort::Camera) {
        report(line_, "the reader reads " + keyword + " only among a camera's lines: it ignores this one");
        return;
    }
    const std::int64_t number = keyword == "TargetObject"
                                    ? wholeOf(words[1]).value_or(0) - 1
                                    : static_cast<std::int64_t>(hexOf(words[1]).value_or(0) & 0xFFFFu);
    if (number < 0 || static_cast<std::size_t>(number) >= objects_)
        report(line_, keyword + " " + words[1] + " names object number " + std::to_string(number) +
                          ", which is not placed before this camera: the camera gets no target");
}

void SceneLinter::channel(const std::vector<std::string>& words) {
    if (block_) {
        report(block_->line, "the block opened here has no '}'");
        block_.reset();
    }
    if (motion_)
        ++motion_->channels;
    channel_ = static_cast<std::int32_t>(wholeOf(words[1]).value_or(0));
    channelInRange_ = false;
    if (!needs(currentSort_, "Channel"))
        return;
    const std::int32_t slots = channelsOf(currentSort_);
    if (channel_ < 0 || channel_ >= slots) {
        report(line_, "channel " + std::to_string(channel_) + ": a " + sortName(currentSort_) +
                          " has channels 0 to " + std::to_string(slots - 1) +
                          ", so the reader ignores its keys");
        return;
    }
    channelInRange_ = true;
}

void SceneLinter::openBlock(const std::vector<std::string>& words) {
    if (block_)
        report(block_->line, "the block opened here has no '}'");
    block_ = Block{};
    block_->line = line_;
    const std::string kind = words.size() > 1 ? words[1] : std::string();
    if (kind == "Envelope") {
        block_->envelope = true;
        expectKeyCount_ = true;
        return;
    }
    report(line_, quoted("{ " + kind) + " does not open an envelope" +
                      (nearestKeyword(kind, std::array<std::string_view, 1>{"Envelope"}).empty()
                           ? std::string()
                           : " (did you mean '{ Envelope'?)") +
                      ": the reader reads no key count and no key of this channel from the block");
}

void SceneLinter::closeBlock() {
    if (!block_) {
        report(line_, "'}' without a '{' before it");
        return;
    }
    const Block block = *block_;
    block_.reset();
    if (!block.envelope || !block.declared)
        return;
    const auto declared = static_cast<std::size_t>(*block.declared);
    if (block.keys < declared)
        report(block.countLine, "the key count is " + std::to_string(declared) + ", but " +
                                    counted(block.keys, "Key line follows", "Key lines follow") + ": the " +
                                    counted(declared - block.keys, "key the lines do not give sits",
                                            "keys the lines do not give sit") +
                                    " at time 0 with value 0");
    else if (block.keys > declared)
        report(block.countLine, "the key count is " + std::to_string(declared) + ", but " +
                                    counted(block.keys, "Key line follows", "Key lines follow") +
                                    ": the reader ignores the last " + std::to_string(block.keys - declared));
}

void SceneLinter::key(const std::vector<std::string>& words) {
    keysSeen_ = true;
    if (!block_ || !block_->envelope) {
        report(line_, "a Key line outside an envelope block: the reader adds it to the envelope before, or "
                      "ignores it");
        return;
    }
    Block& block = *block_;
    ++block.keys;
    if (words.size() > 3) {
        if (const auto span = wholeOf(words[3]); span && (static_cast<std::uint32_t>(*span) & 0xFFu) > 5)
            report(line_, "span type " + words[3] +
                              " is none of 0 to 5 (TCB, Hermite, Bezier, linear, stepped, "
                              "2D Bezier): the span into this key holds the value of the key before");
    }
    const std::optional<float> time = words.size() > 2 ? realOf(words[2]) : std::nullopt;
    if (!time)
        return;
    if (block.lastTime && *time < *block.lastTime)
        report(line_, "this key's time " + words[2] +
                          " comes before the time of the key above it: keys must "
                          "come in the order of their times");
    block.lastTime = time;
}

void SceneLinter::plugin(const std::vector<std::string>& words) {
    const std::string& server = words[3];
    if (server == "MD_Plug") {
        if (needs(Sort::Object, "Plugin"))
            current(Sort::Object)->pointCache = true;
    } else if (server != "LW_Oscillator") {
        reportOnce("plugin " + server, line_, "the engine does not run the plug-in " + quoted(server));
    }
}

void SceneLinter::pointCacheLine(const std::string& keyword) {
    const Item* object = current(Sort::Object);
    if (object == nullptr || !object->pointCache)
        report(line_, keyword + " for an object without the MD_Plug plug-in: the scene does not load", true);
}

void SceneLinter::endMotion() {
    if (motion_ && static_cast<std::int64_t>(motion_->channels) != motion_->declared)
        report(motion_->line, "NumChannels " + std::to_string(motion_->declared) + ", but " +
                                  counted(motion_->channels, "Channel line follows", "Channel lines follow"));
    motion_.reset();
}

void SceneLinter::endItem() {
    if (items_.empty())
        return;
    const Item& item = items_.back();
    if (item.keyed && !item.positionX)
        report(item.line, "this " + sortName(item.sort) +
                              " has keys but no channel 0 (position X): the engine does not move it at all");
}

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
        const std::size_t count = link.sort == Sort::Object   ? objects_
                                  : link.sort == Sort::Camera ? cameras_
                                                              : lights_;
        if (link.number >= count)
            report(link.line, link.keyword + " names " + sortName(link.sort) + " number " +
                                  std::to_string(link.number) + ", which the scene does not have (it has " +
                                  std::to_string(count) + ", numbered from 0)");
    }
}

} // namespace

SceneLint lintScene(const VFS& vfs, const VfsFile& scene, bool strict) {
    SceneLinter linter(vfs, scene.name, strict);
    if (scene.loaded) {
        const auto bytes = scene.bytes();
        linter.run(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return linter.take();
}

} // namespace ostrel::tool
