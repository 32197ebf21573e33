// fix IN... -o DIR [--force]: engine-ready copies of LightWave content as other tools write it.
// Objects and scenes go through their fixers, the script gets CR LF line ends, every other file is
// copied unchanged; each input, and each regular file under an input folder, lands in DIR under its
// own file name, so a folder of content becomes one flat folder ready to pack. Output names come from input
// names: none may lead out of DIR, none may be an input, and every refusal happens before the first file is
// written.
#include "lightwave/lwo_fixer.h"
#include "lightwave/lws_fixer.h"
#include "tools/script_line_ends.h"
#include "tools/tool_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace ostrel::tool {

namespace {

namespace fs = std::filesystem;

struct Job {
    fs::path input;
    fs::path output;
};

bool collectInputs(const std::vector<std::string>& arguments, std::vector<fs::path>& files) {
    for (const std::string& argument : arguments) {
        std::error_code error;
        const fs::path path = argument;
        if (fs::is_directory(path, error)) {
            std::vector<fs::path> found;
            // Links to folders are not followed, so a link back up the tree cannot loop.
            for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file(error))
                    found.push_back(it->path());
            if (error) {
                printError("cannot read folder " + argument + ": " + error.message());
                return false;
            }
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        } else {
            printError(argument + ": no such file or folder");
            return false;
        }
    }
    return true;
}

// The identity of a file on its device, to tell an input from an output however each is named.
bool identity(const fs::path& path, std::pair<dev_t, ino_t>& id) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

bool planJobs(const std::vector<fs::path>& inputs, const fs::path& folder, bool force,
              std::vector<Job>& jobs) {
    std::map<std::string, fs::path> byName;
    std::set<std::pair<dev_t, ino_t>> inputIds;
    for (const fs::path& input : inputs) {
        const std::string name = input.filename().string();
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
            printError("refusing input name '" + input.string() + "': it names no file inside " +
                       folder.string());
            return false;
        }
        const auto [at, fresh] = byName.emplace(name, input);
        if (!fresh) {
            printError(input.string() + " and " + at->second.string() + " would both be written as " +
                       (folder / name).string());
            return false;
        }
        std::pair<dev_t, ino_t> id;
        if (identity(input, id))
            inputIds.insert(id);
        jobs.push_back({input, folder / name});
    }
    for (const Job& job : jobs) {
        std::error_code error;
        if (fs::symlink_status(job.output, error).type() == fs::file_type::not_found)
            continue;
        std::pair<dev_t, ino_t> id;
        if (identity(job.output, id) && inputIds.contains(id)) {
            printError(job.output.string() + " is one of the inputs; fix never overwrites its input");
            return false;
        }
        // A folder, a link or a device there, or a file this process may not write, is refused
        // before anything is written, so one bad output cannot leave half the others replaced.
        if (!outputReplaceable(job.output.string(), force, "fix"))
            return false;
    }
    return true;
}

// The fixed bytes and the report line's text; false after printing why the file was not fixed.
bool fixFile(const Job& job, const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
             std::string& report) {
    std::vector<std::uint8_t> fixed;
    const lwo::FixReport object = lwo::fixObject(in, fixed);
    if (object.isLwo2) {
        if (!object.fault.empty()) {
            printError(job.input.string() + ": not fixed: " + object.fault);
            return false;
        }
        out = std::move(fixed);
        report = object.describe();
        return true;
    }
    std::string text;
    const std::string_view original(reinterpret_cast<const char*>(in.data()), in.size());
    const lws::FixReport scene = lws::fixScene(original, text);
    if (scene.isScene) {
        out.assign(text.begin(), text.end());
        report = scene.describe();
        return true;
    }
    if (isScriptName(job.input.filename().string())) {
        const std::string script = scriptWithCrLf(original, report);
        out.assign(script.begin(), script.end());
        return true;
    }
    out = in;
    report = "unchanged";
    return true;
}

} // namespace

int runFix(const ParsedArgs& args) {
    const bool force = args.flag("--force");
    std::vector<fs::path> inputs;
    if (!collectInputs(args.positional, inputs))
        return kExitFault;
    const fs::path folder = args.text("-o");
    std::vector<Job> jobs;
    if (!planJobs(inputs, folder, force, jobs))
        return kExitFault;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        printError("cannot create folder " + folder.string());
        return kExitFault;
    }

    bool faults = false;
    std::vector<std::uint8_t> in, out;
    for (const Job& job : jobs) {
        if (!readDatafile(job.input.string(), in)) {
            faults = true;
            continue;
        }
        std::string report;
        if (!fixFile(job, in, out, report)) {
            faults = true;
            continue;
        }
        if (!writeFile(job.output.string(), out, force))
            return kExitFault;
        std::printf("%s: %s\n", job.input.string().c_str(), report.c_str());
    }
    return faults ? kExitFault : kExitOk;
}

} // namespace ostrel::tool
