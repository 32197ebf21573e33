// The preview's overlay (F1): where the show stands, drawn over the canvas after each frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class TextFont;

struct PreviewOverlay {
    // Told by the script's host as the show runs.
    int slot = -1;
    std::string sceneFile;
    int lineNumber = 0;
    std::string lineText;
    // Told by the reload: why a changed file was not taken ("FILE: reason"); empty when none. And
    // that the watched folder is gone, which comes first.
    std::string reloadProblem;
    std::string folderGone;

    // What the frame just made says about the show's pace.
    struct Pace {
        double showSeconds = 0.0;
        float clockUnits = 0.0f;
        bool music = false; // false: no music plays, order and row mean nothing
        int order = 0;
        int row = 0;
        double framesPerSecond = 0.0;
        double frameMilliseconds = 0.0;
    };

    // Draws the lines at the viewport's top-left corner.
    void draw(TextFont& font, const Pace& pace) const;
    // The reload's problem alone, at the bottom-left corner of a canvas of that size, wrapped to
    // its width: shown with or without the rest, so a broken save is never missed.
    void drawReloadProblem(TextFont& font, int canvasWidth, int canvasHeight) const;
};

// text in lines of at most columns characters, broken at blanks where it can, and at most
// maxLines of them (the last one ending in "..." when the text goes on).
std::vector<std::string> wrappedLines(std::string_view text, std::size_t columns, std::size_t maxLines);

} // namespace ostrel
