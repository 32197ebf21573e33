// Which files of the datafile the show has opened, and for which scene: the preview's reload asks
// it whether a changed file matters and which scenes to try with the new bytes. The demo thread
// records while scenes load; the main thread asks as files change, so every call is locked.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class FileUseRecord {
  public:
    // A file was opened (its name in the datafile), for the scene being loaded if there is one.
    void opened(std::string_view file);
    // Files opened from now on are the scene's (its name as the script's LOAD gives it); an empty
    // name ends the scene's part.
    void loadingScene(std::string_view scene);

    // The names of the datafile's files, told once it is mounted: only these can be opened.
    void mounted(const std::vector<std::string>& files);
    // False for a name the mounted datafile does not hold; true for every name before the mount.
    bool mayOpen(std::string_view file) const;

    bool uses(std::string_view file) const;
    // How many files have been opened: it grows whenever a file is opened for the first time.
    std::size_t fileCount() const;
    // The scenes that opened the file, each once, in name order.
    std::vector<std::string> scenesUsing(std::string_view file) const;

    // Tags what is opened while it lives as the scene's.
    class SceneScope {
      public:
        SceneScope(FileUseRecord* record, std::string_view scene) : record_(record) {
            if (record_ != nullptr)
                record_->loadingScene(scene);
        }
        ~SceneScope() {
            if (record_ != nullptr)
                record_->loadingScene({});
        }
        SceneScope(const SceneScope&) = delete;
        SceneScope& operator=(const SceneScope&) = delete;

      private:
        FileUseRecord* record_;
    };

  private:
    mutable std::mutex mutex_;
    std::string scene_;
    std::map<std::string, std::set<std::string>, std::less<>> users_; // file: scenes ("" for none)
    bool mounted_ = false;
    std::set<std::string, std::less<>> files_;
};

} // namespace ostrel
