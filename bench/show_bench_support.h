// What the benchmarks that measure the show itself share: its datafile (the path given on the
// command line, or the build's own) mounted with the engine's message boxes silenced, the median of
// a run of timings, and the machine's load average to print beside them.
#pragma once

#include "datafile/vfs.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace ostrel::bench {

// False after printing why, with the benchmark's name.
inline bool mountShowDatafile(int argc, char** argv, const char* name, const char* builtShow, VFS& vfs,
                              std::string& datafile) {
    datafile = argc > 1 ? argv[1] : builtShow;
    setMessageBoxHook([](std::string_view, std::string_view, MessageIcon) {});
    if (vfs.Mount(SourceKind::Datafile, datafile))
        return true;
    std::fprintf(stderr, "%s: cannot mount %s\n", name, datafile.c_str());
    return false;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace ostrel::bench
