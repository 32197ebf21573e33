/*
 * Loads a sample named on the null's line, plays it once each time the null's scale Y drops to -1
 * or below, and stops it when scale Y rises above -1. Delete frees the sample. sound_ is set only
 * when the file was found, so after a missing-file failure Advance does nothing.
 */
#include "actors/sound_effect_actor.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace ostrel {

bool SoundEffectActor::Parse(std::string_view text, const VFS& vfs, Scene& scene) {
    LwsScanner scan(text);
    std::string fileName;
    // Without a name there is no file to look for: an empty name would match the first file of all.
    const VfsFile* file = scan.word(fileName) ? vfs.Find(fileName) : nullptr;
    if (file == nullptr || scene.services == nullptr) {
        diagnose(notesOf(scene.services), NoteSeverity::Error, {"actor.sample-missing"}, scene.fileName,
                 "NULL(SoundEffectActor::Parse) - Sample \"%s\" not found, the actor stays silent!",
                 fileName.c_str());
        return false;
    }
    sound_ = scene.services->sound;
    // A member that failed to load may claim more bytes than it holds.
    const std::size_t size = std::min<std::size_t>(file->size, file->data.size());
    sample_ = sound_->sampleLoad(std::span<const std::uint8_t>(file->data.data(), size), kMaxVoices);
    if (sample_ == 0)
        diagnose(notesOf(scene.services), NoteSeverity::Error, {"actor.sample-undecodable"}, scene.fileName,
                 "NULL(SoundEffectActor::Parse) - Sample \"%s\" cannot be decoded, the actor stays silent!",
                 fileName.c_str());
    // The actor stays attached even when this returns false; the result only goes into its parsed
    // field.
    return sample_ != 0;
}

void SoundEffectActor::Advance(Object& item, float) {
    if (sound_ == nullptr)
        return;
    // The trigger fires on the edge, not the level. For example, with scale X -0.8 the sample
    // plays at volume trunc(0.8 * 50) = 40, and playing_ blocks a replay until scale Y rises above
    // -1.
    if (item.scale.y <= -1.0f) {
        if (!playing_) {
            sound_->samplePlay(sample_, truncToInt32(std::fabs(item.scale.x) * 50.0f));
            playing_ = true;
        }
    } else if (playing_) {
        sound_->channelStop(sample_);
        playing_ = false;
    }
}

void SoundEffectActor::Delete() {
    if (sound_ != nullptr && sample_ != 0)
        sound_->sampleFree(sample_);
    // sample_ is cleared so that a second Delete frees nothing.
    sample_ = 0;
}

} // namespace ostrel
