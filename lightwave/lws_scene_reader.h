// The LWS reader's state and its line handlers, shared by the files that read each family of lines
// (lws_reader.cpp, lws_items.cpp, lws_motion.cpp, lws_plugin.cpp) and seen by no caller: they call
// LwsReader::Load (lws_reader.h).
#pragma once

#include "lightwave/lws_reader.h"
#include "scene/item_kind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct Camera;
class Scene;
class NoteListener;
class VFS;
struct Envelope;
struct Light;
struct Object;
struct SceneServices;
struct VfsFile;

class LwsSceneReader {
  public:
    static constexpr std::size_t kMaxKeyword = 63;

    LwsSceneReader(const VFS& vfs, Scene& scene, NullFactory makeNull, std::string_view fileName);
    // The whole file, line by line; false when the scene must be discarded.
    bool run(const VfsFile& file);

  private:
    using Handler = bool (LwsSceneReader::*)(std::string_view line);
    struct KeywordHandler {
        std::string_view keyword;
        Handler handler;
    };
    // A ParentItem line's link, kept as a number until every item of the file exists.
    struct ParentRecord {
        ItemRef child;
        ItemKind parentKind = ItemKind::Object;
        std::int32_t parentNumber = 0;
    };

    bool ParseLine(std::string_view line);
    void ResolveLinks();

    // Scene values (lws_reader.cpp).
    bool PreviewFirstFrame(std::string_view line);
    bool PreviewLastFrame(std::string_view line);
    bool PC_FramesPerSecond(std::string_view line);
    bool AmbientColor(std::string_view line);
    bool AmbientIntensity(std::string_view line);

    // Items, links and object options (lws_items.cpp).
    bool LoadObjectLayer(std::string_view line);
    bool AddNullObject(std::string_view line);
    bool AddLight(std::string_view line);
    bool LightName(std::string_view line);
    bool LightColor(std::string_view line);
    bool LightIntensity(std::string_view line);
    bool LightType(std::string_view line);
    bool LightRange(std::string_view line);
    bool LightFalloffType(std::string_view line);
    bool AddCamera(std::string_view line);
    bool CameraName(std::string_view line);
    bool ParentItem(std::string_view line);
    bool PivotPosition(std::string_view line);
    bool TargetObject(std::string_view line);
    bool TargetItem(std::string_view line);
    bool MorphTarget(std::string_view line);
    bool UnseenByCamera(std::string_view line);
    bool ShadowOptions(std::string_view line);
    void setCameraTarget(std::int32_t objectNumber);

    // Motion channels and keys (lws_motion.cpp).
    bool Channel(std::string_view line);
    bool MorphAmount(std::string_view line);
    bool OpenBlock(std::string_view line);
    bool ReadNumKeys(std::string_view line);
    bool Key(std::string_view line);
    bool LW_Oscillator(std::string_view line);
    // The slot of currentChannel on the current item; null when that item has no such slot.
    std::unique_ptr<Envelope>* currentSlot();

    // Plug-in and point-cache lines (lws_plugin.cpp).
    bool Plugin(std::string_view line);
    bool MDFLAG(std::string_view line);
    bool Filename(std::string_view line);

    static const KeywordHandler kHandlers[];

    Scene& scene_;
    const SceneServices& services_;
    NoteListener& notes_; // the services' listener
    NullFactory makeNull_;
    const VFS& vfs_;
    std::string fileName_;
    std::string_view text_; // the file after its 9-byte header
    std::size_t parsePos_ = 0;
    std::string keyword_;
    bool expectKeyCount_ = false;
    Object* currentObject_ = nullptr;
    Camera* currentCamera_ = nullptr;
    Light* currentLight_ = nullptr;
    ItemKind currentKind_ = ItemKind::Object;
    std::int32_t currentChannel_ = 0;
    Envelope* currentEnvelope_ = nullptr;
    std::uint32_t keyIndex_ = 0;
    std::int32_t nextObjectId_ = 0;
    std::int32_t nextCameraId_ = 0;
    std::int32_t nextLightId_ = 0;
    // Keys the file may still have allocated: key counts are the file's own word, so their sum is
    // held to what the text could plausibly describe instead of to whatever a count line claims.
    std::uint64_t keyBudget_ = 0;
    std::vector<ParentRecord> parents_;
};

} // namespace ostrel
