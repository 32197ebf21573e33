// Mounting for the harnesses that read through a datafile, as the player does.
#pragma once

#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ostrel::fuzz {

// Mounts IMAGE on one worker: which thread extracts a member never changes what is read (the
// datafile suite checks that), and under the sanitizers every thread started keeps a record for
// good, about 200 bytes per input over a long campaign.
inline bool mountOnOneWorker(VFS& vfs, std::vector<std::uint8_t> image) {
    vfs.setMountWorkers(1);
    return static_cast<bool>(vfs.MountImage(std::move(image)));
}

// Packs MEMBERS, stored as they are, into an image and mounts it.
inline bool mountMembers(VFS& vfs, std::vector<tpf::MemberSource> members) {
    for (tpf::MemberSource& member : members)
        member.compression = tpf::Compression::Never;
    std::vector<std::uint8_t> image;
    return tpf::writeImage(members, image) && mountOnOneWorker(vfs, std::move(image));
}

} // namespace ostrel::fuzz
