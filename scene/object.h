// One object layer of a LightWave object file, or one null item of a scene.
#pragma once

#include "anim/envelope.h"
#include "anim/matrix4.h"
#include "anim/vector3.h"
#include "scene/actor.h"
#include "scene/copy_list.h"
#include "scene/item_kind.h"
#include "scene/mesh.h"
#include "scene/point_cache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class Scene;

struct Object {
    // flags
    static constexpr std::uint32_t kHidden = 1;
    static constexpr std::uint32_t kPlaced = 4;
    static constexpr std::uint32_t kNullItem = 8;
    static constexpr std::uint32_t kFaceUvs = 16;
    static constexpr std::uint32_t kCompileOpaque = 32;
    static constexpr std::uint32_t kCompileBlended = 64;
    static constexpr std::uint32_t kDynamic = 128;
    static constexpr std::uint32_t kUnlit = 256;
    static constexpr std::uint32_t kCompileCopies = 512;

    // channels: position x, y, z, heading, pitch, bank, scale x, y, z, morph amount
    static constexpr std::size_t kChannelCount = 10;
    static constexpr std::size_t kMorphChannel = 9;

    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::uint32_t flags = 0;
    std::int32_t itemNumber = -1; // -1: no scene line placed it, so no lookup finds it
    std::uint16_t layer = 0;      // from 1
    std::string layerName;
    std::string fileName;
    std::string nullName;
    ActorPhase actorPhase = ActorPhase::None;
    Scene* scene = nullptr;
    Vector3 pivot;
    Vector3 position;
    Vector3 rotation; // heading, pitch, bank (radians)
    Vector3 scale;
    std::int32_t morphTargetNumber = -1;
    Object* morphTarget = nullptr;
    std::unique_ptr<Actor> actor;
    // Identity until the first evaluation, which an item without a position X channel never gets.
    Matrix4 localMatrix = Matrix4::Identity();
    Matrix4 worldMatrix = Matrix4::Identity();
    float morphAmount = 0.0f;
    std::unique_ptr<PointCache> pointCache;
    std::vector<Vertex> vertices;
    std::vector<Vertex> renderVertices;
    std::vector<Face> faces;
    std::vector<Face*> sortedFaces;
    ItemRef parent;
    std::vector<SurfaceRun> runs;
    unsigned opaqueList = 0; // OpenGL display-list names, reserved at creation
    unsigned blendedList = 0;
    CopyList copyList; // for an object drawn as many copies: reserved on first use
    std::array<std::unique_ptr<Envelope>, kChannelCount> channels;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(vertices.size()); }
    std::uint32_t faceCount() const { return static_cast<std::uint32_t>(faces.size()); }
    std::uint32_t runCount() const { return static_cast<std::uint32_t>(runs.size()); }
    ItemKind parentKind() const { return parent.kind(); }

    // Gives this object its own copy of from's points and triangles (surfaces stay shared) and
    // from's pivot; the copied triangles point into this object's points.
    void copyGeometry(const Object& from);

    // Channel values at time t (frames) and the local matrix they make. Without a position X
    // channel nothing changes; any other missing channel counts as 0 (scale: 1).
    void EvaluateMotion(float t);
    // worldMatrix = localMatrix composed with the local placements of the parent chain.
    void UpdateWorld();

    // Gives back what the object holds: the actor (after its Delete), geometry, envelopes, the
    // point cache and the display lists. Needs the context the lists were made in.
    void releaseResources();
};

} // namespace ostrel
