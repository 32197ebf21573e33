// The reload's reason on the overlay: wrapped to the window, with nothing of it lost at the edge.
#include "runtime/preview_overlay.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PreviewOverlayTest, TheReasonIsWrappedAtBlanksAndCutOnlyPastItsLastLine) {
    const std::string reason =
        "reload: red.lwo: scene_red.lws does not load with it (LWSLDR(LoadObjectLayer) - File "
        "\"box.lwo\" not found)";
    const struct {
        std::size_t columns;
        std::size_t maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {200, 4, {reason}},
        {40,
         4,
         {"reload: red.lwo: scene_red.lws does not", "load with it (LWSLDR(LoadObjectLayer) -",
          "File \"box.lwo\" not found)"}},
        {40, 2, {"reload: red.lwo: scene_red.lws does not", "load with it (LWSLDR(LoadObjectLayer)..."}},
        // A word longer than the line is cut where it must be.
        {10, 3, {"reload:", "red.lwo:", "scene_r..."}},
        {6, 2, {"reload", ":"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::vector<std::string> lines =
            wrappedLines(c.columns == 6 ? "reload:" : reason, c.columns, c.maxLines);
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), c.columns) << line;
    }
}

} // namespace
} // namespace ostrel
