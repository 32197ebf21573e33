/*
 * Splits a capture into segments and reads and writes the text manifest each segment carries.
 * Segment ranges come from integer arithmetic on the frame span alone. formatManifest writes the
 * keys in a fixed order; parseManifest reads them back in any order but demands every key exactly
 * once. contentIdentity hashes the mounted show, so manifests from different shows do not match.
 */
#include "tools/capture/capture_segment.h"

#include "datafile/vfs.h"
#include "tools/toolkit/tool_output.h"

#include <charconv>
#include <cstdio>
#include <system_error>
#include <vector>

namespace ostrel::tool {

namespace {

constexpr std::string_view kManifestMagic = "ostrel-capture-segment 1";

// Runs of spaces, and spaces at either end, yield no empty fields: "a  b " gives two.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t stop = space == std::string_view::npos ? line.size() : space;
        if (stop > start)
            fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

// Digits only, all of the text, at most 19 of them (so no count can overflow).
bool parseCount(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19)
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop == end rejects trailing text such as 12a.
    return error == std::errc() && stop == end;
}

// "A/B" as two numbers.
bool parsePair(std::string_view text, char separator, std::uint64_t& a, std::uint64_t& b) {
    // Splits at the first separator only, so "1/2/3" fails because "2/3" is not a count.
    const std::size_t at = text.find(separator);
    return at != std::string_view::npos && parseCount(text.substr(0, at), a) &&
           parseCount(text.substr(at + 1), b);
}

} // namespace

std::optional<SegmentIndex> parseSegmentIndex(std::string_view text) {
    std::uint64_t index = 0;
    std::uint64_t count = 0;
    // Rejects 0/5 and 6/5; count at most kMaxSegments also makes both casts to 32 bits lossless.
    if (!parsePair(text, '/', index, count) || index < 1 || index > count || count > kMaxSegments)
        return std::nullopt;
    return SegmentIndex{static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(count)};
}

FrameRange segmentRange(FrameRange span, SegmentIndex segment) {
    // Each boundary is first + length * k / count with integer division, and neighbours share it:
    // span [0, 10) in 3 gives [0, 3), [3, 6) and [6, 10), and the last end is first + length
    // exactly.
    const std::uint64_t length = span.end - span.first;
    // length * index stays far below 2^64: a day at 240 frames/s times kMaxSegments.
    return {span.first + length * (segment.index - 1) / segment.count,
            span.first + length * segment.index / segment.count};
}

std::string formatManifest(const SegmentManifest& m) {
    char text[512];
    // Every line, the last included, ends in a newline, which parseManifest requires.
    std::snprintf(
        text, sizeof text,
        "%.*s\ndatafile %s\nsize %dx%d\nfps %u\nsegment %u/%u\nframes %llu %llu\nsamples %llu "
        "%llu\nvideo-bytes %llu\n",
        static_cast<int>(kManifestMagic.size()), kManifestMagic.data(), m.datafile.c_str(), m.width, m.height,
        m.framesPerSecond, m.segment.index, m.segment.count, static_cast<unsigned long long>(m.frames.first),
        static_cast<unsigned long long>(m.frames.end), static_cast<unsigned long long>(m.firstSample),
        static_cast<unsigned long long>(m.endSample), static_cast<unsigned long long>(m.videoBytes));
    return text;
}

std::optional<SegmentManifest> parseManifest(std::string_view text, std::string& why) {
    SegmentManifest m;
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        // Text that does not end in a newline is taken as a copy cut short; empty text yields no
        // lines and fails the check below.
        if (newline == std::string_view::npos) {
            why = "its last line is cut short";
            return std::nullopt;
        }
        lines.push_back(text.substr(start, newline - start));
        start = newline + 1;
    }
    if (lines.empty() || lines[0] != kManifestMagic) {
        why = "it is not a capture segment's manifest";
        return std::nullopt;
    }
    // Each key exactly once, each with its own shape.
    unsigned seen = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = splitFields(lines[i]);
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        // A blank or one-word line has fewer than two fields and leaves valid false, so it is
        // reported as not understood.
        bool valid = f.size() >= 2;
        unsigned bit = 0;
        if (!valid) {
        } else if (f[0] == "datafile" && f.size() == 2) {
            bit = 1;
            // Exactly the form contentIdentity prints: 16 lowercase hex digits.
            valid = f[1].size() == 16 && f[1].find_first_not_of("0123456789abcdef") == std::string_view::npos;
            m.datafile = std::string(f[1]);
        } else if (f[0] == "size" && f.size() == 2) {
            bit = 2;
            valid = parsePair(f[1], 'x', a, b) && a >= 1 && a <= 8192 && b >= 1 && b <= 8192;
            m.width = static_cast<int>(a);
            m.height = static_cast<int>(b);
        } else if (f[0] == "fps" && f.size() == 2) {
            bit = 4;
            valid = parseCount(f[1], a) && a >= 1 && a <= 1000;
            m.framesPerSecond = static_cast<unsigned>(a);
        } else if (f[0] == "segment" && f.size() == 2) {
            bit = 8;
            const std::optional<SegmentIndex> segment = parseSegmentIndex(f[1]);
            valid = segment.has_value();
            if (segment)
                m.segment = *segment;
        } else if (f[0] == "frames" && f.size() == 3) {
            bit = 16;
            valid = parseCount(f[1], m.frames.first) && parseCount(f[2], m.frames.end) &&
                    m.frames.first < m.frames.end;
        } else if (f[0] == "samples" && f.size() == 3) {
            bit = 32;
            valid = parseCount(f[1], m.firstSample) && parseCount(f[2], m.endSample) &&
                    m.firstSample <= m.endSample;
        } else if (f[0] == "video-bytes" && f.size() == 2) {
            bit = 64;
            valid = parseCount(f[1], m.videoBytes);
        } else {
            valid = false;
        }
        if (!valid || (seen & bit) != 0) {
            why = "line " + std::to_string(i + 1) + " is not understood";
            return std::nullopt;
        }
        seen |= bit;
    }
    // 127 is all seven key bits, 1 through 64, set together.
    if (seen != 127) {
        why = "it lacks a line";
        return std::nullopt;
    }
    return m;
}

std::string contentIdentity(const VFS& vfs) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    // Files are taken in mount order, so the same members mounted in another order give another
    // value.
    for (std::size_t i = 0; i < vfs.fileCount(); ++i) {
        const VfsFile& file = vfs.file(i);
        for (const char c : file.name)
            mix(static_cast<std::uint8_t>(c));
        // A zero byte after the name, then the low 32 bits of the size with the least significant
        // byte first, keep the boundaries between name and content from shifting between files.
        mix(0);
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<std::uint8_t>(file.size >> shift));
        for (const std::uint8_t byte : file.bytes())
            mix(byte);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace ostrel::tool
