#include "runtime/reload_trial.h"

#include "actors/actor_factory.h"
#include "anim/random_sequence.h"
#include "base/notes.h"
#include "datafile/file_use_record.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lws_reader.h"
#include "platform/module_facts.h"
#include "scene/music_slots.h"
#include "scene/point_cache_loader.h"
#include "scene/scene.h"
#include "script/check_findings.h"
#include "script/script_runner.h"
#include "textures/image_decoder.h"
#include "textures/texture_cache.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace ostrel {

namespace {

enum class FileKind { Script, Scene, Image, Module, Other };

FileKind kindOf(std::string_view name) {
    if (isShowScript(name))
        return FileKind::Script;
    if (isSceneFileName(name) || isObjectFileName(name) || isPointCacheFileName(name))
        return FileKind::Scene;
    if (isImageFileName(name))
        return FileKind::Image;
    if (isModuleFileName(name))
        return FileKind::Module;
    return FileKind::Other;
}

// The services of one trial load, whose readers tell their refusals to refusal.
SceneServices listenedTo(const SceneServices& services, FirstRefusal& refusal) {
    SceneServices listened = services;
    listened.notes = &refusal;
    return listened;
}

std::string tryScene(const VFS& vfs, const std::string& changed, const std::string& sceneName,
                     const SceneServices& services) {
    FirstRefusal refusal;
    const SceneServices listened = listenedTo(services, refusal);
    std::string why;
    Scene scene;
    scene.attach(listened);
    if (!LwsReader::Load(vfs, sceneName, scene, CreateActor)) {
        why = sceneName + " does not load with it";
    } else {
        // A point cache that cannot be used leaves the scene loading but its object still.
        const VfsFile* file = vfs.Find(changed);
        for (const std::unique_ptr<Object>& object : scene.objects) {
            if (object->pointCache && vfs.Find(object->pointCache->fileName) == file &&
                !LoadMDD(*object, vfs, refusal)) {
                why = "the point cache of " + sceneName + " is refused";
                break;
            }
        }
    }
    scene.destroy();
    if (!why.empty() && refusal.any())
        why += " (" + refusal.first().text + ")";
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
class FirstEnding final : public NoteListener {
  public:
    void note(Note note, std::string_view) override {
        if (note.endsScript && !ending.ends)
            ending = {true, note.line, std::move(note.text)};
    }
    // No other note is wanted, so none need its words.
    bool wants(NoteSeverity, NoteCode, std::string_view) const override { return false; }

    ScriptEnding ending;
};

} // namespace

bool canEndScript(std::string_view name) {
    return kindOf(name) == FileKind::Script || kindOf(name) == FileKind::Scene;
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
            isSceneFileName(name) && !empty.empty())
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
    FirstRefusal refusal;
    const SceneServices listened = listenedTo(trial.services, refusal);
    SceneFacts facts;
    {
        Scene loaded;
        loaded.attach(listened);
        // As LOAD records it: a later change to a file it opens is tried with it.
        const FileUseRecord::SceneScope scope(vfs.useRecord(), scene);
        facts.loads = LwsReader::Load(vfs, scene, loaded, CreateActor);
        facts.cameras = facts.loads ? loaded.cameras.size() : 0;
        loaded.destroy();
    }
    if (!facts.loads)
        facts.whyNot = refusal.any() ? refusal.first().text : "the reader gives no reason";
    known_.emplace(scene, facts);
    return facts;
}

void TrialSceneFacts::forget(const std::vector<std::string>& scenes) {
    for (const std::string& scene : scenes)
        known_.erase(scene);
}

ScriptEnding scriptEnding(const VFS& vfs, TrialSceneFacts& facts, const SceneServices& services) {
    const VfsFile* script = vfs.Find(std::string(kShowScript));
    if (script == nullptr || !isShowScript(script->name))
        return {};
    FirstEnding sink;
    checkScript(
        vfs, *script, [&](const std::string& scene) { return facts.of(vfs, scene, services); }, sink,
        ScriptJudging::StopsOnly);
    return sink.ending;
}

} // namespace ostrel
