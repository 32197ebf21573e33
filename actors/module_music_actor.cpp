/*
 * Loads a tracker module named on the null's line, starts it on the first Advance and resends the
 * volume whenever the null's scale X changes. Delete stops it if it was started and then frees it.
 * Advance and Delete both return early when Parse made no music, so a failed Parse leaves the
 * actor inert.
 */
#include "actors/module_music_actor.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs.h"
#include "scene/lws_scanner.h"
#include "scene/scene.h"

#include <cmath>
#include <string>

namespace ostrel {

bool ModuleMusicActor::Parse(std::string_view text, const VFS& vfs, Scene& scene) {
    LwsScanner scan(text);
    std::string fileName;
    // Without a name there is no file to look for: an empty name would match the first file of all.
    if (!scan.word(fileName)) {
        diagnose(notesOf(scene.services), NoteSeverity::Error, {"actor.module-unnamed"}, scene.fileName,
                 "NULL(ModuleMusicActor::Parse) - No module named, the actor stays silent!");
        return false;
    }
    scan.integer(order_);
    const VfsFile* file = vfs.Find(fileName);
    if (file == nullptr || scene.services == nullptr) {
        diagnose(notesOf(scene.services), NoteSeverity::Error, {"actor.module-missing"}, scene.fileName,
                 "NULL(ModuleMusicActor::Parse) - Module \"%s\" not found, the actor stays silent!",
                 fileName.c_str());
        return false;
    }
    music_ = std::make_unique<Music>(*scene.services->sound);
    music_->Load(*file);
    playing_ = false;
    return true;
}

void ModuleMusicActor::Advance(Object& item, float) {
    if (!music_)
        return;
    // The sign is ignored: scale 1 or -1 gives trunc(40) = 40, and 0.5 gives 20.
    const float volume = std::fabs(item.scale.x);
    if (volume != lastVolume_) {
        music_->setVolume(truncToInt32(40.0f * volume));
        lastVolume_ = volume;
    }
    if (!playing_) {
        // playing_ makes the module start only once, on the first frame; later frames only adjust
        // the volume.
        music_->Play(order_, 0, 1);
        playing_ = true;
    }
}

void ModuleMusicActor::Delete() {
    if (!music_)
        return;
    if (playing_)
        music_->Stop();
    music_->Free();
    music_.reset();
}

} // namespace ostrel
