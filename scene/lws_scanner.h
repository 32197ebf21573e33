// Reads the fields of one scene-file line the way a formatted scan ("%s %i %f %x") reads them, over
// a copy of the line bounded to 255 characters: words end at white space, numbers follow the C
// library's conversions (%i takes C's base prefixes, %x hexadecimal with an optional 0x, %f any
// decimal or hexadecimal float, inf and nan). Once one field is missing or malformed, every later
// one is missing too, as a scan stops at its first failed conversion. The scene reader reads its lines
// with it, and actors the parameters of their null's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

class LwsScanner {
  public:
    static constexpr std::size_t kMaxLine = 255;

    // Text past kMaxLine characters, or from a zero byte on, is not part of the line.
    explicit LwsScanner(std::string_view line);

    bool word(std::string& out);
    // Numbers beyond 32 bits keep their low 32 bits (past 64 bits, those of the largest 64-bit value).
    bool integer(std::int32_t& out);
    bool hex(std::uint32_t& out);
    bool real(float& out);

    // What the line holds after the fields read so far.
    std::string_view rest() const { return std::string_view(text_ + pos_, length_ - pos_); }

  private:
    void skipSpace();
    // A signed whole number in the given base (0: C prefixes), keeping its low 32 bits.
    bool wholeNumber(int base, std::uint32_t& low);

    char text_[kMaxLine + 1];
    std::size_t length_ = 0;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// White space as the C library's formatted scan sees it.
bool isLwsSpace(char c);

} // namespace ostrel
