#include "actors/sub_scene_particle_actor.h"

#include "actors/actor_factory.h"
#include "anim/matrix4.h"
#include "anim/random_sequence.h"
#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "scene/copy_painter.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <cmath>
#include <string>

namespace ostrel {

namespace {

// Moves one axis of a copy until it is at or beyond its limit; from then on the axis stays, also
// when time runs backwards.
void moveAxis(float& position, float offset, float velocity, float limit, double step) {
    if (std::fabs(position) < limit)
        position = static_cast<float>(offset + velocity * (step * 7000.0));
}

// The copy's time, looped over the sub-scene's preview range.
float wrapTime(float time, float last) {
    // Subtracting stops changing a float far beyond the range; fmod then gives the same loop.
    constexpr int kMaxSteps = 1024;
    for (int i = 0; i < kMaxSteps && time >= last; ++i)
        time -= last;
    if (time >= last)
        time = static_cast<float>(std::fmod(static_cast<double>(time), static_cast<double>(last)));
    return time;
}

std::uint32_t nestingOf(const Scene& scene) {
    std::uint32_t depth = 0;
    for (const Scene* s = scene.parentScene; s != nullptr; s = s->parentScene)
        ++depth;
    return depth;
}

bool includesItself(const VFS& vfs, const Scene& scene, const VfsFile* file) {
    if (file == nullptr)
        return false;
    for (const Scene* s = &scene; s != nullptr; s = s->parentScene)
        if (vfs.Find(s->fileName) == file)
            return true;
    return false;
}

} // namespace

bool SubSceneParticleActor::refuse(const Scene& scene, const char* reason, const std::string& fileName) {
    diagnose(notesOf(scene.services), NoteSeverity::Error, {"actor.swarm-refused"}, scene.fileName,
             "NULL(SubSceneParticleActor::Parse) - %s (\"%s\"), the actor draws nothing!", reason,
             fileName.c_str());
    if (subScene_) {
        subScene_->destroy();
        subScene_.reset();
    }
    particles_.clear();
    return false;
}

bool SubSceneParticleActor::Parse(std::string_view text, const VFS& vfs, Scene& scene) {
    LwsScanner scan(text);
    std::string fileName;
    std::int32_t count = 0;
    if (scan.word(fileName) && scan.integer(count) && scan.integer(startFrame_) && scan.integer(endFrame_) &&
        scan.real(spread_.x) && scan.real(spread_.y) && scan.real(spread_.z) && scan.real(limit_.x) &&
        scan.real(limit_.y))
        scan.real(limit_.z);
    scene_ = &scene;
    // Without a name there is no file to look for: an empty name would match the first file of all.
    if (fileName.empty())
        return refuse(scene, "No sub-scene named", fileName);
    const auto particleCount = static_cast<std::uint32_t>(count);
    if (particleCount > kMaxParticles)
        return refuse(scene, "More than 100000 copies asked for", fileName);
    if (scene.services == nullptr)
        return refuse(scene, "Scene not registered", fileName);
    if (nestingOf(scene) + 1 > kMaxNesting)
        return refuse(scene, "Sub-scenes nest more than 8 deep", fileName);
    if (includesItself(vfs, scene, vfs.Find(fileName)))
        return refuse(scene, "A scene cannot be its own sub-scene", fileName);

    subScene_ = std::make_unique<Scene>();
    subScene_->parentScene = &scene;
    subScene_->attach(*scene.services);
    if (!LwsReader::Load(vfs, fileName, *subScene_, CreateActor))
        return refuse(scene, "Sub-scene does not load", fileName);
    // Time offsets are taken modulo the whole last frame and copies loop over it.
    if (!(subScene_->previewLastFrame >= 1.0f))
        return refuse(scene, "The sub-scene's PreviewLastFrame is below 1", fileName);
    subScene_->Precalc(vfs);
    particles_.assign(particleCount, Particle{});
    fillParticles(scene);
    return true;
}

void SubSceneParticleActor::fillParticles(Scene& scene) {
    RandomSequence& random = *scene.services->random;
    const auto r255 = [&random] { return static_cast<float>(random.next() % 255); };
    // Every draw is below 32768, so a longer range takes it whole.
    const float last = subScene_->previewLastFrame;
    const std::uint32_t period = last >= 32768.0f ? 32768u : static_cast<std::uint32_t>(last);
    for (Particle& particle : particles_) {
        particle.offset.x = (r255() / 255.0f - 0.5f) * spread_.x;
        particle.offset.y = (r255() / 255.0f - 0.5f) * spread_.y;
        particle.offset.z = (r255() / 255.0f - 0.5f) * spread_.z;
        random.next(); // drawn and not used
        particle.velocity.x = r255() / 4000.0f - 0.031875f;
        particle.velocity.y = r255() / 4000.0f;
        particle.velocity.z = r255() / 4000.0f - 0.031875f;
        particle.timeOffset = static_cast<float>(random.next() % period);
    }
}

bool SubSceneParticleActor::active(float time) const {
    return subScene_ && time >= static_cast<float>(startFrame_) && time < static_cast<float>(endFrame_);
}

void SubSceneParticleActor::Advance(Object&, float time) {
    if (!active(time))
        return;
    const float t = time - static_cast<float>(startFrame_);
    const double step = t * (2.0 / endFrame_);
    for (Particle& particle : particles_) {
        moveAxis(particle.position.x, particle.offset.x, particle.velocity.x, limit_.x, step);
        moveAxis(particle.position.y, particle.offset.y, particle.velocity.y, limit_.y, step);
        moveAxis(particle.position.z, particle.offset.z, particle.velocity.z, limit_.z, step);
        particle.sceneTime = wrapTime(t + particle.timeOffset, subScene_->previewLastFrame);
    }
}

void SubSceneParticleActor::Render(Object& item, float time) {
    if (!active(time))
        return;
    CopyPainter painter;
    for (const Particle& particle : particles_)
        drawCopy(item, particle, painter);
}

void SubSceneParticleActor::drawCopy(const Object& item, const Particle& particle, CopyPainter& painter) {
    // The copy sits at its position in the null's frame.
    Matrix4 placement;
    placement.SetTranslation(particle.position.x, particle.position.y, particle.position.z);
    placement.Multiply(item.worldMatrix);
    // The sub-scene's objects serve every copy: their matrices are made again for each.
    for (auto& object : subScene_->objects)
        object->EvaluateMotion(particle.sceneTime);
    for (auto& object : subScene_->objects)
        object->UpdateWorld();
    for (auto& object : subScene_->objects) {
        object->worldMatrix.Multiply(placement);
        painter.drawOpaque(*object);
    }
}

void SubSceneParticleActor::Delete() {
    if (subScene_) {
        subScene_->destroy();
        subScene_.reset();
    }
    std::vector<Particle>().swap(particles_);
}

} // namespace ostrel
