// File names in the VFS (and in the texture cache) compare without regard to the case of ASCII
// letters only; bytes above 127 compare as they are, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

constexpr bool startsWithIgnoreAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Whether the name ends in a dot and the extension (given without its dot).
constexpr bool hasExtensionIgnoreAsciiCase(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() && name[name.size() - extension.size() - 1] == '.' &&
           equalsIgnoreAsciiCase(name.substr(name.size() - extension.size()), extension);
}

inline std::string toAsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = asciiLower(c);
    return lower;
}

} // namespace ostrel
