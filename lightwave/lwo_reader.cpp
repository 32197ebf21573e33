// The reader's state, its read primitives and the chunk loop; the chunk readers live in
// lwo_geometry.cpp, lwo_surface.cpp and lwo_envelope.cpp.
#include "lightwave/lwo_reader.h"

#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_chunks.h"
#include "lightwave/lwo_format.h"
#include "lightwave/lwo_object_reader.h"
#include "scene/scene.h"

namespace ostrel {

using lwo::ChunkWalk;
using lwo::ChunkWalkEnd;
using lwo::id4;

// Load checks its arguments before it builds a reader. A null or unloaded file is refused, and so
// is one whose held bytes are fewer than its declared size. A null scene is refused next, so the
// reader's scene reference is never bound to null.
bool LwoReader::Load(const VfsFile* file, Scene* scene) {
    if (file == nullptr || !file->loaded || file->data.size() < file->size) {
        // The scene may still be null here, so the listener comes from its services only when
        // there is a scene.
        diagnose(notesOf(scene != nullptr ? scene->services : nullptr), NoteSeverity::Refusal,
                 {"lwo.missing"}, "", "LWOLDR(Load) - File doesn't exist or software error!");
        return false;
    }
    if (scene == nullptr) {
        // This branch runs only when the scene is null, so the condition always yields null
        // services.
        diagnose(notesOf(scene != nullptr ? scene->services : nullptr), NoteSeverity::Refusal,
                 {"lwo.no-scene"}, file->name,
                 "LWOLDR(Load) - Scene not allocated, possibly caused by software error");
        return false;
    }
    // The reader lives only for this call, and its tag, clip, image and envelope tables go with
    // it. What it created in the scene stays there.
    LwoObjectReader reader(*file, *scene);
    return reader.run();
}

LwoObjectReader::LwoObjectReader(const VfsFile& file, Scene& scene) : scene_(scene), file_(file) {}

// The header is the 4-byte "FORM" identifier, the 4-byte form size and the 4-byte form type, 12
// bytes in all. The chunks follow at byte 12.
bool LwoObjectReader::run() {
    OSTREL_LOG(DebugLog::kInfo, "LWOLDR(Load) - Loading \"%s\"...", file_.name.c_str());
    ByteCursor in(file_.bytes());
    // The identifier is compared before ok() is asked. A file shorter than four bytes is still
    // refused by the ok() test, whatever value the failed read gave.
    if (in.u32be() != id4("FORM") || !in.ok()) {
        diagnose(notes(), NoteSeverity::Refusal, {"lwo.not-form"}, file_.name,
                 "LWOLDR(Load) - File %s is no valid Lightwave Object(LWO)!", file_.name.c_str());
        return false;
    }
    formSize_ = in.u32be();
    const std::uint32_t formType = in.u32be();
    if (!in.ok())
        return refuse("Load", "ends inside its FORM header");
    if (formType != id4("LWO2")) {
        diagnose(notes(), NoteSeverity::Refusal, {"lwo.not-lwo2"}, file_.name,
                 "LWOLDR(Load) - Version of file %s is not supported by this loader!", file_.name.c_str());
        return false;
    }
    // The form type is the first 4 bytes of the FORM's data.
    if (formSize_ < 4)
        return refuse("Load", "has a FORM size too small to hold its type");
    // The form size counts the 4 type bytes already read plus the chunk bytes. For example, a
    // 100-byte file has 88 bytes left after the header, so a size of up to 92 is accepted and 93
    // is refused.
    if (formSize_ > in.remaining() + 4)
        return refuse("Load", "has a FORM size beyond the end of the file");

    // Strict: the reader has never taken pad bytes (the fixer evens odd sizes).
    const ChunkWalk walk = lwo::walkChunks(file_.bytes().subspan(12, formSize_ - 4), lwo::OddChunkPad::None,
                                           [this](std::uint32_t id, std::span<const std::uint8_t> data) {
                                               // Each chunk gets its own cursor over exactly its
                                               // span. The walk, not the chunk reader, moves past a
                                               // chunk, so a reader that leaves bytes unread does
                                               // not shift the chunks after it. Bytes past the
                                               // FORM's end are never walked.
                                               ByteCursor chunk(data);
                                               return readChunk(id, chunk);
                                           });
    // Only a complete walk counts as success. A short header and an overrun each get their own
    // note first. Any other end, such as a chunk reader's refusal that has already made its own
    // note, falls to the general failure note below.
    bool ok = walk.end == ChunkWalkEnd::Complete;
    if (walk.end == ChunkWalkEnd::ShortHeader)
        refuse("Load", "ends inside a chunk header");
    if (walk.end == ChunkWalkEnd::Overrun)
        diagnose(notes(), NoteSeverity::Refusal, {"lwo.chunk-overrun"}, file_.name,
                 "LWOLDR(Load) - Chunk %s in %s runs past the end of the FORM!",
                 lwo::id4Text(walk.id).c_str(), file_.name.c_str());
    if (!ok) {
        diagnose(notes(), NoteSeverity::Refusal, {"lwo.failed"}, file_.name,
                 "LWOLDR(Load) - LWO wasn't successfully loaded due to error in subroutines");
        return false;
    }
    return true;
}

// Each chunk reader's result is passed back to the walk. BBOX and unknown identifiers are accepted
// without reading, so their bytes are simply passed over.
bool LwoObjectReader::readChunk(std::uint32_t id, ByteCursor& chunk) {
    switch (id) {
    case id4("TAGS"):
        return ReadTAGS(chunk);
    case id4("LAYR"):
        return ReadLAYR(chunk);
    case id4("PNTS"):
        return ReadPNTS(chunk);
    case id4("POLS"):
        return ReadPOLS(chunk);
    case id4("PTAG"):
        return ReadPTAG(chunk);
    case id4("VMAP"):
        return ReadVMAP(chunk);
    case id4("VMAD"):
        return ReadVMAD(chunk);
    case id4("CLIP"):
        return ReadCLIP(chunk);
    case id4("SURF"):
        return ReadSURF(chunk);
    case id4("ENVL"):
        return ReadENVL(chunk);
    default: // BBOX and everything unknown
        return true;
    }
}

Vector3 LwoObjectReader::readVEC12(ByteCursor& in) {
    Vector3 v;
    v.x = in.f32be();
    v.y = in.f32be();
    v.z = in.f32be();
    return v;
}

// The limit is one past the longest allowed string. A longer string, or one without a terminator
// in the data, leaves the cursor failed. For example, "abc" plus its terminator takes 4 bytes and
// needs no pad, while "ab" takes 3 and one pad byte is skipped, unless the data ends right there.
bool LwoObjectReader::readS0(ByteCursor& in, std::string& out) {
    out = in.zstring(lwo::kMaxString + 1);
    if (!in.ok())
        return false;
    // Strings occupy an even number of bytes; a pad byte missing at the very end is no fault.
    if ((out.size() + 1) % 2 != 0 && !in.atEnd())
        in.skip(1);
    return true;
}

// A sub-chunk header is a 4-byte identifier and a 2-byte size. Fewer than six remaining bytes
// cannot hold one, so they are consumed and the caller's loop ends.
bool LwoObjectReader::nextSubchunk(ByteCursor& parent, Subchunk& out) {
    if (parent.remaining() < 6) {
        parent.skip(parent.remaining());
        return false;
    }
    out.id = parent.u32be();
    const std::uint16_t size = parent.u16be();
    // For example, a size of 20 with 12 bytes remaining sets cut, and the data spans just those
    // 12. The caller notes the cut and still reads the shortened data.
    out.cut = size > parent.remaining();
    out.data = parent.sub(out.cut ? parent.remaining() : size);
    return true;
}

// The caller must check for null; the refusal note has already been made, but the caller decides
// whether to stop.
Object* LwoObjectReader::layerFor(const char* routine) {
    if (currentLayer_ == nullptr)
        refuse(routine, "has geometry before its first layer (LAYR)");
    return currentLayer_;
}

bool LwoObjectReader::refuse(const char* routine, const char* what) {
    diagnose(notes(), NoteSeverity::Refusal, {"lwo.malformed"}, file_.name, "LWOLDR(%s) - File %s %s!",
             routine, file_.name.c_str(), what);
    return false;
}

bool LwoObjectReader::refuseString(const char* routine) {
    return refuse(routine, "holds a string without terminator or longer than 255 characters");
}

bool LwoObjectReader::refuseShort(const char* routine, std::uint32_t id) {
    diagnose(notes(), NoteSeverity::Refusal, {"lwo.short-data"}, file_.name,
             "LWOLDR(%s) - File %s: data of %s ends before its last value!", routine, file_.name.c_str(),
             lwo::id4Text(id).c_str());
    return false;
}

void LwoObjectReader::noteCut(const char* routine, std::uint32_t id) {
    diagnose(notes(), NoteSeverity::Error, {"lwo.subchunk-cut"}, file_.name,
             "LWOLDR(%s) - Subchunk %s in LWO %s runs past the end of its chunk", routine,
             lwo::id4Text(id).c_str(), file_.name.c_str());
}

NoteListener& LwoObjectReader::notes() const {
    return notesOf(scene_.services);
}

// Without services, 30 frames per second is assumed.
float LwoObjectReader::framesPerSecond() const {
    return scene_.services != nullptr ? scene_.services->framesPerSecond : 30.0f;
}

} // namespace ostrel
