/*
 * Builds the null Object for a scene's AddNullObject line and, when the null's name is an actor
 * keyword, attaches that actor with its draw phase. The line is scanned for two words, the Object
 * is made and flagged, and then the keyword table is searched in order. Each table entry's builder
 * makes the actor type, runs its Parse on the rest of the line and keeps the result in the actor's
 * parsed field.
 */
#include "actors/actor_factory.h"

#include "actors/camera_switch_actor.h"
#include "actors/fade_actor.h"
#include "actors/module_music_actor.h"
#include "actors/music_volume_actor.h"
#include "actors/picture_in_picture_actor.h"
#include "actors/sound_effect_actor.h"
#include "actors/sprite_animation_actor.h"
#include "actors/sub_scene_particle_actor.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace ostrel {

namespace {

using BuildActor = std::unique_ptr<Actor> (*)(std::string_view text, const VFS& vfs, Scene& scene);

// Parse's result is stored, not tested, so an actor whose parameters were unusable is still
// returned and attached.
template <class T> std::unique_ptr<Actor> build(std::string_view text, const VFS& vfs, Scene& scene) {
    auto actor = std::make_unique<T>();
    actor->parsed = actor->Parse(text, vfs, scene);
    return actor;
}

struct ActorKind {
    std::string_view keyword;
    ActorPhase phase;
    BuildActor build;
};

// Compared in this order.
constexpr ActorKind kActorKinds[] = {
    {"ACTCAM", ActorPhase::PostDraw, build<CameraSwitchActor>},
    {"ACTBAMM", ActorPhase::PostDraw, build<SpriteAnimationActor>},
    {"ACTMOD", ActorPhase::PreDraw, build<ModuleMusicActor>},
    {"ACTSFX", ActorPhase::PreDraw, build<SoundEffectActor>},
    {"ACTFADE", ActorPhase::PostDraw, build<FadeActor>},
    {"ACTPIP", ActorPhase::PreDraw, build<PictureInPictureActor>},
    {"ACTSPS", ActorPhase::PostDraw, build<SubSceneParticleActor>},
    {"ACTMVOL", ActorPhase::PreDraw, build<MusicVolumeActor>},
};

constexpr std::string_view kAddNullObject = "AddNullObject";

} // namespace

Object* CreateActor(std::string_view line, const VFS& vfs, Scene& scene) {
    LwsScanner scan(line);
    std::string keyword;
    std::string name;
    if (scan.word(keyword))
        scan.word(name);
    Object* object = scene.newObject();
    if (object == nullptr)
        return nullptr;
    object->nullName = name;
    // Nulls are never drawn as meshes.
    object->flags |= Object::kHidden | Object::kNullItem;
    // The parameters start right after the name, counted as if one separator followed the keyword.
    const std::size_t textStart = std::min(line.size(), kAddNullObject.size() + 1 + name.size());
    const std::string_view text = line.substr(textStart);
    // The first exact match wins; a name that matches no keyword leaves a plain null with no
    // actor.
    for (const ActorKind& kind : kActorKinds) {
        if (name != kind.keyword)
            continue;
        try {
            object->actor = kind.build(text, vfs, scene);
            object->actorPhase = kind.phase;
        } catch (const std::bad_alloc&) {
            object->actor.reset(); // the null stays a plain one
        }
        break;
    }
    return object;
}

} // namespace ostrel
