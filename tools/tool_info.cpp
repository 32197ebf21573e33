// info FILE|DIR [MEMBER]: what an object, a scene, a module or an image holds, as the engine's own
// readers see it, so that a show maker need not write a parser to learn a layer's bounds or when an
// order of the tune starts. A member of a datafile or show folder is named as mix names it; a file on
// disk alone is read from its folder (a scene with the whole folder, for the files it loads).
#include "datafile/tpf_directory.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_reader.h"
#include "platform/message_box.h"
#include "platform/module_facts.h"
#include "scene/camera.h"
#include "scene/light.h"
#include "scene/object.h"
#include "scene/scene.h"
#include "scene/surface.h"
#include "textures/image_decoder.h"
#include "tools/tool_commands.h"
#include "tools/toolkit/time_option.h"
#include "tools/toolkit/tool_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace ostrel::tool {

namespace {

enum class FileKind { Object, Scene, Module, Image, Unknown };

// True only when the bytes hold text starting at offset at; the size check comes first, so a
// 10-byte file fails the test for "LWO2" at offset 8, which needs 12 bytes, without reading past
// its end.
bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() && std::equal(text.begin(), text.end(), bytes.begin() + at);
}

// By the bytes alone, as the readers would take them: a name says nothing a file must keep to.
FileKind kindOf(std::span<const std::uint8_t> bytes) {
    // An IFF object has "FORM" at 0, a four-byte length, then its form type at 8. The tests run in
    // this order and the first match wins, so a file that both readImageFacts and readModuleFacts
    // accept counts as an image.
    if (startsWith(bytes, 0, "FORM") && startsWith(bytes, 8, "LWO2"))
        return FileKind::Object;
    if (startsWith(bytes, 0, "LWSC"))
        return FileKind::Scene;
    ImageFacts image;
    if (readImageFacts(bytes, image))
        return FileKind::Image;
    ModuleFacts module;
    if (readModuleFacts(bytes, module))
        return FileKind::Module;
    return FileKind::Unknown;
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Up to six significant digits per axis; 96 bytes leave room for three values even in exponent
// form, e.g. "(1 -0.5 2.25e+06)".
std::string vectorText(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.6g %.6g %.6g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return text;
}

// LightWave's names of its projections; the engine computes planar coordinates itself and takes every
// other projection's coordinates from the object's UV map.
const char* projectionName(std::uint8_t projection) {
    // Indexed by projection number; any value from 6 up prints "unknown" rather than reading past
    // the array.
    static constexpr const char* kNames[] = {"planar", "cylindrical", "spherical", "cubic", "front", "UV"};
    return projection < std::size(kNames) ? kNames[projection] : "unknown";
}

// One line per loaded layer. Bounds are the per-axis minimum and maximum over all vertices, e.g.
// vertices (0,1,2) and (3,-1,0) give (0 -1 0) to (3 1 2).
void printObjectLayers(const Scene& scene) {
    for (const std::unique_ptr<Object>& object : scene.objects) {
        std::printf("layer %u %s: points %u polygons %u", object->layer, inQuotes(object->layerName).c_str(),
                    object->vertexCount(), object->faceCount());
        // An empty layer prints "bounds none" instead of reading vertices[0].
        if (object->vertices.empty()) {
            std::printf(" bounds none");
        } else {
            // Seeded from the first vertex, so both corners are always made of real vertex
            // coordinates.
            Vector3 low{object->vertices[0].x, object->vertices[0].y, object->vertices[0].z};
            Vector3 high = low;
            for (const Vertex& v : object->vertices) {
                low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
                high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
            }
            std::printf(" bounds %s to %s", vectorText(low).c_str(), vectorText(high).c_str());
        }
        std::printf(" pivot %s\n", vectorText(object->pivot).c_str());
    }
}

// Unnamed surfaces are skipped here, just as describeObject leaves them out of its surface count.
void printSurfaces(const Scene& scene) {
    for (const std::unique_ptr<Surface>& surface : scene.surfaces) {
        if (!surface->name)
            continue;
        std::printf("surface %s:", inQuotes(*surface->name).c_str());
        if (surface->layerCount == 0)
            std::printf(" no image");
        for (std::uint32_t i = 0; i < surface->layerCount; ++i) {
            const TextureLayer& layer = *surface->layers[i];
            // Channel 2 prints as transparency; any other channel prints as colour.
            std::printf(" %s image %s projection %s", layer.channel == 2 ? "transparency" : "colour",
                        layer.imageName ? inQuotes(*layer.imageName).c_str() : "none",
                        projectionName(layer.projection));
            // The axis is shown only for planar projection. It is clamped to 2, so an axis value
            // of 5 prints as Z.
            if (layer.projection == 0)
                std::printf(" axis %c", "XYZ"[std::min<int>(layer.axis, 2)]);
            if (i + 1 < surface->layerCount)
                std::printf(";");
        }
        std::printf("\n");
    }
}

// The session's context must be open before the reader runs. The result is held until the end so
// that destroy runs whether or not the load succeeded.
int describeObject(const VfsFile& file, SceneSession& session) {
    if (!session.openContext())
        return kExitFault;
    Scene scene;
    // Attached, so that destroy frees the display lists the reader reserves for each layer.
    scene.attach(session.parts.services);
    const bool loaded = LwoReader::Load(&file, &scene);
    int result = kExitOk;
    if (!loaded) {
        printError(file.name + ": the object reader refuses it (run check --strict on a scene using it)");
        result = kExitFault;
    } else {
        std::printf("%s: object, %u layers, %u surfaces\n", file.name.c_str(), scene.objectCount(),
                    static_cast<unsigned>(std::count_if(scene.surfaces.begin(), scene.surfaces.end(),
                                                        [](const auto& s) { return s->name.has_value(); })));
        printObjectLayers(scene);
        printSurfaces(scene);
    }
    scene.destroy();
    return result;
}

// Items flagged as nulls show their null name; all other items show the object file and the layer
// taken from it.
std::string itemName(const Object& object) {
    if ((object.flags & Object::kNullItem) != 0)
        return "null " + std::to_string(object.itemNumber) + " " + inQuotes(object.nullName);
    return "object " + std::to_string(object.itemNumber) + " " + inQuotes(object.fileName) + " layer " +
           std::to_string(object.layer);
}

std::string parentName(const ItemRef& parent) {
    if (!parent.present())
        return "none";
    // Cameras and lights are named by their own numbers; every other present parent kind is
    // treated as an object.
    switch (parent.kind()) {
    case ItemKind::Camera:
        return "camera " + std::to_string(parent.camera()->itemNumber) + " " +
               inQuotes(parent.camera()->name);
    case ItemKind::Light:
        return "light " + std::to_string(parent.light()->index) + " " + inQuotes(parent.light()->name);
    default:
        return itemName(*parent.object());
    }
}

int describeScene(const VfsFile& file, SceneSession& session) {
    // Loading a scene needs both the context and a silent sound start, because loadScene gets the
    // session's services.
    if (!session.openContext() || !session.startSilentSound())
        return kExitFault;
    Scene scene;
    if (!loadScene(session.vfs, session.parts.services, file.name, scene)) {
        printError(file.name + " does not load (run check for the reasons)");
        return kExitFault;
    }
    // Only objects with a non-negative item number count as items, so the header's count matches
    // the object lines printed below.
    std::size_t placed = 0;
    for (const std::unique_ptr<Object>& object : scene.objects)
        placed += object->itemNumber >= 0 ? 1 : 0;
    // The frame range printed is the scene's preview first and last frame.
    std::printf("%s: scene, frames %.6g to %.6g at %.6g per second, %zu items, %u cameras, %u lights\n",
                file.name.c_str(), static_cast<double>(scene.previewFirstFrame),
                static_cast<double>(scene.previewLastFrame), static_cast<double>(scene.framesPerSecond),
                placed, scene.cameraCount(), scene.lightCount());
    // The layers of an object file that no scene line placed are loaded but never drawn.
    for (const std::unique_ptr<Object>& object : scene.objects) {
        if (object->itemNumber < 0)
            continue;
        std::printf("%s parent %s pivot %s", itemName(*object).c_str(), parentName(object->parent).c_str(),
                    vectorText(object->pivot).c_str());
        if (object->actor)
            std::printf(" actor");
        std::printf("\n");
    }
    for (const std::unique_ptr<Camera>& camera : scene.cameras) {
        std::printf("camera %d %s parent %s", camera->itemNumber, inQuotes(camera->name).c_str(),
                    parentName(camera->parent).c_str());
        if (camera->target != nullptr)
            std::printf(" target %s", itemName(*camera->target).c_str());
        std::printf("\n");
    }
    for (const std::unique_ptr<Light>& light : scene.lights)
        std::printf("light %d %s %s parent %s\n", light->index, inQuotes(light->name).c_str(),
                    light->type == Light::kDirectional ? "directional" : "positional",
                    parentName(light->parent).c_str());
    scene.destroy();
    return kExitOk;
}

// A show time as the script and the scenes count it: seconds, 33 ms clock units, 30 frames a second.
std::string showTimeText(double seconds) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3fs = %.1fu = %.1ff", seconds, seconds / kSecondsPerUnit,
                  seconds * kShowFramesPerSecond);
    return text;
}

// Prints one header from the module facts, then one line per order entry. The length and each
// order's start use showTimeText.
int describeModule(const VfsFile& file) {
    ModuleFacts facts;
    if (!readModuleFacts(file.bytes(), facts)) {
        printError(file.name + ": not a module the player can play");
        return kExitFault;
    }
    std::printf("%s: module %s, format %s (%s)\n", file.name.c_str(), inQuotes(facts.title).c_str(),
                facts.format.c_str(), facts.formatTag.c_str());
    std::printf("speed %d tempo %d channels %d orders %zu length %s\n", facts.speed, facts.tempo,
                facts.channels, facts.orders.size(), showTimeText(facts.lengthSeconds).c_str());
    for (std::size_t order = 0; order < facts.orders.size(); ++order) {
        const ModuleOrder& entry = facts.orders[order];
        // A negative pattern number marks an order entry that plays no pattern.
        if (entry.pattern < 0) {
            std::printf("order %zu: no pattern\n", order);
            continue;
        }
        std::printf("order %zu: pattern %d rows %d ", order, entry.pattern, entry.rows);
        // A negative start time marks an order that playback from the start never reaches.
        if (entry.startSeconds < 0.0)
            std::printf("not reached from the start\n");
        else
            std::printf("at %s\n", showTimeText(entry.startSeconds).c_str());
    }
    return kExitOk;
}

int describeImage(const VfsFile& file) {
    ImageFacts facts;
    if (!readImageFacts(file.bytes(), facts)) {
        printError(file.name + ": not a picture the decoder reads");
        return kExitFault;
    }
    // readImageFacts accepts such a file but reports a width of 0 when its rows claim more than
    // the file holds. The facts are still printed, and the exit code is a fault, as it is for an
    // image that is too large.
    if (facts.width == 0) {
        std::printf("%s: image %s, its rows claim more than the file holds: the decoder refuses it\n",
                    file.name.c_str(), facts.type);
        return kExitFault;
    }
    std::printf("%s: image %s, %ux%u, %u bits per pixel%s\n", file.name.c_str(), facts.type, facts.width,
                facts.height, facts.bitsPerPixel,
                facts.acceptable ? "" : ", too large: the decoder refuses it");
    return facts.acceptable ? kExitOk : kExitFault;
}

// Mounts what the arguments name and says which file of the mount to describe.
bool mountNamed(const ParsedArgs& args, VFS& vfs, std::string& member) {
    // With two arguments, the whole folder or datafile is mounted and the second argument names
    // the member. With one argument, folders and datafiles are refused because they hold many
    // files, a scene mounts its whole folder, and any other file is mounted alone.
    const std::string& path = args.positional[0];
    if (args.positional.size() == 2) {
        member = args.positional[1];
        return mountContent(path, vfs);
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        printError(path + " is a folder: name the file in it to describe (info DIR MEMBER)");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!readDatafile(path, bytes))
        return false;
    // A valid TPF header is enough to treat the file as a datafile, whatever its name.
    if (tpf::readDirectory(bytes).headerValid) {
        printError(path + " is a datafile: name the member to describe (info FILE MEMBER; list shows them)");
        return false;
    }
    const std::filesystem::path file(path);
    member = file.filename().string();
    // A bare file name has no parent path, so its folder is the current one.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    // A scene loads its objects and images from its folder; any other file is read alone.
    if (startsWith(bytes, 0, "LWSC"))
        return mountContent(folder, vfs);
    // The list of names limits the directory mount to this one file.
    const std::vector<std::string> names{member};
    // The hook is swapped for one that does nothing, so messages routed through it during the
    // mount are dropped; a failure is reported by the printError below instead.
    setMessageBoxHook([](std::string_view, std::string_view, MessageIcon) {});
    if (!vfs.Mount(SourceKind::Directory, folder, &names)) {
        printError("cannot read " + path);
        return false;
    }
    return true;
}

} // namespace

// Mounts what the arguments name, looks up the member, and chooses a describer by the member's
// bytes. Objects and scenes use the session's context; modules and images are read from bytes
// alone.
int runInfo(const ParsedArgs& args) {
    SceneSession session;
    std::string member;
    if (!mountNamed(args, session.vfs, member))
        return kExitFault;
    const VfsFile* file = session.vfs.Find(member);
    // A member that is found but was not loaded counts as missing.
    if (file == nullptr || !file->loaded) {
        printError(args.positional[0] + ": no loadable member " + member);
        return kExitFault;
    }
    switch (kindOf(file->bytes())) {
    case FileKind::Object:
        return describeObject(*file, session);
    case FileKind::Scene:
        return describeScene(*file, session);
    case FileKind::Module:
        return describeModule(*file);
    case FileKind::Image:
        return describeImage(*file);
    // Unknown leaves the switch and reaches the error below; every other kind returns from its
    // describer.
    case FileKind::Unknown:
        break;
    }
    printError(file->name + ": neither a LightWave object or scene, a module nor an image the engine reads");
    return kExitFault;
}

} // namespace ostrel::tool
