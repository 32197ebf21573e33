// check and dump-scene: what a demo maker runs to learn why a scene does not load, and to compare
// the engine's motion with another implementation's.
#include "actors/sub_scene_particle_actor.h"
#include "base/note_printer.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_fixer.h"
#include "lightwave/lws_fixer.h"
#include "platform/offscreen_context.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "script/script_check.h"
#include "script/script_runner.h"
#include "tools/scene_lint.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/time_option.h"
#include "tools/toolkit/tool_session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ostrel::tool {

namespace {

// Returns true at the first adjacent CR LF pair, so one such line end is enough and a file with
// mixed endings passes. Stopping at i + 1 < size keeps bytes[i + 1] in range, so an empty or
// one-byte file gives false.
bool hasCrLf(const VfsFile& file) {
    const auto bytes = file.bytes();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n')
            return true;
    return false;
}

// Goes to stderr, so warnings never mix with the ok and FAILED lines on stdout.
void warn(const std::string& scene, const std::string& message) {
    std::fprintf(stderr, "%s: warning: %s\n", scene.c_str(), message.c_str());
}

// Triangles are counted as faces.size(), one per face. Actors and caches count objects that have
// one, not how many each holds. Layers are summed over every surface.
void printSummary(const std::string& name, const Scene& scene) {
    std::size_t vertices = 0, triangles = 0, layers = 0, actors = 0, caches = 0;
    for (const auto& object : scene.objects) {
        vertices += object->vertices.size();
        triangles += object->faces.size();
        actors += object->actor ? 1 : 0;
        caches += object->pointCache ? 1 : 0;
    }
    for (const auto& surface : scene.surfaces)
        layers += surface->layerCount;
    std::printf(
        "%s: ok objects=%u vertices=%zu triangles=%zu surfaces=%u layers=%zu cameras=%u lights=%u actors=%zu "
        "caches=%zu\n",
        name.c_str(), scene.objectCount(), vertices, triangles, scene.surfaceCount(), layers,
        scene.cameraCount(), scene.lightCount(), actors, caches);
}

// One line for each object that carries an actor. Only ActorPhase::PreDraw prints "pre"; every
// other phase prints "post".
void printActors(const std::string& name, const Scene& scene) {
    for (const auto& object : scene.objects) {
        if (!object->actor)
            continue;
        std::printf("%s: actor %s item=%d phase=%s parsed=%s", name.c_str(), object->nullName.c_str(),
                    object->itemNumber, object->actorPhase == ActorPhase::PreDraw ? "pre" : "post",
                    object->actor->parsed ? "yes" : "no");
        // What a swarm costs: every copy draws the whole sub-scene.
        const auto* swarm = dynamic_cast<const SubSceneParticleActor*>(object->actor.get());
        // The extra figures appear only for a SubSceneParticleActor whose sub-scene loaded. For
        // example, a 100-triangle sub-scene with 50 copies means 5000 triangles each frame.
        if (swarm != nullptr && swarm->subScene() != nullptr) {
            const Scene& sub = *swarm->subScene();
            std::size_t vertices = 0, triangles = 0;
            for (const auto& subObject : sub.objects) {
                vertices += subObject->vertices.size();
                triangles += subObject->faces.size();
            }
            std::printf(" subscene objects=%u vertices=%zu triangles=%zu copies=%zu", sub.objectCount(),
                        vertices, triangles, swarm->particles().size());
        }
        std::printf("\n");
    }
}

void warnAboutMissingContent(const VFS& vfs, const std::string& name, const Scene& scene,
                             const std::vector<std::string>& requestedImages) {
    // Warns only when the file is found and loaded yet has no CR LF pair anywhere.
    if (const VfsFile* file = vfs.Find(name); file != nullptr && file->loaded && !hasCrLf(*file))
        warn(name, "no line ends in CR LF, so the file reads as an empty scene");
    if (scene.cameras.empty())
        warn(name, "no camera: the scene loads but cannot be played");
    // The caller passes only the names this scene requested, so images asked for by earlier scenes
    // are not reported again here.
    for (const std::string& image : requestedImages)
        if (vfs.Find(image) == nullptr)
            warn(name, "image \"" + image + "\" is not in the datafile");
    // An empty cache file name also warns, and prints as empty quotes.
    for (const auto& object : scene.objects)
        if (object->pointCache &&
            (object->pointCache->fileName.empty() || vfs.Find(object->pointCache->fileName) == nullptr))
            warn(name, "point cache \"" + object->pointCache->fileName + "\" is not in the datafile");
}

// Comma-separated; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

// The singular is used only for exactly one, so zero reads "0 polygons".
std::string polygons(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " polygon" : " polygons");
}

void hint(const std::string& scene, const std::string& file, const std::vector<std::string>& why) {
    std::fprintf(stderr, "%s: hint: run 'ostrel-tool fix' on %s (%s)\n", scene.c_str(), file.c_str(),
                 joined(why).c_str());
}

// Names the remedy for content that fix mends: a scene file the reader misreads, and the objects
// it places that the reader refuses or misreads.
void hintFixes(const VFS& vfs, const std::string& name) {
    // The fixers run into scratch buffers (text, fixed) only for their reports; what they produce
    // is discarded and nothing is written.
    const VfsFile* file = vfs.Find(name);
    if (file == nullptr || !file->loaded)
        return;
    const auto bytes = file->bytes();
    std::string text;
    const lws::FixReport scene =
        lws::fixScene(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), text);
    // When the file does not parse as a scene at all, no hints are given, not even for objects.
    if (!scene.isScene)
        return;
    std::vector<std::string> why;
    if (scene.lineEnds)
        why.emplace_back("lines that do not end in CR LF");
    if (scene.itemIds > 0)
        why.emplace_back("item lines with identifiers, as later scene versions write them");
    if (!why.empty())
        hint(name, file->name, why);
    std::vector<std::uint8_t> fixed;
    for (const std::string& objectName : scene.objectFiles) {
        const VfsFile* object = vfs.Find(objectName);
        if (object == nullptr || !object->loaded)
            continue;
        const lwo::FixReport report = lwo::fixObject(object->bytes(), fixed);
        // Skips objects that are not LWO2, that the fixer reports a fault for, or that need
        // nothing mended.
        if (!report.isLwo2 || !report.fault.empty() || !report.needsFix())
            continue;
        // why is reused, so it is cleared to keep the scene file's reasons out of each object's
        // hint.
        why.clear();
        if (report.triangulated > 0)
            why.push_back(polygons(report.triangulated) + " with more than three corners");
        if (report.droppedPolygons > 0)
            why.push_back(polygons(report.droppedPolygons) + " with fewer than three corners");
        if (report.droppedMaps > 0)
            why.push_back("vertex maps of a dimension other than 2 (" + joined(report.droppedMapTypes) + ")");
        if (report.evenedSizes > 0)
            why.emplace_back("odd chunk sizes");
        hint(name, object->name, why);
    }
}

// Prints what the line pass finds in a scene and, when strict, in the sub-scenes its swarms load;
// each file once. False when it found anything.
bool lintScenes(const VFS& vfs, const std::string& name, bool strict, std::set<std::string>& linted,
                std::uint32_t depth = 0) {
    const VfsFile* file = vfs.Find(name);
    // Keyed by the name the VFS found, so a file reached twice is linted once and counts as clean
    // the second time. A name the VFS cannot find also counts as clean.
    if (file == nullptr || !linted.insert(file->name).second)
        return true;
    NotePrinter printer;
    const SceneLint lint = lintScene(vfs, *file, strict, printer);
    printer.finish();
    // Flushed so what went to stdout appears before the hints and warnings the caller writes to
    // stderr next.
    std::fflush(stdout);
    bool clean = !printer.any();
    // As deep as sub-scenes may nest.
    constexpr std::uint32_t kMaxNesting = 8;
    // The recursive call sits left of &&, so it runs even after something was already found. depth
    // caps the recursion when sub-scenes name each other.
    if (strict && depth < kMaxNesting)
        for (const std::string& subScene : lint.subScenes)
            clean = lintScenes(vfs, subScene, strict, linted, depth + 1) && clean;
    return clean;
}

void printItem(const char* kind, std::int32_t number, float t, Vector3 pos, Vector3 rot, Vector3 scale,
               const Matrix4& matrix) {
    std::printf("%s %d t=%.9g pos %.9g %.9g %.9g rot %.9g %.9g %.9g scale %.9g %.9g %.9g matrix", kind,
                number, t, pos.x, pos.y, pos.z, rot.x, rot.y, rot.z, scale.x, scale.y, scale.z);
    for (float m : matrix.m)
        std::printf(" %.9g", m);
    std::printf("\n");
}

} // namespace

// Goes on through every scene after a failure. The result is a fault if any scene fails to load,
// the line pass finds anything, or the script check reports an error.
int runCheck(const ParsedArgs& args) {
    const std::vector<std::string>& positional = args.positional;
    const bool listActors = args.flag("--actors");
    const bool strict = args.flag("--strict");
    SceneSession session;
    if (!session.open(positional[0]))
        return kExitFault;
    VFS& vfs = session.vfs;
    SceneServiceParts& parts = session.parts;
    std::vector<std::string> names(positional.begin() + 1, positional.end());
    // Without named scenes the whole show is checked: its script, and every scene the script loads.
    const VfsFile* script = nullptr;
    if (names.empty()) {
        // Names only come from the script when none were given, so script stays null when scenes
        // are named and the script check below is skipped.
        script = vfs.Find(std::string(kShowScript));
        if (script == nullptr) {
            printError("SCRIPT.TSS is not in " + positional[0] +
                       ", so the player plays nothing (name scenes to "
                       "check them alone)");
            return kExitFault;
        }
        names = scenesOfScript(*script);
    }
    int result = kExitOk;
    std::map<std::string, SceneFacts> facts;
    std::set<std::string> linted;
    for (const std::string& name : names) {
        // The texture cache's list of requested names grows across scenes. Slicing from the count
        // taken before this load leaves just this scene's images: 12 names before and 15 after
        // gives the last 3.
        const std::size_t requestsBefore = parts.textureCache.requestedNames().size();
        auto scene = std::make_unique<Scene>();
        const bool loaded = loadScene(vfs, parts.services, name, *scene);
        if (loaded)
            parts.textureCache.Load(vfs);
        const auto& requested = parts.textureCache.requestedNames();
        const std::vector<std::string> images(requested.begin() + static_cast<std::ptrdiff_t>(requestsBefore),
                                              requested.end());
        // Recorded for failed scenes too, with zero cameras, because checkScript judges the script
        // by these facts.
        facts[name] = {loaded, loaded ? scene->cameras.size() : 0, !images.empty(), {}};
        if (!loaded) {
            std::printf("%s: FAILED\n", name.c_str());
            std::fflush(stdout);
            // A failed scene still gets the line pass and fix hints to explain why, but no summary
            // or warnings.
            lintScenes(vfs, name, strict, linted);
            hintFixes(vfs, name);
            result = kExitFault;
            continue;
        }
        hintFixes(vfs, name);
        warnAboutMissingContent(vfs, name, *scene, images);
        printSummary(name, *scene);
        if (listActors)
            printActors(name, *scene);
        // Anything the line pass finds fails the check even when the scene loaded.
        if (!lintScenes(vfs, name, strict, linted))
            result = kExitFault;
    }
    if (script != nullptr) {
        NotePrinter printer;
        // facts[name] inserts default facts for a name the loop never saw.
        checkScript(
            vfs, *script, [&](const std::string& name) { return facts[name]; }, printer);
        printer.finish();
        // Only errors fail the run; warnings are printed but leave the result as it was.
        if (printer.anyError())
            result = kExitFault;
    }
    return result;
}

// Each time is printed with %.9g, enough digits to carry a float's exact value for comparison line
// by line. The order is: the objects with a number, the current camera, then every light.
int runDumpScene(const ParsedArgs& args) {
    const std::vector<std::string>& positional = args.positional;
    const std::vector<TimeValue>& times = args.times("--at");
    SceneSession session;
    if (!session.open(positional[0]))
        return kExitFault;
    Scene scene;
    if (!loadScene(session.vfs, session.parts.services, positional[1], scene)) {
        printError(positional[1] + " does not load (run check for the reasons)");
        return kExitFault;
    }
    Camera* found = findCamera(scene, args.whole("--camera"));
    if (found == nullptr)
        return kExitFault;
    Camera& camera = *found;
    scene.currentCamera = &camera;
    // The camera has no scale of its own and lights have none either, so both print one; lights
    // print a zero rotation.
    const Vector3 one{1.0f, 1.0f, 1.0f};
    for (const TimeValue& at : times) {
        const double frame = sceneFramesOf(at, scene.framesPerSecond);
        // The header is printed before the range check, so an out-of-range time still prints its
        // "at" line. Output for earlier times stays written before the usage exit.
        std::printf("at %s\n", describeSceneFrame(frame, scene.framesPerSecond).c_str());
        float t = 0.0f;
        if (!sceneFrameFits(frame, t)) {
            printError("--at " + describeSceneFrame(frame, scene.framesPerSecond) +
                       ": beyond any scene's time");
            return kExitUsage;
        }
        scene.animateItems(t);
        // Objects with a negative item number are skipped.
        for (const auto& object : scene.objects)
            if (object->itemNumber >= 0)
                printItem("object", object->itemNumber, t, object->position, object->rotation, object->scale,
                          object->worldMatrix);
        printItem("camera", camera.itemNumber, t, camera.position, camera.rotation, one,
                  camera.worldViewMatrix);
        for (const auto& light : scene.lights)
            printItem("light", light->index, t, light->position, {}, one, light->worldMatrix);
    }
    return kExitOk;
}

} // namespace ostrel::tool
