// render: frames of a scene, drawn offscreen the way consecutive PLAY frames draw them, saved as PNG.
// What a demo maker compares with the formulas, and what tests compare with their expectations.
// Frames of one run share the scene, so actors carry their state from one frame to the next.
#include "datafile/vfs.h"
#include "scene/scene.h"
#include "textures/image_writer.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/pixel_readback.h"
#include "tools/toolkit/time_option.h"
#include "tools/toolkit/tool_session.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::tool {

namespace {

// Output names of a sequence: a printf-style pattern with exactly one integer conversion
// ("f%04d.png"), where "%%" stands for "%". Width and precision take at most two digits.
struct NamePattern {
    std::string before;
    std::string conversion;
    std::string after;

    std::string nameOf(int index) const {
        char number[128];
        std::snprintf(number, sizeof number, conversion.c_str(), index);
        return before + number + after;
    }
};

bool skipDigits(const std::string& text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i - start <= 2;
}

bool parseNamePattern(const std::string& text, NamePattern& pattern) {
    std::string* part = &pattern.before;
    bool found = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *part += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            *part += '%';
            ++i;
            continue;
        }
        if (found)
            return false;
        std::size_t j = i + 1;
        while (j < text.size() && std::strchr("-+ 0#", text[j]) != nullptr)
            ++j;
        if (!skipDigits(text, j))
            return false;
        if (j < text.size() && text[j] == '.' && !skipDigits(text, ++j))
            return false;
        if (j >= text.size() || std::strchr("diouxX", text[j]) == nullptr)
            return false;
        pattern.conversion = text.substr(i, j - i + 1);
        found = true;
        part = &pattern.after;
        i = j;
    }
    return found;
}

struct RenderOptions {
    std::string content;
    std::string scene;
    std::vector<TimeValue> at;
    long long camera = 0;
    CanvasSize size;
    bool force = false;
    bool gles = false;
    // The file of each frame, in the order of the times.
    std::vector<std::string> outputs;
};

// The checked arguments as render uses them; a usage error's exit code when -o does not fit the times.
int readRenderArgs(const ParsedArgs& args, RenderOptions& options) {
    options.content = args.positional[0];
    options.scene = args.positional[1];
    options.at = args.times("--at");
    options.camera = args.whole("--camera");
    options.size = args.size("--size");
    options.force = args.flag("--force");
    options.gles = args.flag("--gles");
    const std::string& output = args.text("-o");
    if (options.at.size() == 1) {
        options.outputs.push_back(output);
        return kExitOk;
    }
    NamePattern pattern;
    if (!parseNamePattern(output, pattern))
        return args.usageError(
            "with several times, -o takes a pattern with one integer conversion, like f%04d.png");
    for (std::size_t i = 0; i < options.at.size(); ++i)
        options.outputs.push_back(pattern.nameOf(static_cast<int>(i)));
    return kExitOk;
}

// The frame as the window would show it, top row first.
RgbaPicture readFrame(int width, int height) {
    RgbaPicture picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> bottomUp;
    readPixelsTopDown(0, 0, width, height, 4, picture.rgba, bottomUp);
    return picture;
}

// The share of the frame's pixels that differ from the black it was cleared to, in percent: tells
// at a glance whether the camera sees anything at all.
int drawnPercent(const RgbaPicture& picture) {
    std::size_t drawn = 0;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        drawn += (picture.rgba[i] | picture.rgba[i + 1] | picture.rgba[i + 2]) != 0 ? 1 : 0;
    const std::size_t pixels = picture.rgba.size() / 4;
    return pixels == 0 ? 0 : static_cast<int>(drawn * 100 / pixels);
}

} // namespace

int runRender(const ParsedArgs& args) {
    RenderOptions options;
    if (const int usage = readRenderArgs(args, options); usage != kExitOk)
        return usage;
    // Refused before anything is drawn, rather than after some frames were written.
    if (!outputsReplaceable(options.outputs, options.force, "render"))
        return kExitFault;
    const int width = options.size.width;
    const int height = options.size.height;
    SceneSession session;
    // The configured canvas of that size, letterbox included.
    session.parts.services.canvas = {width, height, true, letterboxHeightFor(width)};
    // Sound actors play into a silent output, as in the player without a sound device.
    if (!session.open(options.content, options.gles ? ContextApi::Gles2 : ContextApi::DesktopGl) ||
        !session.startSilentSound())
        return kExitFault;

    Scene scene;
    if (!loadScene(session.vfs, session.parts.services, options.scene, scene)) {
        printError(options.scene + " does not load (run check for the reasons)");
        return kExitFault;
    }
    session.parts.textureCache.Load(session.vfs);
    std::vector<float> times;
    for (const TimeValue& at : options.at) {
        const double frame = sceneFramesOf(at, scene.framesPerSecond);
        if (!sceneFrameFits(frame, times.emplace_back())) {
            printError("--at " + describeSceneFrame(frame, scene.framesPerSecond) +
                       ": beyond any scene's time");
            return kExitUsage;
        }
    }
    Camera* camera = findCamera(scene, options.camera);
    if (camera == nullptr)
        return kExitFault;
    scene.currentCamera = camera;
    // A camera aims at where its target stood after the previous frame; one silent pass at the first
    // time stands in for the frame before it, so the target is seen where it is at T.
    scene.animateItems(times.front());
    resetLights();
    int result = kExitOk;
    for (std::size_t i = 0; i < times.size() && result == kExitOk; ++i) {
        // As PLAY does before every frame: a camera switch actor's choice lasts to the frame's end.
        scene.currentCamera = camera;
        drawDevice().clearColourAndDepth();
        scene.render(times[i]);
        drawDevice().finish();
        const RgbaPicture frame = readFrame(width, height);
        std::vector<std::uint8_t> png;
        if (!writeImageFile(frame, ImageFileType::Png, StoredPixels::Rgb24, png)) {
            printError("cannot encode the frame as PNG");
            result = kExitFault;
        } else if (!writeFile(options.outputs[i], png, options.force)) {
            result = kExitFault;
        } else {
            std::printf("%s: %dx%d, %d%% of the frame drawn\n", options.outputs[i].c_str(), width, height,
                        drawnPercent(frame));
        }
    }
    // The scene's display lists go while the context is still current.
    scene.destroy();
    return result;
}

} // namespace ostrel::tool
