// The reader's state, its read primitives and the chunk loop; the chunk readers live in
// lwo_geometry.cpp, lwo_surface.cpp and lwo_envelope.cpp.
#include "lightwave/lwo_reader.h"

#include "datafile/vfs_file.h"
#include "lightwave/lwo_format.h"
#include "runtime/debug_log.h"
#include "scene/scene.h"

namespace ostrel {

using lwo::id4;

bool LwoReader::Load(const VfsFile* file, Scene* scene) {
    if (file == nullptr || !file->loaded || file->data.size() < file->size) {
        OSTREL_LOG(DebugLog::kError, "LWOLDR(Load) - File doesn't exist or software error!");
        return false;
    }
    if (scene == nullptr) {
        OSTREL_LOG(DebugLog::kError, "LWOLDR(Load) - Scene not allocated, possibly caused by software error");
        return false;
    }
    LwoReader reader(*file, *scene);
    return reader.run();
}

LwoReader::LwoReader(const VfsFile& file, Scene& scene) : scene_(scene), file_(file) {}

bool LwoReader::run() {
    OSTREL_LOG(DebugLog::kInfo, "LWOLDR(Load) - Loading \"%s\"...", file_.name.c_str());
    ByteCursor in(file_.bytes());
    if (in.u32be() != id4("FORM") || !in.ok()) {
        OSTREL_LOG(DebugLog::kError, "LWOLDR(Load) - File %s is no valid Lightwave Object(LWO)!",
                   file_.name.c_str());
        return false;
    }
    formSize_ = in.u32be();
    const std::uint32_t formType = in.u32be();
    if (!in.ok())
        return refuse("Load", "ends inside its FORM header");
    if (formType != id4("LWO2")) {
        OSTREL_LOG(DebugLog::kError, "LWOLDR(Load) - Version of file %s is not supported by this loader!",
                   file_.name.c_str());
        return false;
    }
    // The form type is the first 4 bytes of the FORM's data.
    if (formSize_ < 4)
        return refuse("Load", "has a FORM size too small to hold its type");
    if (formSize_ > in.remaining() + 4)
        return refuse("Load", "has a FORM size beyond the end of the file");

    bool ok = true;
    std::uint32_t position = 4;
    while (position < formSize_) {
        if (formSize_ - position < 8) {
            ok = refuse("Load", "ends inside a chunk header");
            break;
        }
        const std::uint32_t id = in.u32be();
        const std::uint32_t size = in.u32be();
        if (size > formSize_ - position - 8) {
            OSTREL_LOG(DebugLog::kError, "LWOLDR(Load) - Chunk %s in %s runs past the end of the FORM!",
                       lwo::id4Text(id).c_str(), file_.name.c_str());
            ok = false;
            break;
        }
        // Whatever a reader consumes, the next chunk starts at the declared end of this one.
        ByteCursor chunk = in.sub(size);
        position += 8 + size;
        switch (id) {
        case id4("TAGS"):
            ok = ReadTAGS(chunk);
            break;
        case id4("LAYR"):
            ok = ReadLAYR(chunk);
            break;
        case id4("PNTS"):
            ok = ReadPNTS(chunk);
            break;
        case id4("POLS"):
            ok = ReadPOLS(chunk);
            break;
        case id4("PTAG"):
            ok = ReadPTAG(chunk);
            break;
        case id4("VMAP"):
            ok = ReadVMAP(chunk);
            break;
        case id4("VMAD"):
            ok = ReadVMAD(chunk);
            break;
        case id4("CLIP"):
            ok = ReadCLIP(chunk);
            break;
        case id4("SURF"):
            ok = ReadSURF(chunk);
            break;
        case id4("ENVL"):
            ok = ReadENVL(chunk);
            break;
        default: // BBOX and everything unknown
            break;
        }
        if (!ok)
            break;
    }
    if (!ok) {
        OSTREL_LOG(DebugLog::kError,
                   "LWOLDR(Load) - LWO wasn't successfully loaded due to error in subroutines");
        return false;
    }
    return true;
}

std::uint32_t LwoReader::readVX(ByteCursor& in) {
    const std::uint16_t first = in.u16be();
    if ((first >> 8) != 0xFF)
        return first;
    return (static_cast<std::uint32_t>(first & 0xFF) << 16) | in.u16be();
}

Vector3 LwoReader::readVEC12(ByteCursor& in) {
    Vector3 v;
    v.x = in.f32be();
    v.y = in.f32be();
    v.z = in.f32be();
    return v;
}

bool LwoReader::readS0(ByteCursor& in, std::string& out) {
    out = in.zstring(lwo::kMaxString + 1);
    if (!in.ok())
        return false;
    // Strings occupy an even number of bytes; a pad byte missing at the very end is no fault.
    if ((out.size() + 1) % 2 != 0 && !in.atEnd())
        in.skip(1);
    return true;
}

bool LwoReader::nextSubchunk(ByteCursor& parent, Subchunk& out) {
    if (parent.remaining() < 6) {
        parent.skip(parent.remaining());
        return false;
    }
    out.id = parent.u32be();
    const std::uint16_t size = parent.u16be();
    out.cut = size > parent.remaining();
    out.data = parent.sub(out.cut ? parent.remaining() : size);
    return true;
}

Object* LwoReader::layerFor(const char* routine) {
    if (currentLayer_ == nullptr)
        refuse(routine, "has geometry before its first layer (LAYR)");
    return currentLayer_;
}

bool LwoReader::refuse(const char* routine, const char* what) {
    OSTREL_LOG(DebugLog::kError, "LWOLDR(%s) - File %s %s!", routine, file_.name.c_str(), what);
    return false;
}

bool LwoReader::refuseString(const char* routine) {
    return refuse(routine, "holds a string without terminator or longer than 255 characters");
}

bool LwoReader::refuseShort(const char* routine, std::uint32_t id) {
    OSTREL_LOG(DebugLog::kError, "LWOLDR(%s) - File %s: data of %s ends before its last value!", routine,
               file_.name.c_str(), lwo::id4Text(id).c_str());
    return false;
}

void LwoReader::noteCut(const char* routine, std::uint32_t id) {
    OSTREL_LOG(DebugLog::kError, "LWOLDR(%s) - Subchunk %s in LWO %s runs past the end of its chunk", routine,
               lwo::id4Text(id).c_str(), file_.name.c_str());
}

float LwoReader::framesPerSecond() const {
    return scene_.services != nullptr ? scene_.services->framesPerSecond : 30.0f;
}

} // namespace ostrel
