// The in-memory table of named files that every reader of content asks for its bytes. Mounted once
// from the packed datafile (every member verified and decompressed up front) or from a directory.
#pragma once

#include "datafile/vfs_file.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class FileUseRecord;

namespace tpf {
struct Directory;
struct DirectoryEntry;
} // namespace tpf

enum class SourceKind : int { Datafile = 1, Directory = 3 };

// Why a mount failed. The VFS shows nothing itself: the player puts the text in its message box,
// a tool prints its own line.
enum class MountProblem {
    None,
    SourceMissing,   // the datafile cannot be read, the folder cannot be listed
    IntegrityFailed, // a listed file is absent or damaged
};
// What a mount came to: true when the table is filled.
struct MountResult {
    MountProblem problem = MountProblem::None;
    explicit operator bool() const { return problem == MountProblem::None; }
};
// The message box's caption and text for a failed mount, as the show has always shown them.
inline constexpr std::string_view kMountProblemCaption = "ROVIZ exception";
std::string_view mountProblemText(MountProblem problem);

class VFS {
  public:
    VFS();
    VFS(const VFS&) = delete;
    VFS& operator=(const VFS&) = delete;
    ~VFS();

    // Opens the source and fills the table. With names, only those files are added and every one
    // must load; without, a datafile adds every directory entry and a directory every regular file.
    // A source that cannot be opened, or a missing listed file, fails the mount with the table
    // closed; the result says which. The members of a whole datafile are verified and
    // extracted on background threads, one per core, after the table is made: Find and file wait
    // for just the file they return, and the image stays until every member is out.
    MountResult Mount(SourceKind kind, const std::string& path,
                      const std::vector<std::string>* names = nullptr);

    // Mounts a datafile image already in memory, as Mount does after reading the file.
    MountResult MountImage(std::vector<std::uint8_t> image, const std::vector<std::string>* names = nullptr);

    // The first file, in table order, whose name begins with the given name (ASCII case ignored).
    // Files that failed to load are returned too. The reference stays valid until Close. Waits
    // until that file's extraction has ended.
    const VfsFile* Find(std::string_view name) const;

    // Frees the raw datafile image (and forgets a directory path); the extracted files stay
    // readable. A second call does nothing.
    void ReleaseImage();
    // Frees every file and whatever source the VFS still holds; every reference from Find dies.
    void Close();

    std::size_t fileCount() const { return files_.size(); }
    // Waits until that file's extraction has ended.
    const VfsFile& file(std::size_t index) const;
    bool holdsImage() const { return !image_.empty(); }

    // From now on every file Find returns is noted in record (null: none), which must outlive the
    // VFS's use; for the preview's reload. The record learns the names the table holds now. Close
    // keeps it.
    void recordUses(FileUseRecord* record);
    FileUseRecord* useRecord() const { return uses_; }
    // The file named exactly name (as listed, case kept) takes bytes as its whole content and is
    // loaded; bytes gets its previous content. False, nothing changed, when no file has that name
    // or the bytes are more than a file may hold. For a folder's files, whose data carries no tail.
    bool replaceBytes(std::string_view name, std::vector<std::uint8_t>& bytes);

    // Returns once every member of the mount is extracted.
    void finishMount();
    // Threads that extract datafile members, the caller's own among them; 0 (the default) is one
    // per core, 1 extracts everything during the mount on the calling thread.
    void setMountWorkers(unsigned workers) { mountWorkers_ = workers; }

  private:
    MountResult mountDatafile(const std::vector<std::string>* names);
    MountResult mountDirectory(const std::vector<std::string>* names);
    struct PendingMembers;
    void startExtraction(tpf::Directory directory, const std::vector<std::string>& names);
    static void extract(std::span<const std::uint8_t> image, const tpf::Directory& directory,
                        const tpf::DirectoryEntry* entry, VfsFile& file);
    void addDirectoryFile(const std::string& name);
    VfsFile& appendFile(const std::string& name);
    MountResult integrityCheck();

    std::vector<std::unique_ptr<VfsFile>> files_;
    SourceKind kind_ = SourceKind::Datafile;
    std::vector<std::uint8_t> image_;
    std::string directory_;
    unsigned mountWorkers_ = 0;
    FileUseRecord* uses_ = nullptr;
    // Alive while members are still being extracted; destroyed before the files and the image.
    // Mutable: the lookups that wait for a member also drop it once all are out.
    mutable std::unique_ptr<PendingMembers> pending_;
};

} // namespace ostrel
