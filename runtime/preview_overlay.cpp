/*
 * Draws the preview's status text and any reload problem over the canvas with a text font. The
 * status lines stack down from the top-left, each a glyph height plus two pixels below the last.
 * The reload text is wrapped by wrappedLines and drawn upward from the bottom-left, so it stays
 * visible whatever the status lines do. Both draws do nothing when the font is not valid.
 */
#include "runtime/preview_overlay.h"

#include "runtime/text_font.h"

#include <algorithm>

namespace ostrel {

void PreviewOverlay::draw(TextFont& font, const Pace& pace) const {
    if (!font.valid())
        return;
    constexpr float kLeft = 4.0f;
    constexpr float kLine = TextFont::kGlyphHeight + 2.0f;
    float y = 4.0f;
    font.print(kLeft, y, "time %.3f s  %.1f units", pace.showSeconds, static_cast<double>(pace.clockUnits));
    y += kLine;
    // The font takes at most 255 characters a line; a script line is cut to fit.
    font.print(kLeft, y, "line %d: %.200s", lineNumber, lineText.c_str());
    y += kLine;
    // A slot below zero means no scene slot is in use.
    if (slot >= 0)
        font.print(kLeft, y, "slot %d: %.200s", slot, sceneFile.c_str());
    else
        font.print(kLeft, y, "slot -");
    y += kLine;
    if (pace.music)
        font.print(kLeft, y, "music %02d:%02d", pace.order, pace.row);
    else
        font.print(kLeft, y, "music -");
    y += kLine;
    font.print(kLeft, y, "%.1f fps  %.1f ms", pace.framesPerSecond, pace.frameMilliseconds);
}

void PreviewOverlay::drawReloadProblem(TextFont& font, int canvasWidth, int canvasHeight) const {
    // Nothing to show when both messages are empty.
    if (!font.valid() || (reloadProblem.empty() && folderGone.empty()))
        return;
    constexpr float kMargin = 4.0f;
    constexpr float kLine = TextFont::kGlyphHeight + 2.0f;
    // A third of the canvas at most, so the show stays in sight.
    const auto columns = static_cast<std::size_t>(std::max(1, (canvasWidth - 8) / TextFont::kGlyphWidth));
    const auto rows = static_cast<std::size_t>(std::max(1, canvasHeight / 3 / static_cast<int>(kLine)));
    // A gone folder is reported in place of a file's refusal.
    const std::string text = "reload: " + (folderGone.empty() ? reloadProblem : folderGone);
    const std::vector<std::string> lines = wrappedLines(text, columns, rows);
    // Places the block so its last line ends a margin above the bottom edge; the added 2 takes
    // back the spacing below the last line.
    float y = static_cast<float>(canvasHeight) - kMargin - kLine * static_cast<float>(lines.size()) + 2.0f;
    for (const std::string& line : lines) {
        font.print(kMargin, y, "%s", line.c_str());
        y += kLine;
    }
}

std::vector<std::string> wrappedLines(std::string_view text, std::size_t columns, std::size_t maxLines) {
    std::vector<std::string> lines;
    if (columns == 0 || maxLines == 0)
        return lines;
    while (!text.empty()) {
        // On the last allowed line, with more text than fits, the rest is cut: with 10 columns, 7
        // characters and "..." are kept.
        if (lines.size() + 1 == maxLines && text.size() > columns) {
            // With 3 columns or fewer, the line holds dots alone.
            const std::size_t keep = columns > 3 ? columns - 3 : 0;
            lines.push_back(std::string(text.substr(0, keep)) +
                            std::string(std::min<std::size_t>(3, columns), '.'));
            break;
        }
        std::size_t cut = std::min(columns, text.size());
        if (cut < text.size()) {
            // Break after the last blank that fits; a word longer than the line is cut where it must.
            const std::size_t blank = text.substr(0, cut + 1).find_last_of(' ');
            // A blank at 0 would give an empty line and no progress, so the hard cut is kept then.
            if (blank != std::string_view::npos && blank > 0)
                cut = blank;
        }
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        // Blanks at the break are dropped so the next line does not begin with one.
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    }
    return lines;
}

} // namespace ostrel
