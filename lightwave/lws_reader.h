// Reads one LightWave scene file (LWS, text, format version 3) from the VFS into a Scene: places
// object layers (each object file loaded once, repeated placements cloned), creates nulls (and their
// actors), lights and cameras, records parents, pivots, camera targets and morph targets, fills the
// items' motion envelopes and point-cache references. Lines end at CR LF only and are read at most
// 255 characters long; every field is scanned inside its line, so no file reads outside its data.
// A line whose fields are missing or malformed, or that acts on an item of a sort the file has not
// created yet, changes nothing and is accepted; key lines are the exception (lws_motion.cpp).
// What a null line makes is the caller's choice: the reader hands the line to the null factory it is
// given, so it knows nothing of actors.
#pragma once

#include "scene/item_kind.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class Scene;
class VFS;
struct Envelope;
struct Object;
struct SceneServices;
struct VfsFile;

// Makes the null Object of an "AddNullObject" line, with whatever it carries; null when the scene
// could not make the Object. The engine's is CreateActor (actors/actor_factory.h).
using NullFactory = Object* (*)(std::string_view line, const VFS& vfs, Scene& scene);

class LwsReader {
  public:
    static constexpr std::size_t kMaxKeyword = 63;

    // Reads the file into the scene, whose fileName it sets first; makeNull (never null) makes every
    // null. False when the scene must be discarded: no services attached, file missing or not LWSC,
    // or a line failed. What was created before the failure stays in the scene (the caller discards
    // it).
    static bool Load(const VFS& vfs, std::string_view fileName, Scene& scene, NullFactory makeNull);

  private:
    using Handler = bool (LwsReader::*)(std::string_view line);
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

    LwsReader(const VFS& vfs, Scene& scene, NullFactory makeNull, std::string_view fileName);
    bool run(const VfsFile& file);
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
