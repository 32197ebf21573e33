// render: frames of a scene, drawn offscreen the way consecutive PLAY frames draw them, saved as PNG.
// What a demo maker compares with the formulas, and what tests compare with their expectations.
// Frames of one run share the scene, so actors carry their state from one frame to the next.
#include "datafile/vfs.h"
#include "platform/offscreen_context.h"
#include "platform/sound.h"
#include "runtime/engine_config.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "textures/image_writer.h"
#include "tools/scene_loading.h"
#include "tools/time_option.h"
#include "tools/tool_commands.h"

#include <GL/gl.h>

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
    std::string output;
    std::vector<TimeValue> at;
    std::vector<float> times; // at, in scene frames once the scene is loaded
    int camera = 1;
    int width = 640;
    int height = 480;
    bool force = false;
    // The file of each frame, in the order of times.
    std::vector<std::string> outputs;
};

// False after printing why: the caller reports a usage error.
bool parseRenderArgs(Args args, RenderOptions& options) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--at" || arg == "--camera" || arg == "--size" || arg == "-o";
        if (takesValue && i + 1 == args.size()) {
            printError("option " + arg + " needs a value");
            return false;
        }
        bool valid = true;
        if (arg == "--at") {
            options.at.clear();
            valid = parseTimeList(args[++i], options.at);
        } else if (arg == "--camera") {
            valid = parseNumber(args[++i], options.camera) && options.camera >= 1;
        } else if (arg == "--size") {
            valid = parseSize(args[++i], options.width, options.height);
        } else if (arg == "-o") {
            options.output = args[++i];
        } else if (arg == "--force") {
            options.force = true;
        } else if (!arg.empty() && arg[0] == '-') {
            printError("unknown option '" + arg + "'");
            return false;
        } else {
            positional.push_back(arg);
        }
        if (!valid) {
            printError("bad value '" + args[i] + "' for " + arg +
                       " (times: frames, or 12.5s, 375f, 380u, separated by commas; camera: from 1; size: "
                       "WxH, each 16 to 8192)");
            return false;
        }
    }
    if (positional.size() != 2) {
        printError(positional.size() < 2 ? "missing argument" : "too many arguments");
        return false;
    }
    if (options.at.empty()) {
        printError("missing --at T");
        return false;
    }
    if (options.output.empty()) {
        printError("missing -o FILE");
        return false;
    }
    if (options.at.size() == 1) {
        options.outputs.push_back(options.output);
    } else {
        NamePattern pattern;
        if (!parseNamePattern(options.output, pattern)) {
            printError("with several times, -o takes a pattern with one integer conversion, like f%04d.png");
            return false;
        }
        for (std::size_t i = 0; i < options.at.size(); ++i)
            options.outputs.push_back(pattern.nameOf(static_cast<int>(i)));
    }
    options.content = positional[0];
    options.scene = positional[1];
    return true;
}

// Refuses before anything is drawn, rather than after some frames were written.
bool outputsFree(const RenderOptions& options) {
    if (options.force)
        return true;
    for (const std::string& name : options.outputs) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) {
            printError(name + " already exists (use --force to overwrite)");
            return false;
        }
    }
    return true;
}

// The frame as the window would show it, top row first.
RgbaPicture readFrame(int width, int height) {
    RgbaPicture picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() +
                        static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(height - 1 - y)),
                    rowBytes,
                    picture.rgba.begin() +
                        static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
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

int runRender(Args args) {
    RenderOptions options;
    if (!parseRenderArgs(args, options))
        return kExitUsage;
    if (!outputsFree(options))
        return kExitFault;
    VFS vfs;
    if (!mountContent(options.content, vfs))
        return kExitFault;
    // The configured canvas of that size, letterbox included.
    SceneServiceParts parts;
    parts.services.canvas = {options.width, options.height, true, letterboxHeightFor(options.width)};
    // Sound actors play into a silent output, as in the player without a sound device.
    parts.sound.init(SoundSystem::kNoSoundDevice, EngineConfig{}.sampleRate);
    OffscreenContext context;
    if (!createContext(context, options.width, options.height))
        return kExitFault;

    Scene scene;
    if (!loadScene(vfs, parts.services, options.scene, scene)) {
        printError(options.scene + " does not load (run check for the reasons)");
        return kExitFault;
    }
    parts.textureCache.Load(vfs);
    for (const TimeValue& at : options.at)
        options.times.push_back(static_cast<float>(sceneFramesOf(at, scene.framesPerSecond)));
    if (static_cast<std::size_t>(options.camera) > scene.cameras.size()) {
        printError("the scene has " + std::to_string(scene.cameras.size()) + " cameras, no camera " +
                   std::to_string(options.camera));
        return kExitFault;
    }
    Camera* camera = scene.cameras[static_cast<std::size_t>(options.camera - 1)].get();
    scene.currentCamera = camera;
    // A camera aims at where its target stood after the previous frame; one silent pass at the first
    // time stands in for the frame before it, so the target is seen where it is at T.
    scene.animateItems(options.times.front());
    resetLights();
    int result = kExitOk;
    for (std::size_t i = 0; i < options.times.size() && result == kExitOk; ++i) {
        // As PLAY does before every frame: a camera switch actor's choice lasts to the frame's end.
        scene.currentCamera = camera;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render(options.times[i]);
        glFinish();
        const RgbaPicture frame = readFrame(options.width, options.height);
        std::vector<std::uint8_t> png;
        if (!writeImageFile(frame, ImageFileType::Png, StoredPixels::Rgb24, png)) {
            printError("cannot encode the frame as PNG");
            result = kExitFault;
        } else if (!writeFile(options.outputs[i], png, options.force)) {
            result = kExitFault;
        } else {
            std::printf("%s: %dx%d, %d%% of the frame drawn\n", options.outputs[i].c_str(), options.width,
                        options.height, drawnPercent(frame));
        }
    }
    // The scene's display lists and textures go while the context is still current.
    scene.destroy();
    parts.textureCache.release();
    return result;
}

} // namespace ostrel::tool
