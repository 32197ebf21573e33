#include "datafile/vfs.h"

#include "datafile/ascii_case.h"
#include "datafile/file_access.h"
#include "datafile/tpf_directory.h"
#include "platform/message_box.h"

#include <algorithm>
#include <limits>

namespace ostrel {

namespace {

constexpr std::string_view kCaption = "ROVIZ exception";
constexpr std::string_view kSourceMissing = "Data not present error, maybe error in file.";
constexpr std::string_view kIntegrityFailed = "Data integrity error or file(s) not present";

} // namespace

bool VFS::Mount(SourceKind kind, const std::string& path, const std::vector<std::string>* names) {
    Close();
    kind_ = kind;
    if (kind == SourceKind::Directory) {
        // An empty path stands for the current directory rather than the file system root.
        directory_ = path.empty() ? std::string(".") : path;
        return mountDirectory(names);
    }
    if (!readFileBytes(path, image_)) {
        showMessageBox(kCaption, kSourceMissing, MessageIcon::Error);
        Close();
        return false;
    }
    return mountDatafile(names);
}

bool VFS::MountImage(std::vector<std::uint8_t> image, const std::vector<std::string>* names) {
    Close();
    kind_ = SourceKind::Datafile;
    image_ = std::move(image);
    return mountDatafile(names);
}

bool VFS::mountDatafile(const std::vector<std::string>* names) {
    // One walk serves every lookup of the mount; the image does not change in between.
    const tpf::Directory directory = tpf::readDirectory(image_);
    if (names != nullptr) {
        for (const std::string& name : *names)
            addDatafileMember(directory, name);
        ReleaseImage();
        return integrityCheck();
    }
    // Every entry is added under its own name, so a later entry whose name repeats an earlier one
    // (case ignored) receives the earlier one's bytes, as a lookup by name does.
    for (const tpf::DirectoryEntry& entry : directory.entries)
        addDatafileMember(directory, entry.name);
    // A whole datafile is not integrity-checked: a damaged member stays in the table unloaded.
    return true;
}

bool VFS::mountDirectory(const std::vector<std::string>* names) {
    if (names != nullptr) {
        for (const std::string& name : *names)
            addDirectoryFile(name);
    } else {
        std::vector<std::string> listed;
        if (!listRegularFiles(directory_, listed)) {
            showMessageBox(kCaption, kSourceMissing, MessageIcon::Error);
            Close();
            return false;
        }
        for (const std::string& name : listed)
            addDirectoryFile(name);
    }
    ReleaseImage();
    return integrityCheck();
}

VfsFile& VFS::appendFile(const std::string& name) {
    files_.push_back(std::make_unique<VfsFile>());
    files_.back()->name = name;
    return *files_.back();
}

void VFS::addDatafileMember(const tpf::Directory& directory, const std::string& name) {
    VfsFile& file = appendFile(name);
    const tpf::DirectoryEntry* entry = directory.find(name);
    if (entry == nullptr)
        return;
    if (tpf::extractMember(image_, directory, *entry, file.data) == tpf::ExtractStatus::Ok) {
        file.size = entry->size;
        file.loaded = true;
    }
}

void VFS::addDirectoryFile(const std::string& name) {
    VfsFile& file = appendFile(name);
    std::string path = directory_;
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    if (!readFileBytes(path, file.data, std::numeric_limits<std::uint32_t>::max()))
        return;
    file.size = static_cast<std::uint32_t>(file.data.size());
    file.loaded = true;
}

bool VFS::integrityCheck() {
    const bool allLoaded = std::all_of(files_.begin(), files_.end(),
                                       [](const std::unique_ptr<VfsFile>& file) { return file->loaded; });
    if (allLoaded)
        return true;
    showMessageBox(kCaption, kIntegrityFailed, MessageIcon::Error);
    Close();
    return false;
}

const VfsFile* VFS::Find(std::string_view name) const {
    for (const auto& file : files_) {
        if (startsWithIgnoreAsciiCase(file->name, name))
            return file.get();
    }
    return nullptr;
}

void VFS::ReleaseImage() {
    std::vector<std::uint8_t>().swap(image_);
    directory_.clear();
}

void VFS::Close() {
    files_.clear();
    ReleaseImage();
}

} // namespace ostrel
