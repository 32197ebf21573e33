// The scene pass over motion lines: channels, envelope blocks, key counts, keys and oscillators.
#include "scene/lws_scanner.h"
#include "tools/lws_fields.h"
#include "tools/scene_linter.h"

#include <array>

namespace ostrel::tool::lint {

namespace {

// The lines after an oscillator keyword, each of which must begin with a number.
constexpr std::size_t kOscillatorLines = 8;

// Envelope slots of each sort of item: the channels a Channel line may name.
std::int32_t channelsOf(Sort sort) {
    // Also bounds which channels' key counts spend the key allowance in keyCountLine: an object's
    // MorphAmount envelope is channel 9, the last of its 10.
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

} // namespace

bool SceneLinter::keyCountLine(const std::vector<std::string>& words, std::string_view text) {
    // Returns false only without an open block, so the line is then read as an ordinary one;
    // otherwise the line is spent as the count. countLine is where closeBlock reports a count that
    // the Key lines do not match.
    if (!block_)
        return false;
    Block& block = *block_;
    block.countLine = line_;
    // The reader's scan takes the number that begins the line, whatever follows it.
    LwsScanner scanner(text);
    std::int32_t count = 0;
    if (!scanner.integer(count)) {
        // A count of 0 still lets closeBlock compare, so every Key line after it is reported as
        // ignored.
        block.declared = 0;
        report(line_, "the line after '{ Envelope' must hold the key count: the reader reads no key of this "
                      "envelope from " +
                          (words.empty() ? std::string("a blank line") : quoted(words.front())));
        // Like the reader, the line is spent as the count whatever it holds.
        return true;
    }
    // Refused counts stop the reader at this line, so the keys after it are not compared with them.
    if (count < 0) {
        report(line_, "a negative key count: the scene does not load", true);
        return true;
    }
    // The allowance falls with each accepted count, so each count is measured against what earlier
    // envelopes left.
    if (static_cast<std::uint64_t>(count) > keyBudget_) {
        report(line_,
               "the key count " + std::to_string(count) +
                   " is more than the keys the file's text could give: the reader refuses it, and the "
                   "scene does not load",
               true);
        return true;
    }
    // For example, '3 extra' reads as 3 and is reported. The finding quotes the first word when it
    // is a whole number, and the scanned value otherwise.
    if (!lineWords(scanner.rest()).empty())
        report(line_, "the key count line holds more than the count: the reader reads only " +
                          (fieldFits('i', words.front()) ? words.front() : std::to_string(count)));
    block.declared = count;
    // Only a count that gets an envelope uses up the reader's allowance.
    if (current(currentSort_) != nullptr && channel_ >= 0 && channel_ < channelsOf(currentSort_)) {
        keyBudget_ -= static_cast<std::uint64_t>(count);
        // Channels 0 to 8 mark the item keyed, and channel 0 also gives it position X, which
        // endItem requires of a keyed item. An object's channel 9 spends allowance but marks
        // nothing.
        if (channel_ < 9) {
            Item& item = *current(currentSort_);
            item.keyed = true;
            item.positionX = item.positionX || channel_ == 0;
        }
    }
    return true;
}

bool SceneLinter::oscillatorLine(std::string_view text) {
    // The reader's scan takes the number that begins the line, whatever follows it.
    LwsScanner scanner(text);
    float value = 0.0f;
    // Each line that begins with a number uses up one of the eight. The first line that does not
    // ends the oscillator with one finding at the oscillator's line, and is handed back to line to
    // be read normally.
    if (scanner.real(value)) {
        --oscillatorNumbers_;
        return true;
    }
    report(oscillatorLine_,
           "an oscillator needs the eight lines after it to hold one number each: the reader "
           "makes no oscillator of it");
    oscillatorNumbers_ = 0;
    return false;
}

void SceneLinter::channel(const std::vector<std::string>& words) {
    // A Channel line while a block is still open means that block had no '}'. The line counts
    // toward NumChannels before the item check, and channel_ is kept even when out of range, so
    // keyCountLine can skip its keys.
    if (block_) {
        report(block_->line, "the block opened here has no '}'");
        block_.reset();
    }
    if (motion_)
        ++motion_->channels;
    channel_ = static_cast<std::int32_t>(wholeOf(words[1]).value_or(0));
    if (!needs(currentSort_, "Channel"))
        return;
    const std::int32_t slots = channelsOf(currentSort_);
    // For example, a camera has 6 slots, so Channel 6 is reported as outside 0 to 5.
    if (channel_ < 0 || channel_ >= slots)
        report(line_, "channel " + std::to_string(channel_) + ": a " + sortName(currentSort_) +
                          " has channels 0 to " + std::to_string(slots - 1) +
                          ", so the reader ignores its keys");
}

void SceneLinter::openBlock(const std::vector<std::string>& words) {
    // A '{' while a block is open replaces that block, with a finding for the one left open. Only
    // '{ Envelope' sets expectKeyCount_; line passes over any other block's keys and counts.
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
    // The hint is offered only when nearestKeyword finds the kind close to Envelope.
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
    // No comparison is made for a block that is no envelope, or whose count was refused and so
    // never set declared.
    if (!block.envelope || !block.declared)
        return;
    const auto declared = static_cast<std::size_t>(*block.declared);
    // For example, a count of 3 with one Key line reports two keys at time 0 with value 0. A count
    // of 2 with four Key lines reports that the last 2 are ignored.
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
    // Set for any Key line, in a block or not, so a later FramesPerSecond is reported.
    keysSeen_ = true;
    if (!block_ || !block_->envelope) {
        report(line_, "a Key line outside an envelope block: the reader adds it to the envelope before, or "
                      "ignores it");
        return;
    }
    Block& block = *block_;
    ++block.keys;
    if (words.size() > 3) {
        // The span type is the fourth word, and only its low byte is compared with 0 to 5.
        if (const auto span = wholeOf(words[3]); span && (static_cast<std::uint32_t>(*span) & 0xFFu) > 5)
            report(line_, "span type " + words[3] +
                              " is none of 0 to 5 (TCB, Hermite, Bezier, linear, stepped, "
                              "2D Bezier): the span into this key holds the value of the key before");
    }
    const std::optional<float> time = words.size() > 2 ? realOf(words[2]) : std::nullopt;
    if (!time)
        return;
    // Equal times pass; only a time smaller than the key before is reported. A time that does not
    // parse is not checked and does not move lastTime.
    if (block.lastTime && *time < *block.lastTime)
        report(line_, "this key's time " + words[2] +
                          " comes before the time of the key above it: keys must "
                          "come in the order of their times");
    block.lastTime = time;
}

void SceneLinter::endMotion() {
    // For example, NumChannels 9 followed by 8 Channel lines reports '8 Channel lines follow'.
    // Without an open motion nothing is compared.
    if (motion_ && static_cast<std::int64_t>(motion_->channels) != motion_->declared)
        report(motion_->line, "NumChannels " + std::to_string(motion_->declared) + ", but " +
                                  counted(motion_->channels, "Channel line follows", "Channel lines follow"));
    motion_.reset();
}

void SceneLinter::oscillator() {
    // The oscillator's line is kept so findings about its numbers point at it.
    oscillatorLine_ = line_;
    oscillatorNumbers_ = kOscillatorLines;
}

} // namespace ostrel::tool::lint
