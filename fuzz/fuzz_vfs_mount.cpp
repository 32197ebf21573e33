// Any bytes as a datafile image: the mount must neither crash nor read outside the image, and every
// member it reports as loaded must carry its size bytes plus the zero tail.
#include "datafile/tpf_format.h"
#include "datafile/vfs.h"
#include "fuzz_mount.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void checkLoadedFile(const ostrel::VfsFile* file) {
    if (file == nullptr)
        return;
    if (!file->loaded) {
        if (file->size != 0 || !file->data.empty())
            __builtin_trap();
        return;
    }
    if (file->data.size() != std::size_t{file->size} + ostrel::tpf::kZeroTail)
        __builtin_trap();
    if (!std::all_of(file->data.begin() + file->size, file->data.end(),
                     [](std::uint8_t b) { return b == 0; }))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::VFS vfs;
    if (!ostrel::fuzz::mountOnOneWorker(vfs, std::vector<std::uint8_t>(data, data + size)))
        __builtin_trap(); // a mount without a name list always succeeds
    for (const char* name : {"SCRIPT.TSS", "script", "a", ""})
        checkLoadedFile(vfs.Find(name));
    for (std::size_t i = 0; i < vfs.fileCount(); ++i)
        checkLoadedFile(&vfs.file(i));
    vfs.ReleaseImage();
    vfs.Close();
    return 0;
}
