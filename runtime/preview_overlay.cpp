#include "runtime/preview_overlay.h"

#include "runtime/text_font.h"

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

void PreviewOverlay::drawReloadProblem(TextFont& font, int canvasHeight) const {
    if (!font.valid() || reloadProblem.empty())
        return;
    font.print(4.0f, static_cast<float>(canvasHeight) - TextFont::kGlyphHeight - 4.0f, "reload: %.200s",
               reloadProblem.c_str());
}

} // namespace ostrel
