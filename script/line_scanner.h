// Reads a script line's arguments the way the script format defines them: words separated by
// white space (blank, tab, LF, VT, FF, CR), names of at most 255 characters, whole numbers with
// an optional sign whose base follows C's prefixes (0x hexadecimal, a leading 0 octal).
// Once one argument is missing or malformed, every later one is missing too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

class LineScanner {
  public:
    static constexpr std::size_t kMaxWord = 255;

    explicit LineScanner(std::string_view line) : line_(line) {}

    // The next word. A longer word is cut to kMaxWord characters and the rest of it is skipped.
    std::optional<std::string> word();
    // The next whole number, as a 32-bit value (larger numbers keep their low 32 bits). The
    // number ends at the first character that cannot continue it.
    std::optional<std::int32_t> number();

  private:
    void skipSpace();

    std::string_view line_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

bool isScriptSpace(char c);

} // namespace ostrel
