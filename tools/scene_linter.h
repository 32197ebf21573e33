// The line reader behind check's scene pass, split as the engine's scene reader is: the line loop and
// the keywords (scene_lint.cpp), items and their links (scene_lint_items.cpp), motion channels,
// envelope blocks and keys (scene_lint_motion.cpp).
#pragma once

#include "base/notes.h"
#include "script/check_findings.h"
#include "tools/scene_lint.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::tool::lint {

enum class Sort { Object, Camera, Light };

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

std::string sortName(Sort sort);
std::string quoted(std::string_view text);
// A field's value as the reader's conversion reads it, when it reads the whole word.
std::optional<std::int64_t> wholeOf(std::string_view word);
std::optional<std::uint32_t> hexOf(std::string_view word);
std::optional<float> realOf(std::string_view word);

class SceneLinter {
  public:
    SceneLinter(const VFS& vfs, std::string file, bool strict, NoteListener& sink)
        : vfs_(vfs), file_(std::move(file)), strict_(strict), sink_(sink) {}

    void run(std::string_view original);
    SceneLint take();

  private:
    // always: shown by every check, since the scene does not load or an actor misses its file. Each
    // place that reports is a kind of note of its own (its code).
    void report(std::size_t line, std::string message, bool always = false,
                const char* source = __builtin_FILE(), unsigned at = __builtin_LINE());
    // A finding that says all there is of every line it fits: the lines after the first that fits
    // (once) are only counted.
    void reportOnce(std::string_view once, std::size_t line, std::string message,
                    const char* source = __builtin_FILE(), unsigned at = __builtin_LINE());

    bool header(std::string_view original);
    void lineEnds(std::string_view original, const CrLfText& text);
    void line(std::size_t number, std::string_view text, std::size_t fullLength);
    bool keyCountLine(const std::vector<std::string>& words, std::string_view text);
    bool oscillatorLine(std::string_view text);
    void oscillator();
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
    NoteListener& sink_;
    SceneLint result_;
    std::size_t line_ = 0;

    std::vector<Item> items_;
    std::optional<std::size_t> object_, camera_, light_; // the latest item of each sort
    Sort currentSort_ = Sort::Object;
    std::size_t objects_ = 0, cameras_ = 0, lights_ = 0;
    std::int32_t channel_ = 0;
    std::optional<Block> block_;
    std::optional<Motion> motion_;
    bool expectKeyCount_ = false;
    // The keys the reader still allows the file's envelopes, as it counts them: a count beyond them
    // keeps the scene from loading.
    std::uint64_t keyBudget_ = 0;
    std::size_t oscillatorLine_ = 0;
    std::size_t oscillatorNumbers_ = 0;
    bool keysSeen_ = false;
    std::vector<Link> links_;
};

} // namespace ostrel::tool::lint
