// Image clips, surface settings and image-map texture blocks.
#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_chunks.h"
#include "lightwave/lwo_format.h"
#include "lightwave/lwo_object_reader.h"
#include "scene/scene.h"
#include "textures/texture_cache.h"

namespace ostrel {

using lwo::id4;

// A clip is a 4-byte index followed by sub-chunks. Only STIL supplies an image path, and when
// several appear the last one read wins. The listed sub-chunks are passed over quietly. Unknown
// ones get an error note but do not stop the file.
bool LwoObjectReader::ReadCLIP(ByteCursor& chunk) {
    const std::uint32_t index = chunk.u32be();
    if (!chunk.ok())
        return refuseShort("ReadCLIP", id4("CLIP"));
    bool still = false;
    std::string path;
    Subchunk sub;
    while (nextSubchunk(chunk, sub)) {
        // A cut sub-chunk is still read from its shortened data.
        if (sub.cut)
            noteCut("ReadCLIP", sub.id);
        switch (sub.id) {
        case id4("STIL"):
            if (!readS0(sub.data, path))
                return refuseString("ReadCLIP");
            still = true;
            break;
        case id4("ISEQ"):
        case id4("ANIM"):
        case id4("XREF"):
        case id4("ALPH"):
        case id4("STCC"):
        case id4("BRIT"):
        case id4("CONT"):
        case id4("GAMM"):
        case id4("HUE "):
        case id4("SATR"):
        case id4("NEGA"):
        case id4("CROP"):
        case id4("COMP"):
        case id4("IFLT"):
        case id4("PFLT"):
            break;
        default:
            diagnose(notes(), NoteSeverity::Error, {"lwo.clip-subchunk"}, file_.name,
                     "LWOLDR(ReadCLIP) - Clip chunk in LWO %s contains unrecognized subchunks!",
                     file_.name.c_str());
            break;
        }
    }
    // A clip without STIL is not recorded, so an IMAG that names its index finds no clip.
    if (still)
        addClip(index, path);
    return true;
}

// The Clip stores its own string copy of the name, so the reference into imageNames_ is not kept
// past this call.
void LwoObjectReader::addClip(std::uint32_t index, const std::string& path) {
    clips_.push_back({index, addImageName(path)});
}

// Only the part after the last '/', '\\' or ':' is kept. For example, "C:\\maps\\wood.png" becomes
// "wood.png", and "Textures:stone.iff" becomes "stone.iff". Each call appends a name, even one
// already present, and requests it from the texture cache when services exist.
const std::string& LwoObjectReader::addImageName(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\:");
    imageNames_.push_back(separator == std::string::npos ? path : path.substr(separator + 1));
    // Without services (tests) there is no cache to fill; the layers still get their names.
    if (scene_.services != nullptr)
        scene_.services->textureCache->requestImage(imageNames_.back());
    return imageNames_.back();
}

// Both the float and the VX index are read before anything is stored, so a short sub-chunk leaves
// the setting untouched and returns false. Index 0 means no envelope. When envelopeCopy yields
// nothing, the surface's earlier envelope stays.
bool LwoObjectReader::readSurfaceValue(ByteCursor& data, float& value, std::unique_ptr<Envelope>& envelope) {
    const float read = data.f32be();
    const std::uint32_t envelopeIndex = lwo::readVX(data);
    if (!data.ok())
        return false;
    value = read;
    if (envelopeIndex != 0) {
        if (auto copy = envelopeCopy(envelopeIndex))
            envelope = std::move(copy);
    }
    return true;
}

// The chunk opens with the surface name and its source name. The name is matched against the
// surfaces in surfaceByTag_. A SURF that matches none is refused, and that fails the whole file.
bool LwoObjectReader::ReadSURF(ByteCursor& chunk) {
    std::string name;
    std::string source;
    if (!readS0(chunk, name) || !readS0(chunk, source))
        return refuseString("ReadSURF");
    currentSurface_ = nullptr;
    // Surfaces without a name are skipped, and the first match wins.
    for (Surface* surface : surfaceByTag_) {
        if (surface->name && *surface->name == name) {
            currentSurface_ = surface;
            break;
        }
    }
    if (currentSurface_ == nullptr) {
        diagnose(notes(), NoteSeverity::Refusal, {"lwo.unknown-surface"}, file_.name,
                 "LWOLDR(ReadSURF) - LWO %s specified surface which couldn't be located in internal object "
                 "database!",
                 file_.name.c_str());
        return false;
    }
    Surface& surface = *currentSurface_;
    Subchunk sub;
    while (nextSubchunk(chunk, sub)) {
        if (sub.cut)
            noteCut("ReadSURF", sub.id);
        // The cases below read through this reference into the sub-chunk's own bounded cursor.
        ByteCursor& data = sub.data;
        bool ok = true;
        switch (sub.id) {
        case id4("COLR"):
        case id4("LCOL"): {
            // The colour's envelope index is not used.
            const Vector3 color = readVEC12(data);
            // The colour is stored only when all three floats were read. Otherwise ok turns false
            // and the file is refused below.
            if ((ok = data.ok()))
                surface.color = color;
            break;
        }
        case id4("DIFF"):
            ok = readSurfaceValue(data, surface.diffuse, surface.diffuseEnvelope);
            break;
        case id4("LUMI"):
            ok = readSurfaceValue(data, surface.luminosity, surface.luminosityEnvelope);
            break;
        case id4("SPEC"):
            ok = readSurfaceValue(data, surface.specular, surface.specularEnvelope);
            break;
        case id4("REFL"):
            ok = readSurfaceValue(data, surface.reflection, surface.reflectionEnvelope);
            break;
        case id4("TRAN"):
            ok = readSurfaceValue(data, surface.transparency, surface.transparencyEnvelope);
            break;
        case id4("TRNL"):
            ok = readSurfaceValue(data, surface.translucency, surface.translucencyEnvelope);
            break;
        case id4("SMAN"): {
            const float angle = data.f32be();
            if ((ok = data.ok()))
                surface.smoothingAngle = angle;
            break;
        }
        case id4("SIDE"): {
            // A value of 1 clears the double-sided flag and 3 sets it. Any other value leaves the
            // flags as they were. The cast is needed because ~ widens the flag to int.
            const std::uint16_t sides = data.u16be();
            if (!(ok = data.ok()))
                break;
            if (sides == 1)
                surface.flags &= static_cast<std::uint8_t>(~Surface::kDoubleSided);
            else if (sides == 3)
                surface.flags |= Surface::kDoubleSided;
            break;
        }
        // No short-data note follows a block failure, because the block's reader has already made
        // its own note.
        case id4("BLOK"):
            if (!ReadBLOK(data))
                return false; // the block's reader has said why
            break;
        case id4("GLOS"):
        case id4("SHRP"):
        case id4("BUMP"):
        case id4("RSAN"):
        case id4("RIND"):
        case id4("CLRH"):
        case id4("CLRF"):
        case id4("ADTR"):
        case id4("RFOP"):
        case id4("TROP"):
        case id4("RIMG"):
        case id4("TIMG"):
        case id4("GLOW"):
        case id4("LINE"):
        case id4("ALPH"):
            break;
        default:
            diagnose(notes(), NoteSeverity::Error, {"lwo.surface-subchunk"}, file_.name,
                     "LWOLDR(ReadSURF) - LWO %s contains unrecognized surface subchunk", file_.name.c_str());
            break;
        }
        if (!ok)
            return refuseShort("ReadSURF", sub.id);
    }
    return true;
}

// A block's header sub-chunk (IMAP) creates the texture layer. TMAP, PROJ, AXIS and IMAG then set
// that layer's fields. Attributes placed before the header find no layer and are dropped, because
// the layer is reset at the start of each block.
bool LwoObjectReader::ReadBLOK(ByteCursor& block) {
    // Attributes act only on the layer this block's own header created.
    currentTextureLayer_ = nullptr;
    Subchunk sub;
    while (nextSubchunk(block, sub)) {
        if (sub.cut)
            noteCut("ReadBLOK", sub.id);
        ByteCursor& data = sub.data;
        // The layer is taken before the switch, so a layer that IMAP creates is seen from the next
        // sub-chunk onward.
        TextureLayer* layer = currentTextureLayer_;
        switch (sub.id) {
        case id4("IMAP"):
            if (!ReadIMAP(data))
                return false;
            break;
        case id4("PROC"):
            // PROC, GRAD and SHDR each end the block at once. Its remaining sub-chunks are
            // skipped, and true is returned so that the surface goes on being read.
            diagnose(notes(), NoteSeverity::Error, {"lwo.procedural"}, file_.name,
                     "LWOLDR(ReadBLOK) - File \"%s\" contains procedural textures which are not supported!",
                     file_.name.c_str());
            currentTextureLayer_ = nullptr;
            return true;
        case id4("GRAD"):
            diagnose(notes(), NoteSeverity::Error, {"lwo.gradient"}, file_.name,
                     "LWOLDR(ReadBLOK) - File \"%s\" contains gradient textures which are not supported!",
                     file_.name.c_str());
            currentTextureLayer_ = nullptr;
            return true;
        case id4("SHDR"):
            diagnose(notes(), NoteSeverity::Error, {"lwo.shader"}, file_.name,
                     "LWOLDR(ReadBLOK) - File \"%s\" contains shader which isn't supported!",
                     file_.name.c_str());
            currentTextureLayer_ = nullptr;
            return true;
        case id4("TMAP"):
            if (!ReadTMAP(data))
                return false;
            break;
        case id4("PROJ"):
        case id4("AXIS"): {
            // PROJ and AXIS are still read and checked for length when there is no layer. Only the
            // low byte is stored, so a code of 0x0102 stores 2.
            const std::uint16_t code = data.u16be();
            if (!data.ok())
                return refuseShort("ReadBLOK", sub.id);
            if (layer != nullptr)
                (sub.id == id4("PROJ") ? layer->projection : layer->axis) =
                    static_cast<std::uint8_t>(code & 0xFF);
            break;
        }
        case id4("IMAG"): {
            const std::uint32_t clipIndex = lwo::readVX(data);
            if (!data.ok())
                return refuseShort("ReadBLOK", sub.id);
            if (layer == nullptr)
                break;
            // With clips present but none matching the index, the layer's image name stays as it
            // was and no note is made. Among matches, the first clip wins.
            if (clips_.empty()) {
                diagnose(notes(), NoteSeverity::Error, {"lwo.missing-clip"}, file_.name,
                         "LWOLDR(ReadBLOK) - Object \"%s\" tried to assign a non-existant texture!",
                         file_.name.c_str());
                break;
            }
            for (const Clip& clip : clips_) {
                if (clip.index == clipIndex) {
                    layer->imageName = clip.imageName;
                    break;
                }
            }
            break;
        }
        default: // the UV map name, wrapping, antialiasing and the like change nothing here
            break;
        }
    }
    return true;
}

// ReadIMAP is reached only through ReadSURF and ReadBLOK, after ReadSURF has found a surface. So
// currentSurface_ is never null here.
bool LwoObjectReader::ReadIMAP(ByteCursor& header) {
    std::string ordinal;
    if (!readS0(header, ordinal))
        return refuseString("ReadIMAP");
    TextureLayer* layer = currentSurface_->addLayer();
    // The layer is stored even when it is null. This makes the block's later TMAP, PROJ, AXIS and
    // IMAG sub-chunks skip the dropped layer.
    currentTextureLayer_ = layer;
    if (layer == nullptr) {
        // A surface holds two layers; a further block is read and dropped.
        diagnose(notes(), NoteSeverity::Error, {"lwo.texture-layers"}, file_.name,
                 "LWOLDR(ReadIMAP) - Surface \"%s\" in %s has more than two texture layers",
                 currentSurface_->name.value_or("").c_str(), file_.name.c_str());
        // The header's own sub-chunks are left unread, because there is no layer for them to set.
        return true;
    }
    layer->ordinal = std::move(ordinal);
    Subchunk sub;
    while (nextSubchunk(header, sub)) {
        if (sub.cut)
            noteCut("ReadIMAP", sub.id);
        switch (sub.id) {
        case id4("CHAN"): {
            const std::uint32_t channel = sub.data.u32be();
            if (!sub.data.ok())
                return refuseShort("ReadIMAP", sub.id);
            // TRAN sets channel 2. COLR and every other channel set 1, and any channel other than
            // COLR also gets a note.
            if (channel == id4("TRAN")) {
                layer->channel = 2;
            } else {
                layer->channel = 1;
                if (channel != id4("COLR"))
                    diagnose(
                        notes(), NoteSeverity::Error, {"lwo.texture-projection"}, file_.name,
                        "LWOLDR(ReadIMAP) - Surface \"%s\" contains unsupported texture layer type, layer is "
                        "set to solid texturing",
                        currentSurface_->name.value_or("").c_str());
            }
            break;
        }
        case id4("TMAP"):
            if (!ReadTMAP(sub.data))
                return false;
            break;
        default: // NAME, OREF, ENAB, AXIS, NEGA, OPAC and unknown ones
            break;
        }
    }
    return true;
}

// The transform is read as a 12-byte vector, then a VX flag, then three VX envelope indices when
// the flag is not zero. The vector is stored once the flag has been read, so a short list of
// indices does not lose it.
bool LwoObjectReader::readTransform(ByteCursor& data, std::uint32_t id, Vector3& value,
                                    std::array<std::unique_ptr<Envelope>, 3>& envelopes) {
    const Vector3 read = readVEC12(data);
    const std::uint32_t animated = lwo::readVX(data);
    if (!data.ok())
        return false;
    value = read;
    if (animated == 0)
        return true;
    // For example, a SIZE sub-chunk holding the vector and a single nonzero VX runs out of data at
    // the second index.
    std::array<std::uint32_t, 3> indices{};
    for (std::uint32_t& index : indices)
        index = lwo::readVX(data);
    if (!data.ok()) {
        // LightWave writes one envelope index for the whole vector, which names no per-component
        // envelopes: the value stands without envelope.
        diagnose(notes(), NoteSeverity::Error, {"lwo.tmap-envelope"}, file_.name,
                 "LWOLDR(ReadTMAP) - File %s: %s holds one envelope index, not three; its value is used "
                 "without envelope",
                 file_.name.c_str(), lwo::id4Text(id).c_str());
        return true;
    }
    // An index whose envelope cannot be copied leaves that axis's earlier envelope in place.
    for (int axis = 0; axis < 3; ++axis)
        if (auto copy = envelopeCopy(indices[axis]))
            envelopes[axis] = std::move(copy);
    return true;
}

bool LwoObjectReader::ReadTMAP(ByteCursor& tmap) {
    // TMAP is reached from both the block and its header, and it always acts on the layer most
    // recently made by IMAP within the current block.
    TextureLayer* layer = currentTextureLayer_;
    if (layer == nullptr) // a block without its own image-map header, or a dropped third layer
        return true;
    Subchunk sub;
    while (nextSubchunk(tmap, sub)) {
        if (sub.cut)
            noteCut("ReadTMAP", sub.id);
        bool ok = true;
        switch (sub.id) {
        case id4("CNTR"):
            ok = readTransform(sub.data, sub.id, layer->center, layer->centerEnvelopes);
            break;
        case id4("SIZE"):
            ok = readTransform(sub.data, sub.id, layer->size, layer->sizeEnvelopes);
            break;
        case id4("ROTA"):
            ok = readTransform(sub.data, sub.id, layer->rotation, layer->rotationEnvelopes);
            break;
        default: // FALL, OREF, CSYS, IMAG and unknown ones
            break;
        }
        if (!ok)
            return refuseShort("ReadTMAP", sub.id);
    }
    return true;
}

} // namespace ostrel
