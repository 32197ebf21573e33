// Item lines: object layers and their clones, nulls, lights, cameras, parents, pivots, camera and
// morph targets, object options. A line that names an item of a sort the file has not created yet,
// or whose fields are missing or malformed, changes nothing and is accepted.
#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_reader.h"
#include "lightwave/lws_scene_reader.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <new>

namespace ostrel {

namespace {

// Subtraction without signed overflow for numbers a file gives.
std::int32_t minusOne(std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) - 1u);
}

} // namespace

bool LwsSceneReader::LoadObjectLayer(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    // Without a layer number the line asks for layer 0, which no object file has.
    std::int32_t layer = 0;
    if (scan.word(keyword))
        scan.integer(layer);
    // A path with spaces keeps its last word; a line ending in a separator names the empty file.
    const std::size_t separator = line.find_last_of("/\\ :");
    const std::string name(separator == std::string_view::npos ? line : line.substr(separator + 1));

    const VfsFile* file = vfs_.Find(name);
    if (file == nullptr) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.object-missing"}, fileName_,
                 "LWSLDR(LoadObjectLayer) - File \"%s\" not found in current path/datafile, VFS returned "
                 "error!",
                 name.c_str());
        return false;
    }
    if (scene_.findObjectByFile(file->name) == nullptr && !LwoReader::Load(file, &scene_)) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.object-refused"}, fileName_,
                 "LWSLDR(LoadObjectLayer) - File \"%s\" could not be loaded, LWS parser canceled",
                 name.c_str());
        return false;
    }
    Object* found = scene_.findObjectByFileAndLayer(file->name, static_cast<std::uint32_t>(layer));
    if (found == nullptr) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.object-layer-missing"}, fileName_,
                 "LWSLDR(LoadObjectLayer) - File \"%s\" was loaded/found but the database returned an error. "
                 "This should not happen. Better write me a mail :)",
                 name.c_str());
        return false;
    }

    if ((found->flags & Object::kPlaced) == 0) {
        found->itemNumber = nextObjectId_++;
        found->flags |= Object::kPlaced;
        currentObject_ = found;
    } else {
        // A clone's names never match a file lookup, so every further placement clones the first.
        Object* clone = scene_.newObject();
        std::string cloneName;
        if (clone != nullptr) {
            try {
                cloneName = "Clone ID " + std::to_string(nextObjectId_);
                clone->copyGeometry(*found);
            } catch (const std::bad_alloc&) {
                clone = nullptr;
            }
        }
        if (clone == nullptr) {
            diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                     "LWSLDR(LoadObjectLayer) - \"%s\": Not enough memory available!", name.c_str());
            return false;
        }
        clone->itemNumber = nextObjectId_++;
        clone->layer = 0;
        clone->flags |= Object::kPlaced;
        clone->fileName = cloneName;
        clone->nullName = cloneName;
        currentObject_ = clone;
    }
    currentKind_ = ItemKind::Object;
    return true;
}

bool LwsSceneReader::AddNullObject(std::string_view line) {
    Object* object = makeNull_(line, vfs_, scene_);
    if (object == nullptr)
        return true; // the line never fails; lines for this null act on the previous object
    object->itemNumber = nextObjectId_++;
    currentObject_ = object;
    currentKind_ = ItemKind::Object;
    return true;
}

bool LwsSceneReader::AddLight(std::string_view) {
    Light* light = scene_.newLight();
    if (light == nullptr) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                 "LWSLDR(AddLight) - \"%s\": Not enough memory available!", fileName_.c_str());
        return false;
    }
    light->index = nextLightId_++;
    currentLight_ = light;
    currentKind_ = ItemKind::Light;
    return true;
}

bool LwsSceneReader::LightName(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::string name;
    if (currentLight_ != nullptr && scan.word(keyword) && scan.word(name))
        currentLight_->name = std::move(name);
    return true;
}

bool LwsSceneReader::LightColor(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    Vector3 color;
    if (currentLight_ != nullptr && scan.word(keyword) && scan.real(color.x) && scan.real(color.y) &&
        scan.real(color.z))
        currentLight_->color = color;
    return true;
}

bool LwsSceneReader::LightIntensity(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    float intensity = 0.0f;
    if (currentLight_ != nullptr && scan.word(keyword) && scan.real(intensity))
        currentLight_->intensity = intensity;
    return true;
}

bool LwsSceneReader::LightType(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t type = 0;
    // Only the engine's two kinds are taken; any other value (0, a distant light, among them) keeps
    // the type the light had.
    if (currentLight_ != nullptr && scan.word(keyword) && scan.integer(type) &&
        (type == Light::kPositional || type == Light::kDirectional))
        currentLight_->type = static_cast<std::uint8_t>(type);
    return true;
}

bool LwsSceneReader::LightRange(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    float range = 0.0f;
    if (currentLight_ != nullptr && scan.word(keyword) && scan.real(range))
        currentLight_->range = range;
    return true;
}

bool LwsSceneReader::LightFalloffType(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t falloff = 0;
    if (currentLight_ != nullptr && scan.word(keyword) && scan.integer(falloff))
        currentLight_->falloff = falloff;
    return true;
}

bool LwsSceneReader::AddCamera(std::string_view) {
    Camera* camera = scene_.newCamera();
    if (camera == nullptr) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.out-of-memory"}, fileName_,
                 "LWSLDR(AddCamera) - \"%s\": Not enough memory available!", fileName_.c_str());
        return false;
    }
    camera->itemNumber = nextCameraId_++;
    camera->setup(services_.canvas);
    currentCamera_ = camera;
    currentKind_ = ItemKind::Camera;
    return true;
}

bool LwsSceneReader::CameraName(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::string name;
    if (currentCamera_ != nullptr && scan.word(keyword) && scan.word(name))
        currentCamera_->name = std::move(name);
    return true;
}

bool LwsSceneReader::ParentItem(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::uint32_t id = 0;
    if (!scan.word(keyword) || !scan.hex(id))
        return true;
    ParentRecord record;
    switch (id >> 28) {
    case 1:
        record.parentKind = ItemKind::Object;
        break;
    case 2:
        record.parentKind = ItemKind::Light;
        break;
    case 3:
        record.parentKind = ItemKind::Camera;
        break;
    default:
        return true; // bones (4) and anything else link to nothing
    }
    record.parentNumber = static_cast<std::int32_t>(id & 0xFFFFu);
    switch (currentKind_) {
    case ItemKind::Object:
        record.child = ItemRef::to(currentObject_);
        break;
    case ItemKind::Camera:
        record.child = ItemRef::to(currentCamera_);
        break;
    case ItemKind::Light:
        record.child = ItemRef::to(currentLight_);
        break;
    }
    if (!record.child.present())
        return true;
    // The current item is always the latest of its sort, so an earlier record of it is the latest
    // record of that sort; a second ParentItem line replaces the first.
    for (auto it = parents_.rbegin(); it != parents_.rend(); ++it) {
        if (it->child.kind() != record.child.kind())
            continue;
        if (it->child.object() == record.child.object() && it->child.camera() == record.child.camera() &&
            it->child.light() == record.child.light()) {
            *it = record;
            return true;
        }
        break;
    }
    parents_.push_back(record);
    return true;
}

bool LwsSceneReader::PivotPosition(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    Vector3 pivot;
    if (currentObject_ != nullptr && scan.word(keyword) && scan.real(pivot.x) && scan.real(pivot.y) &&
        scan.real(pivot.z))
        currentObject_->pivot = pivot;
    return true;
}

void LwsSceneReader::setCameraTarget(std::int32_t objectNumber) {
    // Looked up at once: the target must be placed before the camera's lines.
    currentCamera_->target = scene_.findObjectByNumber(objectNumber);
    if (currentCamera_->target == nullptr)
        OSTREL_LOG(DebugLog::kInfo,
                   "LWSLDR(TargetObject) - LWS \"%s\": Camera \"%s\"'s target object not found in database!",
                   fileName_.c_str(), currentCamera_->name.c_str());
}

bool LwsSceneReader::TargetObject(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t number = 0;
    if (currentKind_ == ItemKind::Camera && currentCamera_ != nullptr && scan.word(keyword) &&
        scan.integer(number))
        setCameraTarget(minusOne(number));
    return true;
}

bool LwsSceneReader::TargetItem(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::uint32_t id = 0;
    // The kind digits are not examined: a target is always an object.
    if (currentKind_ == ItemKind::Camera && currentCamera_ != nullptr && scan.word(keyword) && scan.hex(id))
        setCameraTarget(static_cast<std::int32_t>(id & 0xFFFFu));
    return true;
}

bool LwsSceneReader::MorphTarget(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t number = 0;
    if (currentObject_ != nullptr && scan.word(keyword) && scan.integer(number))
        currentObject_->morphTargetNumber = minusOne(number);
    return true;
}

bool LwsSceneReader::UnseenByCamera(std::string_view) {
    // Whatever the value on the line: the line's presence hides the object.
    if (currentObject_ != nullptr)
        currentObject_->flags |= Object::kHidden;
    return true;
}

bool LwsSceneReader::ShadowOptions(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t options = 0;
    if (currentObject_ != nullptr && scan.word(keyword) && scan.integer(options) && options == 4)
        currentObject_->flags |= Object::kUnlit;
    return true;
}

} // namespace ostrel
