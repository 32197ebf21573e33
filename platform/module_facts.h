// What a tracker module says about itself, read through the same library that plays it: the facts a
// show maker lines a cut up with (which order starts when, how fast the rows go).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct ModuleOrder {
    int pattern = -1; // -1 for an order entry that names no pattern (a separator or the song's end)
    int rows = 0;
    // Where playing from the song's start first reaches the order's first row; negative when
    // playing from the start never gets there.
    double startSeconds = -1.0;
};

struct ModuleFacts {
    std::string title;
    std::string format;    // the library's long name of the file's type
    std::string formatTag; // its short one, the usual file name extension: "it", "mod", "xm"
    int speed = 0;         // ticks per row at the song's start
    int tempo = 0;         // beats per minute at the song's start
    int channels = 0;
    double lengthSeconds = 0.0; // played once from the start, without looping
    std::vector<ModuleOrder> orders;
};

// False when the bytes are not a module the player can play.
bool readModuleFacts(std::span<const std::uint8_t> bytes, ModuleFacts& facts);

// Whether a file of this name is of a tracker format a show's music comes in (by its extension, in
// any case); the sound library plays more, by their bytes.
bool isModuleFileName(std::string_view name);

} // namespace ostrel
