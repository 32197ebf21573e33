/*
 * Builds the access-violation report in a caller's fixed buffer: a heading, the fault address, one
 * line per register, then the contact text. ReportWriter appends one character at a time and stops
 * one byte short of the buffer's end, so a long report is cut off rather than overrun, and finish
 * always has room for the terminator.
 */
#include "runtime/crash_report.h"

namespace ostrel {

namespace {

constexpr char kHeading[] =
    "[ Brannock violated your windows ]\n\nException Handler returned Access Violation at ";
constexpr char kContact[] =
    "Please send this report, and what the show was doing, to crash@ostrel.invalid.\n";

class ReportWriter {
  public:
    ReportWriter(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}

    void text(const char* text) {
        while (*text != '\0')
            put(*text++);
    }
    // "0x" and 16 hex digits, the width of every value on this processor.
    void hex(std::uint64_t value) {
        text("0x");
        // Sixteen nibbles from the highest down, so 0xF prints as 0x000000000000000f.
        for (int shift = 60; shift >= 0; shift -= 4)
            put("0123456789abcdef"[(value >> shift) & 0xF]);
    }
    std::size_t finish() {
        buffer_[length_] = '\0';
        return length_;
    }

  private:
    void put(char c) {
        // Keeps the last byte for the terminator: with size 4, only three characters are stored
        // and the rest are silently dropped.
        if (length_ + 1 < size_)
            buffer_[length_++] = c;
    }

    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
};

} // namespace

std::size_t formatCrashReport(char* buffer, std::size_t size, std::uint64_t address,
                              const FaultRegister* registers, std::size_t count) {
    // A zero-size buffer has no room even for the terminator, so nothing is written at all.
    if (size == 0)
        return 0;
    ReportWriter report(buffer, size);
    report.text(kHeading);
    report.hex(address);
    report.text("\n\n");
    for (std::size_t i = 0; i < count; ++i) {
        report.text(registers[i].name);
        report.text(": ");
        report.hex(registers[i].value);
        report.text("\n");
    }
    report.text("\n");
    report.text(kContact);
    return report.finish();
}

} // namespace ostrel
