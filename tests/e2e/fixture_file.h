// Writes one fixture file of an end-to-end writer program; says on stderr, under the program's
// name, which file could not be written. An empty fixture is a writer's fault and counts as one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline bool writeFixture(const char* program, const std::string& path,
                         const std::vector<std::uint8_t>& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const bool written =
        out != nullptr && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr && std::fclose(out) != 0)
        return false;
    if (!written)
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
    return written;
}
