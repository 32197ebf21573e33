// The reader's state, the line loop, the keyword dispatch and the scene-wide values; the item,
// motion and plug-in handlers live in lws_items.cpp, lws_motion.cpp and lws_plugin.cpp.
#include "lightwave/lws_scene_reader.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {

constexpr std::size_t kHeaderSize = 9; // "LWSC", CR LF, the version character, CR LF

// Key counts may exceed the key lines that follow (the missing keys stay zeroed), so the budget
// leaves this much room beyond one key per five bytes of text, the shortest key line ("Key" CR LF).
constexpr std::uint64_t kSpareKeys = 4096;

} // namespace

// The header is discounted before dividing, and std::min stops a file shorter than the header from
// wrapping the subtraction. For example, a 1009-byte file allows 4096 + (1009 - 9) / 5 = 4296
// keys, and any file of 9 bytes or fewer allows 4096.
std::uint64_t lwsKeyAllowance(std::size_t fileBytes) {
    return kSpareKeys + (fileBytes - std::min(fileBytes, kHeaderSize)) / 5;
}

// ParseLine compares each keyword exactly and case-sensitively, after cutting it to kMaxKeyword
// characters, and the first entry that matches handles the line. The oscillator entry keeps its
// quotes because the file writes the keyword quoted.
const LwsSceneReader::KeywordHandler LwsSceneReader::kHandlers[] = {
    {"PreviewFirstFrame", &LwsSceneReader::PreviewFirstFrame},
    {"PreviewLastFrame", &LwsSceneReader::PreviewLastFrame},
    {"FramesPerSecond", &LwsSceneReader::PC_FramesPerSecond},
    {"LoadObjectLayer", &LwsSceneReader::LoadObjectLayer},
    {"AddNullObject", &LwsSceneReader::AddNullObject},
    {"AddLight", &LwsSceneReader::AddLight},
    {"LightName", &LwsSceneReader::LightName},
    {"LightColor", &LwsSceneReader::LightColor},
    {"LightIntensity", &LwsSceneReader::LightIntensity},
    {"LightType", &LwsSceneReader::LightType},
    {"LightRange", &LwsSceneReader::LightRange},
    {"LightFalloffType", &LwsSceneReader::LightFalloffType},
    {"AddCamera", &LwsSceneReader::AddCamera},
    {"CameraName", &LwsSceneReader::CameraName},
    {"AmbientColor", &LwsSceneReader::AmbientColor},
    {"AmbientIntensity", &LwsSceneReader::AmbientIntensity},
    {"ParentItem", &LwsSceneReader::ParentItem},
    {"PivotPosition", &LwsSceneReader::PivotPosition},
    {"TargetObject", &LwsSceneReader::TargetObject},
    {"TargetItem", &LwsSceneReader::TargetItem},
    {"MorphTarget", &LwsSceneReader::MorphTarget},
    {"UnseenByCamera", &LwsSceneReader::UnseenByCamera},
    {"ShadowOptions", &LwsSceneReader::ShadowOptions},
    {"Channel", &LwsSceneReader::Channel},
    {"{", &LwsSceneReader::OpenBlock},
    {"Key", &LwsSceneReader::Key},
    {"MorphAmount", &LwsSceneReader::MorphAmount},
    {"\"LW_Oscillator\"", &LwsSceneReader::LW_Oscillator},
    {"Plugin", &LwsSceneReader::Plugin},
    {"mdflag", &LwsSceneReader::MDFLAG},
    {"filename", &LwsSceneReader::Filename},
    // Every other keyword (motion headers, behaviours, closing braces, bones, schematic positions and
    // whatever later versions add) is accepted and ignored.
};

bool LwsReader::Load(const VFS& vfs, std::string_view fileName, Scene& scene, NullFactory makeNull) {
    // The name is set before any check, so a refused scene still carries it.
    scene.fileName = fileName;
    const std::string name(fileName);
    if (scene.services == nullptr) {
        // Without services there is no listener to report to, so the refusal goes to noNotes().
        // The reader's constructor dereferences the services, so this check must come before it.
        diagnose(noNotes(), NoteSeverity::Refusal, {"lws.no-services"}, name,
                 "LWSLDR(Load) - Internal NULL pointer exception in \"%s\"", name.c_str());
        return false;
    }
    OSTREL_LOG(DebugLog::kInfo, "LWSLDR(Load) - Now loading \"%s\"...", name.c_str());
    const VfsFile* file = vfs.Find(name);
    // The file must exist, be loaded and non-empty, and its buffer must hold all the bytes its
    // size claims.
    if (file == nullptr || !file->loaded || file->size == 0 || file->data.size() < file->size) {
        diagnose(notesOf(scene.services), NoteSeverity::Refusal, {"lws.missing"}, name,
                 "LWSLDR(Load) - Couldn't find LWS \"%s\" in path/datafile", name.c_str());
        return false;
    }
    // A fresh reader is built for each load, so no state carries over from one file to the next.
    LwsSceneReader reader(vfs, scene, makeNull, name);
    return reader.run(*file);
}

LwsSceneReader::LwsSceneReader(const VFS& vfs, Scene& scene, NullFactory makeNull, std::string_view fileName)
    : scene_(scene), services_(*scene.services), notes_(*services_.notes), makeNull_(makeNull), vfs_(vfs),
      fileName_(fileName) {}

bool LwsSceneReader::run(const VfsFile& file) {
    const auto bytes = file.bytes();
    // Only the four magic bytes are checked; the version character after them is not.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "LWSC", 4) != 0) {
        diagnose(notes_, NoteSeverity::Refusal, {"lws.not-lwsc"}, fileName_,
                 "LWSLDR(Load) - File \"%s\" is not a valid LWS file", fileName_.c_str());
        return false;
    }
    const std::size_t skip = std::min(bytes.size(), kHeaderSize);
    text_ = std::string_view(reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - skip);
    // The budget is computed from the whole byte count, and lwsKeyAllowance discounts the header
    // itself.
    keyBudget_ = lwsKeyAllowance(bytes.size());

    // parsePos_ is shared with LW_Oscillator, which reads ahead from it. Lines end only at CR LF,
    // so a lone LF stays inside its line.
    while (parsePos_ < text_.size()) {
        const std::size_t end = text_.find("\r\n", parsePos_);
        if (end == std::string_view::npos)
            break; // text after the last CR LF is not a line
        std::string_view line = text_.substr(parsePos_, end - parsePos_);
        parsePos_ = end + 2;
        line = line.substr(0, std::min(line.size(), LwsScanner::kMaxLine));
        // The line is a C string to every scan: it ends at a zero byte.
        line = line.substr(0, std::min(line.size(), line.find('\0')));
        // Empty lines are skipped before ParseLine, so they leave expectKeyCount_ unchanged and a
        // key count may come after blank lines.
        if (line.empty())
            continue;
        // The first handler that refuses stops the read, and links are then never resolved.
        if (!ParseLine(line))
            return false;
    }
    // Parents and morph targets are resolved only once the whole file is read, because a line may
    // name an item that is defined after it.
    ResolveLinks();
    return true;
}

bool LwsSceneReader::ParseLine(std::string_view line) {
    LwsScanner scanner(line);
    if (!scanner.word(keyword_))
        keyword_.clear(); // a line of white space only
    if (keyword_.size() > kMaxKeyword)
        keyword_.resize(kMaxKeyword);

    // While a block header is pending, the line's keyword is not looked up. The whole line goes to
    // ReadNumKeys as the key count.
    if (expectKeyCount_) {
        if (!ReadNumKeys(line))
            return false;
        expectKeyCount_ = false;
        return true;
    }
    for (const KeywordHandler& entry : kHandlers)
        if (entry.keyword == keyword_)
            return (this->*entry.handler)(line);
    // Unknown keywords and whitespace-only lines are accepted without any effect.
    return true;
}

void LwsSceneReader::ResolveLinks() {
    // Objects, then cameras, then lights: the records are grouped so that order holds whatever the
    // order of the file's lines.
    const auto resolve = [&](ItemKind childKind) {
        for (const ParentRecord& record : parents_) {
            if (record.child.kind() != childKind)
                continue;
            ItemRef parent;
            switch (record.parentKind) {
            case ItemKind::Object:
                if (Object* found = scene_.findObjectByNumber(record.parentNumber))
                    parent = ItemRef::to(found);
                break;
            case ItemKind::Camera:
                if (Camera* found = scene_.findCameraByNumber(record.parentNumber))
                    parent = ItemRef::to(found);
                break;
            case ItemKind::Light:
                if (Light* found = scene_.findLightByNumber(record.parentNumber))
                    parent = ItemRef::to(found);
                break;
            }
            // The child's parent is assigned even when the number matches no item, leaving the
            // default ItemRef. Where several records name the same child, the last one wins.
            if (Object* object = record.child.object())
                object->parent = parent;
            else if (Camera* camera = record.child.camera())
                camera->parent = parent;
            else if (Light* light = record.child.light())
                light->parent = parent;
        }
    };
    resolve(ItemKind::Object);
    resolve(ItemKind::Camera);
    resolve(ItemKind::Light);

    for (const auto& object : scene_.objects) {
        // -1 marks an object that had no MorphTarget line.
        if (object->morphTargetNumber == -1)
            continue;
        object->morphTarget = scene_.findObjectByNumber(object->morphTargetNumber);
        // Rebuilt every frame even without a target, as the morph amount channel still runs.
        object->flags |= Object::kDynamic;
    }
}

bool LwsSceneReader::PreviewFirstFrame(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t frame = 0;
    // Without a number after the keyword, the earlier preview frame stays.
    if (scan.word(keyword) && scan.integer(frame))
        scene_.previewFirstFrame = static_cast<float>(frame);
    return true;
}

bool LwsSceneReader::PreviewLastFrame(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t frame = 0;
    if (scan.word(keyword) && scan.integer(frame))
        scene_.previewLastFrame = static_cast<float>(frame);
    return true;
}

bool LwsSceneReader::PC_FramesPerSecond(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    std::int32_t rate = 0;
    if (!scan.word(keyword) || !scan.integer(rate))
        return true;
    // Key lines convert seconds to frames with the rate stored at the time they are read, so a
    // FramesPerSecond line affects only the keys after it. A mismatch with the engine's rate is
    // only logged.
    scene_.framesPerSecond = static_cast<float>(rate);
    const float engineRate = services_.framesPerSecond;
    if (static_cast<float>(rate) != engineRate)
        OSTREL_LOG(DebugLog::kInfo,
                   "LWSLDR(PC_FramesPerSecond) - LWS player speed(%i) is not the same as the demo engine "
                   "uses(%i)",
                   rate, static_cast<int>(engineRate));
    return true;
}

bool LwsSceneReader::AmbientColor(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    Vector3 color;
    // The color is read into a temporary, so a line missing a component leaves the ambient color
    // unchanged.
    if (scan.word(keyword) && scan.real(color.x) && scan.real(color.y) && scan.real(color.z))
        scene_.ambientColor = color;
    return true;
}

bool LwsSceneReader::AmbientIntensity(std::string_view line) {
    LwsScanner scan(line);
    std::string keyword;
    float intensity = 0.0f;
    // Without a number after the keyword, the earlier intensity stays.
    if (scan.word(keyword) && scan.real(intensity))
        scene_.ambientIntensity = intensity;
    return true;
}

} // namespace ostrel
