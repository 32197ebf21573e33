#include "runtime/reload_trial.h"

#include "actors/actor_factory.h"
#include "anim/random_sequence.h"
#include "base/debug_log.h"
#include "datafile/ascii_case.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "scene/music_slots.h"
#include "scene/point_cache_loader.h"
#include "scene/scene.h"
#include "script/line_scanner.h"
#include "script/script_runner.h"
#include "textures/image_decoder.h"
#include "textures/texture_cache.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ostrel {

namespace {

enum class FileKind { Script, Scene, Image, Other };

std::string_view extensionOf(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool hasExtension(std::string_view name, std::initializer_list<std::string_view> extensions) {
    const std::string_view extension = extensionOf(name);
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view candidate) {
        return equalsIgnoreAsciiCase(extension, candidate);
    });
}

FileKind kindOf(std::string_view name) {
    if (isScriptFile(name))
        return FileKind::Script;
    if (hasExtension(name, {"lws", "lwo", "mdd"}))
        return FileKind::Scene;
    if (isImageFile(name))
        return FileKind::Image;
    return FileKind::Other;
}

// The first error the engine's diagnostics give while it lives, without the level's prefix.
class FirstError {
  public:
    FirstError() {
        DebugLog::instance().setCapture([this](std::string_view line) {
            if (!text.empty() || !line.starts_with("[ 0") || line.size() < 9 || line[3] < '3')
                return;
            text = line.substr(9); // "[ 03 ] - "
        });
    }
    ~FirstError() { DebugLog::instance().setCapture(nullptr); }
    FirstError(const FirstError&) = delete;
    FirstError& operator=(const FirstError&) = delete;

    std::string text;
};

std::string tryScene(const VFS& vfs, const std::string& changed, const std::string& sceneName,
                     const SceneServices& services) {
    const FirstError error;
    std::string why;
    Scene scene;
    scene.attach(services);
    if (!LwsReader::Load(vfs, sceneName, scene, CreateActor)) {
        why = sceneName + " does not load with it";
    } else {
        // A point cache that cannot be used leaves the scene loading but its object still.
        const VfsFile* file = vfs.Find(changed);
        for (const std::unique_ptr<Object>& object : scene.objects) {
            if (object->pointCache && vfs.Find(object->pointCache->fileName) == file &&
                !LoadMDD(*object, vfs)) {
                why = "the point cache of " + sceneName + " is refused";
                break;
            }
        }
    }
    scene.destroy();
    if (!why.empty() && !error.text.empty())
        why += " (" + error.text + ")";
    return why;
}

std::string tryScript(const VFS& vfs, const VfsFile& script) {
    const std::span<const std::uint8_t> text = script.bytes();
    const std::string_view chars(reinterpret_cast<const char*>(text.data()), text.size());
    // Saved by an editor that writes LF alone, the script is one long line: the run would end
    // after its first command, and with it the show.
    if (chars.find('\n') != std::string_view::npos && chars.find("\r\n") == std::string_view::npos)
        return "no line ends in CR LF: the player would read the whole script as one line";
    bool anyLine = false;
    std::string why;
    // Numbered as the runner and the overlay number them.
    forEachNumberedScriptLine(text, [&](int number, std::string_view line) {
        anyLine = true;
        LineScanner scanner(line);
        if (scanner.word() != "LOAD")
            return true;
        const auto scene = scanner.word();
        if (scene && vfs.Find(*scene) != nullptr)
            return true;
        why = "line " + std::to_string(number) + ": LOAD names " + scene.value_or("no scene") +
              ", which the folder does not hold";
        return false;
    });
    if (why.empty() && !anyLine)
        return "the script has no line";
    return why;
}

} // namespace

bool isScriptFile(std::string_view name) {
    return equalsIgnoreAsciiCase(name, "SCRIPT.TSS");
}

bool isImageFile(std::string_view name) {
    // The types the image decoder reads.
    return hasExtension(name, {"jpg", "jpeg", "png", "pcx", "bmp"});
}

std::string tryChangedFile(const VFS& vfs, const std::string& name, const std::vector<std::string>& scenes,
                           const SceneServices& services) {
    const VfsFile* file = vfs.Find(name);
    if (file == nullptr || !file->loaded)
        return "not in the datafile";
    switch (kindOf(name)) {
    case FileKind::Script:
        return tryScript(vfs, *file);
    case FileKind::Image: {
        Bitmap24 picture;
        return decodeImage(file->bytes(), picture) ? std::string{} : "the image cannot be decoded";
    }
    case FileKind::Scene: {
        // The scratch parts keep what a trial asks for out of the show's texture pool and random
        // numbers; the trial's scenes leave the cache's users before it goes.
        TextureCache textures;
        RandomSequence random;
        MusicSlots music;
        SceneServices trial = services;
        trial.textureCache = &textures;
        trial.random = &random;
        trial.musicSlots = &music;
        for (const std::string& scene : scenes) {
            if (std::string why = tryScene(vfs, name, scene, trial); !why.empty())
                return why;
        }
        return {};
    }
    case FileKind::Other:
        break;
    }
    return {};
}

} // namespace ostrel
