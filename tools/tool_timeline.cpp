// timeline FILE|DIR -o OUT.png|OUT.svg: the show on one time axis, as its own run makes it (see
// show_course.h): the loading screen, each PLAY window with its scene, the WAITs and the gaps before
// windows, the music's orders with their patterns, and a mark where an actor's trigger key started a
// sample. The picture a show maker draws by hand to line
// a cut up with the music; the spans are also printed, one a line.
#include "tools/capture/capture_length.h"
#include "tools/capture/show_course.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/picture_painting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace ostrel::tool {

namespace {

// Layout in pixels: each row's top is the one above plus its height and a gap, so the script row
// starts at 24, the music row at 72, the trigger strip at 112 and the axis at 132, and the picture
// is 168 high; changing kRowHeight moves every row below it. Time runs from kLeft to kWidth -
// kRight, 1192 pixels.
constexpr int kWidth = 1280;
constexpr int kLeft = 72; // the rows' names
constexpr int kRight = 16;
constexpr int kRowHeight = 36;
constexpr int kScriptTop = 24;
constexpr int kMusicTop = kScriptTop + kRowHeight + 12;
constexpr int kTriggerTop = kMusicTop + kRowHeight + 4;
constexpr int kTriggerHeight = 12;
constexpr int kAxisTop = kTriggerTop + kTriggerHeight + 8;
constexpr int kHeight = kAxisTop + 36;

// The name goes into SVG class attributes, span titles and the printed listing; Other, and any
// value the switch does not list, come out as "other".
const char* kindName(CourseKind kind) {
    switch (kind) {
    case CourseKind::Loading:
        return "loading";
    case CourseKind::Play:
        return "play";
    case CourseKind::Before:
        return "before";
    case CourseKind::Wait:
        return "wait";
    case CourseKind::Other:
        break;
    }
    return "other";
}

// Fill colour for a script span. index is the span's place in the whole span list, so Play colours
// alternate by that place, not by a count of Play spans alone; Before and Other share the dark
// default.
Rgb kindColour(CourseKind kind, std::size_t index) {
    switch (kind) {
    case CourseKind::Loading:
        return {110, 110, 110};
    case CourseKind::Play:
        // Neighbouring windows told apart.
        return index % 2 == 0 ? Rgb{60, 120, 200} : Rgb{40, 160, 120};
    case CourseKind::Wait:
        return {200, 150, 40};
    default:
        return {50, 50, 60};
    }
}

// The text drawn inside a script span. Before and Other get none, and svgSpan and pictureSpan
// never draw an empty label.
std::string spanLabel(const CourseSpan& span) {
    switch (span.kind) {
    case CourseKind::Loading:
        return "loading";
    case CourseKind::Play:
        return span.sceneFile;
    case CourseKind::Wait:
        return "WAIT";
    default:
        return "";
    }
}

// Example: order 3 playing pattern 7 reads "o3 p7".
std::string musicLabel(const MusicSpan& span) {
    return "o" + std::to_string(span.order) + " p" + std::to_string(span.pattern);
}

// Seconds between the axis's labelled ticks: about one every 100 pixels.
double tickStep(double seconds, double pixelsPerSecond) {
    // The first step that is wide enough on screen, or already as long as the whole show, wins.
    // Example: a 60 s show gets 1192 / 60 ≈ 19.9 pixels a second, so 5 s is 99 pixels and 10 s
    // ticks are chosen. Past the 600 s step a 1800 s step is used, however narrow it draws.
    for (const double step : {0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0})
        if (step * pixelsPerSecond >= 100.0 || step >= seconds)
            return step;
    return 1800.0;
}

struct Axis {
    double pixelsPerSecond = 1.0;
    // Maps a frame to its x. Example: frame 1800 of a 60 s show lands at 72 + 60 × 19.87 ≈ 1264,
    // the right edge kWidth - kRight.
    double x(std::uint64_t frame) const { return kLeft + courseSeconds(frame) * pixelsPerSecond; }
};

Axis axisFor(const ShowCourse& course) {
    // The one-frame floor keeps an empty course (zero frames) from dividing by zero; that single
    // frame is then spread over the full width.
    const double seconds = std::max(courseSeconds(course.frames), 1.0 / kCourseFramesPerSecond);
    return {(kWidth - kLeft - kRight) / seconds};
}

std::string number(double value) {
    char text[32];
    // Two decimals keep SVG coordinates and titles short.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Attributes here are written in double quotes, so '"' is escaped along with the characters that
// would open a tag or an entity; every other byte passes through unchanged.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string hex(Rgb colour) {
    char text[8];
    // Seven characters plus the terminator fill text exactly.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

// One span as a rectangle with its times in its title, and its label when it fits.
void svgSpan(std::string& svg, const Axis& axis, std::uint64_t first, std::uint64_t end, int top, Rgb colour,
             const std::string& cls, const std::string& label, const std::string& title) {
    // The width comes from the end frame's x, so a span that ends where the next one begins leaves
    // no gap between the rectangles.
    const double x = axis.x(first);
    const double width = axis.x(end) - x;
    svg += "<rect class=\"" + cls + "\" x=\"" + number(x) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
           number(width) + "\" height=\"" + std::to_string(kRowHeight) + "\" fill=\"" + hex(colour) +
           "\"><title>" + escaped(title) + "</title></rect>\n";
    // The label is kept only when its textWidth plus 2 pixels of margin on each side fits inside
    // the rectangle.
    if (!label.empty() && textWidth(label) + 4 <= width)
        svg += "<text x=\"" + number(x + 2) + "\" y=\"" + std::to_string(top + kRowHeight / 2 + 4) + "\">" +
               escaped(label) + "</text>\n";
}

// Reads as the kind, the start and end seconds, the script line number and then that line's text.
std::string spanTitle(const CourseSpan& span) {
    return std::string(kindName(span.kind)) + " " + number(courseSeconds(span.first)) + "s to " +
           number(courseSeconds(span.end)) + "s, line " + std::to_string(span.line) + ": " + span.lineText;
}

std::string musicTitle(const MusicSpan& span) {
    return "order " + std::to_string(span.order) + " pattern " + std::to_string(span.pattern) + " " +
           number(courseSeconds(span.first)) + "s to " + number(courseSeconds(span.end)) + "s";
}

// Calls tick(x, seconds) for each multiple of the step from 0 to the show's length. The 1e-9 slack
// keeps a last tick that falls exactly on the end from being lost to rounding: a 60 s show with 10
// s steps gets seven ticks, 0 to 60.
template <typename Tick> void forEachTick(const ShowCourse& course, const Axis& axis, Tick tick) {
    const double seconds = courseSeconds(course.frames);
    const double step = tickStep(seconds, axis.pixelsPerSecond);
    for (int i = 0; i * step <= seconds + 1e-9; ++i)
        tick(kLeft + i * step * axis.pixelsPerSecond, i * step);
}

std::string tickLabel(double seconds) {
    char text[32];
    // %g drops trailing zeros, so 0.5 prints "0.5s" and 10 prints "10s".
    std::snprintf(text, sizeof text, "%gs", seconds);
    return text;
}

// Builds the SVG in drawing order: white background, row names, script spans, music spans, trigger
// marks, then axis ticks, so later items sit on top. Each rect carries a class naming its kind and
// a title that a browser shows on hover.
std::string timelineSvg(const ShowCourse& course) {
    const Axis axis = axisFor(course);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                      "\" height=\"" + std::to_string(kHeight) +
                      "\" font-family=\"monospace\" font-size=\"11\">\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
                      "<text x=\"4\" y=\"" +
                      std::to_string(kScriptTop + kRowHeight / 2 + 4) +
                      "\">script</text>\n<text x=\"4\" y=\"" +
                      std::to_string(kMusicTop + kRowHeight / 2 + 4) + "\">music</text>\n";
    for (std::size_t i = 0; i < course.spans.size(); ++i) {
        const CourseSpan& span = course.spans[i];
        svgSpan(svg, axis, span.first, span.end, kScriptTop, kindColour(span.kind, i), kindName(span.kind),
                spanLabel(span), spanTitle(span));
    }
    // Music spans alternate two colours by position so that neighbouring orders stay apart.
    for (std::size_t i = 0; i < course.music.size(); ++i) {
        const MusicSpan& span = course.music[i];
        svgSpan(svg, axis, span.first, span.end, kMusicTop,
                i % 2 == 0 ? Rgb{170, 90, 170} : Rgb{200, 120, 90}, "order", musicLabel(span),
                musicTitle(span));
    }
    // Each trigger is a 2-pixel red bar in its own strip under the music row, titled with its time
    // and scene file.
    for (const CourseTrigger& trigger : course.triggers)
        svg +=
            "<rect class=\"trigger\" x=\"" + number(axis.x(trigger.frame)) + "\" y=\"" +
            std::to_string(kTriggerTop) + "\" width=\"2\" height=\"" + std::to_string(kTriggerHeight) +
            "\" fill=\"#d02020\"><title>" +
            escaped("sample started " + number(courseSeconds(trigger.frame)) + "s in " + trigger.sceneFile) +
            "</title></rect>\n";
    forEachTick(course, axis, [&](double x, double seconds) {
        svg += "<line x1=\"" + number(x) + "\" x2=\"" + number(x) + "\" y1=\"" + std::to_string(kAxisTop) +
               "\" y2=\"" + std::to_string(kAxisTop + 6) + "\" stroke=\"#000000\"/>\n<text x=\"" + number(x) +
               "\" y=\"" + std::to_string(kAxisTop + 20) + "\">" + tickLabel(seconds) + "</text>\n";
    });
    svg += "</svg>\n";
    return svg;
}

// Both ends are rounded to whole pixels before the width is taken, so neighbours meet edge to edge
// without overlap. A span under a pixel wide is still drawn one pixel wide.
void pictureSpan(RgbaPicture& picture, const Axis& axis, std::uint64_t first, std::uint64_t end, int top,
                 Rgb colour, const std::string& label) {
    const int x = static_cast<int>(std::lround(axis.x(first)));
    const int width = std::max(1, static_cast<int>(std::lround(axis.x(end))) - x);
    fillBox(picture, x, top, width, kRowHeight, colour);
    // A pixel of background between neighbours, where the span is wide enough to spare it.
    if (width > 2)
        fillBox(picture, x + width - 1, top, 1, kRowHeight, {255, 255, 255});
    if (!label.empty() && textWidth(label) + 4 <= width)
        drawText(picture, x + 2, top + (kRowHeight - 12) / 2, label, {255, 255, 255});
}

// Draws the same rows in the same order as timelineSvg, into a fixed 1280 × 168 picture for PNG
// encoding.
RgbaPicture timelinePicture(const ShowCourse& course) {
    const Axis axis = axisFor(course);
    RgbaPicture picture = blankPicture(kWidth, kHeight, {255, 255, 255});
    drawText(picture, 4, kScriptTop + (kRowHeight - 12) / 2, "script", {0, 0, 0});
    drawText(picture, 4, kMusicTop + (kRowHeight - 12) / 2, "music", {0, 0, 0});
    for (std::size_t i = 0; i < course.spans.size(); ++i) {
        const CourseSpan& span = course.spans[i];
        pictureSpan(picture, axis, span.first, span.end, kScriptTop, kindColour(span.kind, i),
                    spanLabel(span));
    }
    for (std::size_t i = 0; i < course.music.size(); ++i) {
        const MusicSpan& span = course.music[i];
        pictureSpan(picture, axis, span.first, span.end, kMusicTop,
                    i % 2 == 0 ? Rgb{170, 90, 170} : Rgb{200, 120, 90}, musicLabel(span));
    }
    for (const CourseTrigger& trigger : course.triggers)
        fillBox(picture, static_cast<int>(std::lround(axis.x(trigger.frame))), kTriggerTop, 2, kTriggerHeight,
                {208, 32, 32});
    // Each tick is a 6-pixel black stroke with its label under it, starting at the tick's column.
    forEachTick(course, axis, [&](double x, double seconds) {
        const int column = static_cast<int>(std::lround(x));
        fillBox(picture, column, kAxisTop, 1, 6, {0, 0, 0});
        drawText(picture, column, kAxisTop + 8, tickLabel(seconds), {0, 0, 0});
    });
    return picture;
}

// True when text ends with end, each character of end being lowered before it is compared with
// text's. Example: "out.svg" ends with ".svg".
bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.rbegin(), end.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Prints one line a span: start and end seconds to three decimals, the kind, the script line, and
// for Play windows the slot and scene. Music orders come next, then triggers, each in its list's
// order.
void printCourse(const ShowCourse& course) {
    for (const CourseSpan& span : course.spans) {
        std::printf("%9.3fs %9.3fs %-7s line %d", courseSeconds(span.first), courseSeconds(span.end),
                    kindName(span.kind), span.line);
        if (span.kind == CourseKind::Play)
            std::printf(" slot %d %s", span.slot, span.sceneFile.c_str());
        std::printf("\n");
    }
    for (const MusicSpan& span : course.music)
        std::printf("%9.3fs %9.3fs order %d pattern %d\n", courseSeconds(span.first), courseSeconds(span.end),
                    span.order, span.pattern);
    for (const CourseTrigger& trigger : course.triggers)
        std::printf("%9.3fs sample slot %d %s\n", courseSeconds(trigger.frame), trigger.slot,
                    trigger.sceneFile.c_str());
}

} // namespace

// Checks that the output can be written before the show runs, so an existing file without --force
// fails at once rather than after the whole run.
int runTimeline(const ParsedArgs& args) {
    const std::string& output = args.text("-o");
    const bool force = args.flag("--force");
    if (!outputReplaceable(output, force, "timeline"))
        return kExitFault;
    ShowSession session;
    // runShowCourse gets an empty CoursePictures below, so this command keeps no frames; the
    // canvas only gives the run a screen.
    if (!session.mount(args.positional[0]) || !session.start(640, 480))
        return kExitFault;
    ShowCourse course;
    const std::uint64_t most = static_cast<std::uint64_t>(kMaxCaptureSeconds) * kCourseFramesPerSecond;
    const bool ran = runShowCourse(session, most, {}, course);
    // The session is stopped before the result is checked, so a failed run stops it too.
    session.stop();
    if (!ran)
        return kExitFault;
    // A cut course still holds everything up to the kMaxCaptureSeconds limit; it is drawn and
    // written with a warning rather than refused.
    if (course.cut) {
        printError("the show runs on past a day; drawn up to there");
    }
    printCourse(course);
    std::vector<std::uint8_t> bytes;
    // Only an output ending in ".svg" gets SVG; any other name is written as PNG.
    if (endsWith(output, ".svg")) {
        const std::string svg = timelineSvg(course);
        bytes.assign(svg.begin(), svg.end());
    } else if (!writeImageFile(timelinePicture(course), ImageFileType::Png, StoredPixels::Rgb24, bytes)) {
        printError("cannot encode the timeline as PNG");
        return kExitFault;
    }
    // writeFile refuses to replace an existing file unless force is set.
    return writeFile(output, bytes, force) ? kExitOk : kExitFault;
}

} // namespace ostrel::tool
