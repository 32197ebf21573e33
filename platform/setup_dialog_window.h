// The setup dialog on screen. It runs before anything else of the engine exists, opens its own
// connection to the display and leaves nothing behind when it closes.
#pragma once

#include <string>

namespace ostrel {

struct SetupDialogChoices {
    // In: how the boxes start. Out (after Go!): how the viewer left them.
    bool bits16 = false; // "16 BPP" selected rather than "32 BPP"
    bool fullscreen = false;
    bool bilinear = false;
    bool mipMapping = false;
    bool sixteenBit = false;
    bool stereo = false;
    bool noSound = false;
    // Out: the selected entries of the two lists, as their texts ("640 x 480", "44100 Hz").
    std::string resolution;
    std::string sampleRate;
};

enum class SetupDialogEnd {
    Go,        // Go! (or Return)
    Exit,      // Exit, Escape or the close box
    NoDisplay, // no display could be opened to show it
};

// Shows the dialog modally, the boxes as choices says and entry 3 of both lists selected. choices
// is untouched unless the end is Go; for NoDisplay, problem says why in a few words.
SetupDialogEnd runSetupDialog(SetupDialogChoices& choices, std::string& problem);

} // namespace ostrel
