#include "runtime/reload_trial.h"

#include "actors/actor_factory.h"
#include "anim/random_sequence.h"
#include "base/debug_log.h"
#include "datafile/ascii_case.h"
#include "datafile/file_use_record.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "platform/module_facts.h"
#include "scene/music_slots.h"
#include "scene/point_cache_loader.h"
#include "scene/scene.h"
#include "script/check_findings.h"
#include "textures/image_decoder.h"
#include "textures/texture_cache.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>

namespace ostrel {

namespace {

enum class FileKind { Script, Scene, Image, Module, Other };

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
    // The tracker formats a show's music comes in; the sound library plays more, by their bytes.
    if (hasExtension(name, {"it", "xm", "s3m", "mod", "mptm"}))
        return FileKind::Module;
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

// Scratch parts for what a trial loads, so the show's texture pool, random numbers and music
// slots are left as they were; a trial's scenes leave the cache's users before it goes.
struct ScratchServices {
    explicit ScratchServices(const SceneServices& show) : services(show) {
        services.textureCache = &textures;
        services.random = &random;
        services.musicSlots = &music;
    }
    TextureCache textures;
    RandomSequence random;
    MusicSlots music;
    SceneServices services;
};

// Keeps the first finding with which the script's run ends, and nothing else.
class FirstEnding final : public FindingSink {
  public:
    void add(Finding finding, FindingKind, std::string_view) override {
        if (finding.endsScript && !ending.ends)
            ending = {true, finding.line, std::move(finding.message)};
    }
    // No other finding is wanted, so none need its words.
    bool shows(FindingKind, std::string_view) const override { return false; }

    ScriptEnding ending;
};

} // namespace

bool isScriptFile(std::string_view name) {
    return equalsIgnoreAsciiCase(name, "SCRIPT.TSS");
}

bool canEndScript(std::string_view name) {
    return kindOf(name) == FileKind::Script || kindOf(name) == FileKind::Scene;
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
        return {}; // judged with the whole run (scriptEnding)
    case FileKind::Image: {
        Bitmap24 picture;
        return decodeImage(file->bytes(), picture) ? std::string{} : "the image cannot be decoded";
    }
    case FileKind::Scene: {
        // Loaded, such a scene is empty: the run would stop at its first PLAY, for want of a camera.
        const auto bytes = file->bytes();
        if (const std::string empty =
                sceneWithoutCrLf({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            hasExtension(name, {"lws"}) && !empty.empty())
            return empty + " (run 'ostrel-tool fix' on it)";
        const ScratchServices trial(services);
        for (const std::string& scene : scenes) {
            if (std::string why = tryScene(vfs, name, scene, trial.services); !why.empty())
                return why;
        }
        return {};
    }
    case FileKind::Module: {
        // A module the sound library refuses would leave the music silent without a word.
        ModuleFacts facts;
        return readModuleFacts(file->bytes(), facts) ? std::string{} : "the module cannot be played";
    }
    case FileKind::Other:
        break;
    }
    return {};
}

SceneFacts TrialSceneFacts::of(const VFS& vfs, const std::string& scene, const SceneServices& services) {
    if (const auto known = known_.find(scene); known != known_.end())
        return known->second;
    const ScratchServices trial(services);
    const FirstError error;
    SceneFacts facts;
    {
        Scene loaded;
        loaded.attach(trial.services);
        // As LOAD records it: a later change to a file it opens is tried with it.
        const FileUseRecord::SceneScope scope(vfs.useRecord(), scene);
        facts.loads = LwsReader::Load(vfs, scene, loaded, CreateActor);
        facts.cameras = facts.loads ? loaded.cameras.size() : 0;
        loaded.destroy();
    }
    if (!facts.loads)
        facts.whyNot = error.text.empty() ? "the reader gives no reason" : error.text;
    known_.emplace(scene, facts);
    return facts;
}

void TrialSceneFacts::forget(const std::vector<std::string>& scenes) {
    for (const std::string& scene : scenes)
        known_.erase(scene);
}

ScriptEnding scriptEnding(const VFS& vfs, TrialSceneFacts& facts, const SceneServices& services) {
    const VfsFile* script = vfs.Find("SCRIPT.TSS");
    if (script == nullptr || !isScriptFile(script->name))
        return {};
    FirstEnding sink;
    checkScript(
        vfs, *script, [&](const std::string& scene) { return facts.of(vfs, scene, services); }, sink,
        ScriptJudging::StopsOnly);
    return sink.ending;
}

} // namespace ostrel
