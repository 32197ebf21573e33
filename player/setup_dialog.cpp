/*
 * Translates between EngineConfig and the dialog's boxes and lists, runs the dialog, and writes
 * the viewer's answer back into the configuration only after Go.
 */
#include "player/setup_dialog.h"

#include <cstdio>
#include <string>

namespace ostrel {

SetupDialogChoices openingChoices(const EngineConfig& config) {
    SetupDialogChoices choices;
    // Any depth but 32 opens with the 16-bit box ticked, 24 included.
    choices.bits16 = config.bitsPerPixel != 32;
    choices.fullscreen = config.fullscreen != 0;
    // These four start ticked whatever the configuration holds.
    choices.bilinear = true;
    choices.mipMapping = true;
    choices.sixteenBit = true;
    choices.stereo = true;
    choices.noSound = config.noSound != 0;
    return choices;
}

void readBackChoices(const SetupDialogChoices& choices, EngineConfig& config) {
    int width = 0;
    int height = 0;
    // The lists hold only well-formed entries; a text that does not read leaves its fields alone.
    if (std::sscanf(choices.resolution.c_str(), "%i x %i", &width, &height) == 2) {
        config.width = width;
        config.height = height;
    }
    int rate = 0;
    if (std::sscanf(choices.sampleRate.c_str(), "%i Hz", &rate) == 1)
        config.sampleRate = rate;
    config.bitsPerPixel = choices.bits16 ? 16 : 32;
    config.fullscreen = choices.fullscreen ? 1 : 0;
    config.bilinear = choices.bilinear ? 1 : 0;
    config.mipMapping = choices.mipMapping ? 1 : 0;
    config.sixteenBit = choices.sixteenBit ? 1 : 0;
    config.stereo = choices.stereo ? 1 : 0;
    config.noSound = choices.noSound ? 1 : 0;
}

int ShowSetupDialog(EngineConfig& config) {
    SetupDialogChoices choices = openingChoices(config);
    std::string problem;
    switch (runSetupDialog(choices, problem)) {
    case SetupDialogEnd::Go:
        readBackChoices(choices, config);
        return 1;
    case SetupDialogEnd::Exit:
        return 0;
    // NoDisplay leaves the switch so the problem is printed and -1 returned.
    case SetupDialogEnd::NoDisplay:
        break;
    }
    std::fprintf(stderr, "ostrel: the setup dialog cannot be shown: %s\n", problem.c_str());
    return -1;
}

} // namespace ostrel
