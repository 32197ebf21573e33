// sheet FILE|DIR -o OUT.png [--every S | --count N]: a contact sheet of the show, tiles of its frames
// in show order, each labelled with its show time and the scene it shows. The frames are the ones a
// capture at 30 frames a second writes, made by the same run (see show_course.h); the frames between
// them are not drawn.
#include "tools/capture/capture_length.h"
#include "tools/capture/show_course.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/picture_painting.h"
#include "tools/toolkit/pixel_readback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace ostrel::tool {

namespace {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;
constexpr int kTileWidth = kCanvasWidth / 4;
constexpr int kTileHeight = kCanvasHeight / 4;
constexpr int kLabelHeight = 16;
constexpr int kGap = 4;
constexpr int kColumns = 6;
// More tiles than anyone looks at on one sheet, and a sheet a PNG reader still opens.
constexpr long long kMostTiles = 600;

struct Tile {
    std::uint64_t frame = 0;
    RgbaPicture picture;
    std::string label;
};

std::string tileLabel(std::uint64_t frame, const CourseSpan& span) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2fs ", courseSeconds(frame));
    switch (span.kind) {
    case CourseKind::Loading:
        return time + std::string("loading");
    case CourseKind::Play:
        return time + span.sceneFile;
    case CourseKind::Wait:
        return time + std::string("wait ") + span.sceneFile;
    default:
        return time + span.sceneFile;
    }
}

// The frames the tiles show: with --count, the middle frame of each of N equal stretches of the
// show (whose length is found first, without drawing); with --every, frames S seconds apart from
// the first.
struct TilePlan {
    std::vector<std::uint64_t> frames; // ascending; empty with --every
    double everyFrames = 0.0;

    bool wanted(std::uint64_t frame) const {
        if (everyFrames > 0.0) {
            const double k = std::round(static_cast<double>(frame) / everyFrames);
            return std::llround(k * everyFrames) == static_cast<long long>(frame) && k < kMostTiles;
        }
        return std::binary_search(frames.begin(), frames.end(), frame);
    }
};

int planTiles(const ParsedArgs& args, TilePlan& plan) {
    if (args.given("--every") && args.given("--count"))
        return args.usageError("--every and --count choose the tiles two ways: give one");
    if (args.given("--every")) {
        plan.everyFrames = args.seconds("--every") * kCourseFramesPerSecond;
        return kExitOk;
    }
    const long long count = args.whole("--count");
    std::uint64_t frames = 0;
    const std::uint64_t most = static_cast<std::uint64_t>(kMaxCaptureSeconds) * kCourseFramesPerSecond;
    switch (countShowFrames(args.positional[0], kCourseFramesPerSecond, most, frames)) {
    case LengthResult::Counted:
        break;
    case LengthResult::Stopped:
        printError("stopped");
        return kExitFault;
    case LengthResult::TooLong:
        printError("the show runs on past a day: choose the tiles with --every");
        return kExitFault;
    case LengthResult::Failed:
        return kExitFault;
    }
    for (long long k = 0; k < count; ++k) {
        const std::uint64_t frame =
            frames * static_cast<std::uint64_t>(2 * k + 1) / static_cast<std::uint64_t>(2 * count);
        if (plan.frames.empty() || plan.frames.back() != frame)
            plan.frames.push_back(frame);
    }
    return kExitOk;
}

RgbaPicture sheetOf(const std::vector<Tile>& tiles) {
    const int columns = std::min<int>(kColumns, static_cast<int>(tiles.size()));
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const int cellWidth = kTileWidth + kGap;
    const int cellHeight = kTileHeight + kLabelHeight + kGap;
    RgbaPicture sheet = blankPicture(static_cast<std::uint32_t>(columns * cellWidth + kGap),
                                     static_cast<std::uint32_t>(rows * cellHeight + kGap), {32, 32, 32});
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int x = kGap + static_cast<int>(i) % columns * cellWidth;
        const int y = kGap + static_cast<int>(i) / columns * cellHeight;
        pasteScaled(sheet, x, y, tiles[i].picture, kTileWidth, kTileHeight);
        // As many characters as the tile is wide; the time comes first and always shows.
        const std::string label =
            tiles[i].label.substr(0, static_cast<std::size_t>(kTileWidth / textWidth(" ")));
        drawText(sheet, x, y + kTileHeight + 2, label, {255, 255, 255});
    }
    return sheet;
}

} // namespace

int runSheet(const ParsedArgs& args) {
    const std::string& output = args.text("-o");
    const bool force = args.flag("--force");
    if (!outputReplaceable(output, force, "sheet"))
        return kExitFault;
    TilePlan plan;
    if (const int status = planTiles(args, plan); status != kExitOk)
        return status;

    ShowSession session;
    if (!session.mount(args.positional[0]) || !session.start(kCanvasWidth, kCanvasHeight))
        return kExitFault;
    std::vector<Tile> tiles;
    std::vector<std::uint8_t> scratch;
    CoursePictures pictures;
    pictures.wanted = [&plan](std::uint64_t frame) { return plan.wanted(frame); };
    pictures.picture = [&](std::uint64_t frame, const CourseSpan& span) {
        Tile& tile = tiles.emplace_back();
        tile.frame = frame;
        tile.picture.width = kCanvasWidth;
        tile.picture.height = kCanvasHeight;
        readPixelsTopDown(0, 0, kCanvasWidth, kCanvasHeight, 4, tile.picture.rgba, scratch);
        // Only the shrunk copy is kept: a long sheet holds hundreds of tiles.
        RgbaPicture small = blankPicture(kTileWidth, kTileHeight, {0, 0, 0});
        pasteScaled(small, 0, 0, tile.picture, kTileWidth, kTileHeight);
        tile.picture = std::move(small);
        tile.label = tileLabel(frame, span);
    };
    ShowCourse course;
    const std::uint64_t most = static_cast<std::uint64_t>(kMaxCaptureSeconds) * kCourseFramesPerSecond;
    const bool ran = runShowCourse(session, most, pictures, course);
    session.stop();
    if (!ran)
        return kExitFault;
    if (tiles.empty()) {
        printError("the show presented no frame");
        return kExitFault;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i)
        std::printf("tile %zu: %s\n", i, tiles[i].label.c_str());
    std::vector<std::uint8_t> png;
    if (!writeImageFile(sheetOf(tiles), ImageFileType::Png, StoredPixels::Rgb24, png)) {
        printError("cannot encode the sheet as PNG");
        return kExitFault;
    }
    if (!writeFile(output, png, force))
        return kExitFault;
    std::printf("%s: %zu tiles\n", output.c_str(), tiles.size());
    return kExitOk;
}

} // namespace ostrel::tool
