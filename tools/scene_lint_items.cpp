// The scene pass over item lines: objects, nulls and their actors, lights, cameras, and the links
// between them.
#include "datafile/byte_cursor.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_format.h"
#include "tools/actor_line_check.h"
#include "tools/lws_fields.h"
#include "tools/scene_linter.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace ostrel::tool::lint {

namespace {

constexpr std::size_t kLights = 7; // the OpenGL lights a scene may use

// An item identifier as later versions write it on an item's own line.
bool isItemId(std::string_view word, char sort) {
    // For example, '10000000' for an object. The first character must equal sort, and all eight
    // must be hex digits, in either case.
    if (word.size() != 8 || word[0] != sort)
        return false;
    for (char c : word)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The layers of an LWO2 object as scenes number them (from 1); nothing when it is no LWO2 object.
std::vector<std::uint32_t> objectLayers(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> layers;
    ByteCursor in(bytes);
    const std::uint32_t form = in.u32be();
    const std::uint32_t formSize = in.u32be();
    // The FORM size counts the LWO2 tag, so a size below 4 is malformed. Any failed read clears ok
    // and gives no layers.
    if (form != lwo::id4("FORM") || in.u32be() != lwo::id4("LWO2") || !in.ok() || formSize < 4)
        return layers;
    // Chunks are read only within the form, clamped to the bytes present when the size claims
    // more.
    ByteCursor chunks = in.sub(std::min<std::size_t>(formSize - 4, in.remaining()));
    // Stops once fewer bytes remain than a chunk's ID and size take.
    while (chunks.remaining() >= 8) {
        const std::uint32_t id = chunks.u32be();
        ByteCursor chunk = chunks.sub(chunks.u32be());
        if (id == lwo::id4("LAYR")) {
            // LAYR begins with the layer number counted from 0. Adding 1 gives the scene's
            // numbering, and the cast keeps it to 16 bits, so 65535 becomes 0.
            const std::uint16_t number = chunk.u16be();
            if (chunk.ok())
                layers.push_back(static_cast<std::uint16_t>(number + 1));
        }
    }
    return layers;
}

// Joins the numbers with commas for the finding: {1, 2} gives '1, 2'.
std::string listed(const std::vector<std::uint32_t>& numbers) {
    std::string text;
    for (std::uint32_t number : numbers)
        text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

} // namespace

// The previous item, motion and any open block are ended first, so each is checked once, when the
// next item line arrives. The new item's index becomes the current one of its sort.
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
        // Reported once, on the eighth light, not on each light after it.
        if (++lights_ == kLights + 1)
            report(line_, "the engine lights a scene with its first " + std::to_string(kLights) +
                              " lights: this light and those after it give no light");
        break;
    }
}

void SceneLinter::loadObjectLayer(const std::vector<std::string>& words, std::string_view text) {
    // The line counts as an object before any check, so later lines and links still count it when
    // a finding stops the check.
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
    // For example, 'LoadObjectLayer 1 Objects/ship.lwo' gives ship.lwo; a line ending in a
    // separator gives the empty name.
    const std::string name(separator == std::string_view::npos ? text : text.substr(separator + 1));
    // Later versions put an item identifier before the path, which the rule passes over as well.
    if (words.size() > 3 && !(words.size() == 4 && isItemId(words[2], '1')))
        report(line_,
               "a path with blanks: the reader takes the file name after the last one, " + quoted(name));
    const VfsFile* file = vfs_.Find(name);
    // The layer is masked to 16 bits, the width objectLayers gives its numbers in.
    const auto layer = static_cast<std::uint32_t>(wholeOf(words[1]).value_or(0)) & 0xFFFFu;
    if (name.empty()) {
        // Every name begins with the empty one, so the reader takes the datafile's first file.
        std::vector<std::uint32_t> layers;
        if (file != nullptr && file->loaded)
            layers = objectLayers(file->bytes());
        const bool object = std::find(layers.begin(), layers.end(), layer) != layers.end();
        // Shown without strict only when that first file lacks the requested layer, since then the
        // scene does not load.
        report(line_,
               "LoadObjectLayer names no file: the reader takes the first file of the datafile" +
                   (file != nullptr ? ", " + quoted(file->name) : std::string()) +
                   (object ? std::string() : ", and the scene does not load"),
               !object);
        return;
    }
    if (file == nullptr) {
        report(line_, "the object " + quoted(name) + " is not in the datafile: the scene does not load",
               true);
        return;
    }
    // A file that is found but not loaded gives no finding here.
    if (!file->loaded)
        return;
    const std::vector<std::uint32_t> layers = objectLayers(file->bytes());
    // No layers means no LWO2 form. This finding and the missing-layer one are shown without
    // strict.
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
    // The identifier check needs a name after it, hence at least three words.
    if (words.size() >= 3 && isItemId(words[1], '1'))
        reportOnce("item id", line_,
                   "an item identifier, as later versions write it: the reader takes " + quoted(words[1]) +
                       " for the null's name (run 'ostrel-tool fix' on it)");
    // The actor's own notes are shown without strict only when a file is missing. Its sub-scene is
    // kept so it can be checked in a pass of its own.
    ActorLineCheck actor = checkActorLine(text, vfs_);
    for (ActorLineNote& note : actor.notes)
        report(line_, std::move(note.message), note.missingFile);
    if (!actor.subScene.empty())
        result_.subScenes.push_back(actor.subScene);
}

// Returns the latest item of that sort, or nullptr before the first one. The pointer points into
// items_ and callers use it at once.
Item* SceneLinter::current(Sort sort) {
    const std::optional<std::size_t>& index = sort == Sort::Object   ? object_
                                              : sort == Sort::Camera ? camera_
                                                                     : light_;
    return index ? &items_[*index] : nullptr;
}

// Reports a line that needs an item of this sort before any exists; most callers stop when it
// returns false.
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
    // The top four bits give the kind and the low 16 give the number: 20000001 names light 1. A
    // field that does not parse is 0, which is kind 0.
    const std::uint32_t kind = id >> 28;
    if (kind < 1 || kind > 3) {
        report(line_, "ParentItem " + words[1] + " names an item of kind " + std::to_string(kind) +
                          (kind == 4 ? " (a bone)" : "") +
                          ", not an object (1), light (2) or camera (3): no parent");
        return;
    }
    const Sort sort = kind == 1 ? Sort::Object : kind == 2 ? Sort::Light : Sort::Camera;
    // Checked in finish, since a parent may be placed after its child.
    links_.push_back({line_, sort, id & 0xFFFFu, "ParentItem"});
}

// The reader looks the target up at once: it must be placed before the camera's lines.
void SceneLinter::target(const std::string& keyword, const std::vector<std::string>& words) {
    if (currentSort_ != Sort::Camera) {
        report(line_, "the reader reads " + keyword + " only among a camera's lines: it ignores this one");
        return;
    }
    // TargetObject counts from 1, while TargetItem takes the low 16 bits of an identifier. Either
    // gives a 0-based object number, compared with the objects placed so far: TargetObject 3 after
    // two objects gives 2, which is reported.
    const std::int64_t number = keyword == "TargetObject"
                                    ? wholeOf(words[1]).value_or(0) - 1
                                    : static_cast<std::int64_t>(hexOf(words[1]).value_or(0) & 0xFFFFu);
    if (number < 0 || static_cast<std::size_t>(number) >= objects_)
        report(line_, keyword + " " + words[1] + " names object number " + std::to_string(number) +
                          ", which is not placed before this camera: the camera gets no target");
}

void SceneLinter::plugin(const std::vector<std::string>& words) {
    // MD_Plug marks the latest object, so its mdflag and filename lines are accepted.
    // LW_Oscillator passes without a finding, and any other server is reported once per name.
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
    // Shown without strict unless the latest object has had an MD_Plug Plugin line.
    if (object == nullptr || !object->pointCache)
        report(line_, keyword + " for an object without the MD_Plug plug-in: the scene does not load", true);
}

// Checks only the last item. newItem calls it before adding the next item and finish calls it
// after the last line, so each item is checked once, with keyed and positionX as keyCountLine set
// them.
void SceneLinter::endItem() {
    if (items_.empty())
        return;
    const Item& item = items_.back();
    if (item.keyed && !item.positionX)
        report(item.line, "this " + sortName(item.sort) +
                              " has keys but no channel 0 (position X): the engine does not move it at all");
}

} // namespace ostrel::tool::lint
