/*
 * Records under one mutex which scenes opened each file. loadingScene sets the name that opened
 * attaches to every later open, mounted switches mayOpen from allowing any name to checking the
 * listed ones, and the queries read the file-to-scenes map.
 */
#include "datafile/file_use_record.h"

namespace ostrel {

void FileUseRecord::opened(std::string_view file) {
    std::lock_guard lock(mutex_);
    auto entry = users_.find(file);
    if (entry == users_.end())
        entry = users_.emplace(std::string(file), std::set<std::string>{}).first;
    entry->second.insert(scene_);
}

void FileUseRecord::loadingScene(std::string_view scene) {
    std::lock_guard lock(mutex_);
    scene_ = scene;
}

void FileUseRecord::mounted(const std::vector<std::string>& files) {
    std::lock_guard lock(mutex_);
    mounted_ = true;
    // A later call replaces the earlier list entirely.
    files_ = {files.begin(), files.end()};
}

bool FileUseRecord::mayOpen(std::string_view file) const {
    std::lock_guard lock(mutex_);
    return !mounted_ || files_.contains(file);
}

bool FileUseRecord::uses(std::string_view file) const {
    std::lock_guard lock(mutex_);
    return users_.find(file) != users_.end();
}

std::size_t FileUseRecord::fileCount() const {
    std::lock_guard lock(mutex_);
    return users_.size();
}

std::vector<std::string> FileUseRecord::scenesUsing(std::string_view file) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> scenes;
    if (const auto entry = users_.find(file); entry != users_.end()) {
        for (const std::string& scene : entry->second) {
            // The empty name marks opens outside any scene and is not reported.
            if (!scene.empty())
                scenes.push_back(scene);
        }
    }
    return scenes;
}

} // namespace ostrel
