#include "datafile/file_access.h"
#include "tools/tool_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ostrel::tool {

void printError(std::string_view message) {
    std::fprintf(stderr, "ostrel-tool: %.*s\n", static_cast<int>(message.size()), message.data());
}

bool parseSize(std::string_view text, int& width, int& height) {
    // Large enough for any screen, small enough that a typo cannot ask for gigabytes.
    constexpr int kMinSide = 16;
    constexpr int kMaxSide = 8192;
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    return parseNumber(text.substr(0, x), width) && parseNumber(text.substr(x + 1), height) &&
           width >= kMinSide && height >= kMinSide && width <= kMaxSide && height <= kMaxSide;
}

bool parseArgs(Args args, std::size_t positionalCount, bool takesOutput, bool takesForce,
               ParsedArgs& parsed) {
    return parseArgs(args, positionalCount, positionalCount, takesOutput, takesForce, parsed);
}

bool parseArgs(Args args, std::size_t minPositional, std::size_t maxPositional, bool takesOutput,
               bool takesForce, ParsedArgs& parsed) {
    parsed = {};
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            parsed.positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (takesForce && arg == "--force") {
            parsed.force = true;
        } else if (takesOutput && arg == "-o") {
            if (i + 1 == args.size()) {
                printError("option -o needs a file name");
                return false;
            }
            parsed.output = args[++i];
            parsed.hasOutput = true;
        } else {
            printError("unknown option '" + arg + "'");
            return false;
        }
    }
    if (takesOutput && !parsed.hasOutput) {
        printError("missing -o FILE");
        return false;
    }
    if (parsed.positional.size() < minPositional || parsed.positional.size() > maxPositional) {
        printError(parsed.positional.size() < minPositional ? "missing argument" : "too many arguments");
        return false;
    }
    return true;
}

bool readDatafile(const std::string& path, std::vector<std::uint8_t>& image) {
    errno = 0;
    if (readFileBytes(path, image))
        return true;
    printError("cannot read " + path +
               (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
    return false;
}

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool overwrite) {
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            printError(path + " already exists (use --force to overwrite)");
        else if (errno == ELOOP)
            printError(path + " is a symbolic link; not writing through it");
        else
            printError("cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            printError("cannot write " + path + ": " + std::strerror(errno));
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    if (::close(fd) != 0) {
        printError("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace ostrel::tool
