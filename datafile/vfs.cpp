#include "datafile/vfs.h"

#include "datafile/ascii_case.h"
#include "datafile/file_access.h"
#include "datafile/tpf_directory.h"
#include "datafile/work_pool.h"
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
        addDatafileMembers(directory, *names);
        ReleaseImage();
        return integrityCheck();
    }
    // Every entry is added under its own name, so a later entry whose name repeats an earlier one
    // (case ignored) receives the earlier one's bytes, as a lookup by name does.
    std::vector<std::string> entryNames;
    entryNames.reserve(directory.entries.size());
    for (const tpf::DirectoryEntry& entry : directory.entries)
        entryNames.push_back(entry.name);
    addDatafileMembers(directory, entryNames);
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

void VFS::addDatafileMembers(const tpf::Directory& directory, const std::vector<std::string>& names) {
    // The table takes its order from the names; only the extraction runs on several threads, each
    // member into its own file record, so the result does not depend on which thread took which.
    std::vector<VfsFile*> targets;
    std::vector<const tpf::DirectoryEntry*> entries;
    std::vector<std::uint64_t> costs;
    for (const std::string& name : names) {
        targets.push_back(&appendFile(name));
        entries.push_back(directory.find(name));
        // Decompression time follows the bytes it produces.
        costs.push_back(entries.back() == nullptr ? 0 : entries.back()->size);
    }
    runCostliestFirst(costs, mountWorkers_ == 0 ? coreCount() : mountWorkers_, [&](std::size_t i) {
        if (entries[i] == nullptr)
            return;
        VfsFile& file = *targets[i];
        if (tpf::extractMember(image_, directory, *entries[i], file.data) == tpf::ExtractStatus::Ok) {
            file.size = entries[i]->size;
            file.loaded = true;
        }
    });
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
