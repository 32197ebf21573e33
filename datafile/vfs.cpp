#include "datafile/vfs.h"

#include "datafile/ascii_case.h"
#include "datafile/file_access.h"
#include "datafile/file_use_record.h"
#include "datafile/tpf_directory.h"
#include "datafile/work_pool.h"

#include <algorithm>
#include <limits>

namespace ostrel {

namespace {

constexpr std::string_view kSourceMissing = "Data not present error, maybe error in file.";
constexpr std::string_view kIntegrityFailed = "Data integrity error or file(s) not present";

} // namespace

std::string_view mountProblemText(MountProblem problem) {
    switch (problem) {
    case MountProblem::SourceMissing:
        return kSourceMissing;
    case MountProblem::IntegrityFailed:
        return kIntegrityFailed;
    case MountProblem::None:
        break;
    }
    return {};
}

VFS::VFS() = default;

VFS::~VFS() {
    Close();
}

MountResult VFS::Mount(SourceKind kind, const std::string& path, const std::vector<std::string>* names) {
    Close();
    kind_ = kind;
    if (kind == SourceKind::Directory) {
        // An empty path stands for the current directory rather than the file system root.
        directory_ = path.empty() ? std::string(".") : path;
        return mountDirectory(names);
    }
    if (!readFileBytes(path, image_)) {
        Close();
        return {MountProblem::SourceMissing};
    }
    return mountDatafile(names);
}

MountResult VFS::MountImage(std::vector<std::uint8_t> image, const std::vector<std::string>* names) {
    Close();
    kind_ = SourceKind::Datafile;
    image_ = std::move(image);
    return mountDatafile(names);
}

MountResult VFS::mountDatafile(const std::vector<std::string>* names) {
    // One walk serves every lookup of the mount; the image does not change in between.
    tpf::Directory directory = tpf::readDirectory(image_);
    if (names != nullptr) {
        startExtraction(std::move(directory), *names);
        ReleaseImage();
        return integrityCheck();
    }
    // Every entry is added under its own name, so a later entry whose name repeats an earlier one
    // (case ignored) receives the earlier one's bytes, as a lookup by name does.
    std::vector<std::string> entryNames;
    entryNames.reserve(directory.entries.size());
    for (const tpf::DirectoryEntry& entry : directory.entries)
        entryNames.push_back(entry.name);
    startExtraction(std::move(directory), entryNames);
    // A whole datafile is not integrity-checked: a damaged member stays in the table unloaded.
    return {};
}

MountResult VFS::mountDirectory(const std::vector<std::string>* names) {
    if (names != nullptr) {
        for (const std::string& name : *names)
            addDirectoryFile(name);
    } else {
        std::vector<std::string> listed;
        if (!listRegularFiles(directory_, listed)) {
            Close();
            return {MountProblem::SourceMissing};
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

// The table's records, the directory they were found in, and the jobs that fill them. Each job
// writes only its own record, so the result does not depend on which thread took which member.
struct VFS::PendingMembers {
    tpf::Directory directory;
    std::vector<VfsFile*> targets;
    std::vector<const tpf::DirectoryEntry*> entries;
    std::vector<std::uint64_t> costs;
    std::unique_ptr<BackgroundJobs> jobs; // last: its threads end before the rest goes
};

void VFS::extract(std::span<const std::uint8_t> image, const tpf::Directory& directory,
                  const tpf::DirectoryEntry* entry, VfsFile& file) {
    if (entry != nullptr &&
        tpf::extractMember(image, directory, *entry, file.data) == tpf::ExtractStatus::Ok) {
        file.size = entry->size;
        file.loaded = true;
    }
}

void VFS::startExtraction(tpf::Directory directory, const std::vector<std::string>& names) {
    // Every mount starts from an empty table, so job i fills file i.
    auto pending = std::make_unique<PendingMembers>();
    pending->directory = std::move(directory);
    for (const std::string& name : names) {
        pending->targets.push_back(&appendFile(name));
        pending->entries.push_back(pending->directory.find(name));
        // Decompression time follows the bytes it produces.
        pending->costs.push_back(pending->entries.back() == nullptr ? 0 : pending->entries.back()->size);
    }
    const unsigned workers = mountWorkers_ == 0 ? coreCount() : mountWorkers_;
    PendingMembers& members = *pending;
    const std::span<const std::uint8_t> image = image_;
    // The calling thread counts as one worker: it extracts whatever it asks for before a
    // background thread has reached it.
    members.jobs =
        std::make_unique<BackgroundJobs>(members.costs, workers - 1, [&members, image](std::size_t i) {
            extract(image, members.directory, members.entries[i], *members.targets[i]);
        });
    pending_ = std::move(pending);
}

void VFS::finishMount() {
    if (pending_)
        pending_->jobs->finish();
    pending_.reset();
}

const VfsFile& VFS::file(std::size_t index) const {
    if (pending_) {
        pending_->jobs->await(index);
        // Once every member is out the directory and the jobs' records go at once, not at Close.
        if (pending_->jobs->allDone())
            pending_.reset();
    }
    return *files_[index];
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

MountResult VFS::integrityCheck() {
    const bool allLoaded = std::all_of(files_.begin(), files_.end(),
                                       [](const std::unique_ptr<VfsFile>& file) { return file->loaded; });
    if (allLoaded)
        return {};
    Close();
    return {MountProblem::IntegrityFailed};
}

const VfsFile* VFS::Find(std::string_view name) const {
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (startsWithIgnoreAsciiCase(files_[i]->name, name)) {
            if (uses_ != nullptr)
                uses_->opened(files_[i]->name);
            return &file(i);
        }
    }
    return nullptr;
}

bool VFS::replaceBytes(std::string_view name, std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    finishMount();
    const auto named = std::find_if(files_.begin(), files_.end(),
                                    [&](const std::unique_ptr<VfsFile>& file) { return file->name == name; });
    if (named == files_.end())
        return false;
    VfsFile& file = **named;
    const std::size_t oldSize = file.loaded ? file.size : 0;
    file.data.swap(bytes);
    file.size = static_cast<std::uint32_t>(file.data.size());
    file.loaded = true;
    // What goes back is exactly the old content, without a datafile member's tail.
    bytes.resize(std::min(bytes.size(), oldSize));
    return true;
}

void VFS::ReleaseImage() {
    // The extraction reads the image until its last member is out.
    finishMount();
    std::vector<std::uint8_t>().swap(image_);
    directory_.clear();
}

void VFS::recordUses(FileUseRecord* record) {
    uses_ = record;
    if (record == nullptr)
        return;
    std::vector<std::string> names;
    names.reserve(files_.size());
    for (const auto& file : files_)
        names.push_back(file->name);
    record->mounted(names);
}

void VFS::Close() {
    finishMount();
    files_.clear();
    ReleaseImage();
}

} // namespace ostrel
