// Geometry chunks: tags, layers, points, triangles, surface assignment and texture coordinates.
#include "base/debug_log.h"
#include "base/notes.h"
#include "datafile/vfs_file.h"
#include "lightwave/lwo_chunks.h"
#include "lightwave/lwo_format.h"
#include "lightwave/lwo_object_reader.h"
#include "scene/scene.h"

namespace ostrel {

using lwo::id4;

// Each name read becomes a new surface, and its tag index is its place in tagNames_ and
// surfaceByTag_, which stay the same length. A second TAGS chunk appends, so its indices continue
// after the first chunk's. Any string that fails to read refuses the whole chunk.
bool LwoObjectReader::ReadTAGS(ByteCursor& chunk) {
    while (!chunk.atEnd()) {
        std::string name;
        if (!readS0(chunk, name))
            return refuseString("ReadTAGS");
        // A surface is made for every tag up front, whether or not a PTAG ever uses it. Its name
        // is set later, in ReadPTAG.
        Surface* surface = scene_.newSurface();
        if (surface == nullptr)
            return refuse("ReadTAGS", "needs more memory than is free");
        tagNames_.push_back(std::move(name));
        surfaceByTag_.push_back(surface);
    }
    return true;
}

// Makes a new object the current layer. The layerFor calls in ReadPNTS, ReadPOLS, ReadPTAG,
// ReadVMAP and ReadVMAD then work on it.
bool LwoObjectReader::ReadLAYR(ByteCursor& chunk) {
    Object* object = scene_.newObject();
    if (object == nullptr)
        return refuse("ReadLAYR", "needs more memory than is free");
    currentLayer_ = object;
    object->flags = 0;
    const std::uint16_t number = chunk.u16be();
    const std::uint16_t flags = chunk.u16be();
    const Vector3 pivot = readVEC12(chunk);
    // One check after number, flags and pivot covers all three reads; a chunk too short for any of
    // them is refused here.
    if (!chunk.ok())
        return refuseShort("ReadLAYR", id4("LAYR"));
    std::string name;
    if (!readS0(chunk, name))
        return refuseString("ReadLAYR");
    // Only bit 0 of the layer flags is kept; it marks the layer hidden.
    if ((flags & 1) != 0)
        object->flags |= Object::kHidden;
    object->pivot = pivot;
    object->layerName = std::move(name);
    object->fileName = file_.name;
    // Object files count layers from 0, scene files from 1.
    object->layer = static_cast<std::uint16_t>(number + 1);
    return true;
}

bool LwoObjectReader::ReadPNTS(ByteCursor& chunk) {
    Object* object = layerFor("ReadPNTS");
    if (object == nullptr)
        return false;
    // A trailing piece shorter than a point is ignored: a 25-byte chunk gives 2 points and leaves
    // 1 byte unread.
    const std::size_t count = chunk.size() / 12;
    // A second PNTS must not leave earlier triangles pointing past the new points. Checked before
    // the points are replaced: the refused layer stays as it was, safe to prepare and draw.
    for (const Face& face : object->faces)
        for (std::uint32_t index : face.index)
            if (index >= count)
                return refuse("ReadPNTS", "replaces points that earlier polygons still use");
    // Assigning fresh Vertex values also resets u and v, so texture coordinates from a VMAP read
    // before this PNTS are lost.
    object->vertices.assign(count, Vertex{});
    for (Vertex& vertex : object->vertices) {
        vertex.x = chunk.f32be();
        vertex.y = chunk.f32be();
        vertex.z = chunk.f32be();
    }
    return true;
}

// Takes two passes over the chunk. The first checks that every polygon has exactly three corners
// within the points, and counts them; the second, after seek(start), fills the faces. The layer's
// faces are therefore replaced only when the whole chunk passes.
bool LwoObjectReader::ReadPOLS(ByteCursor& chunk) {
    Object* object = layerFor("ReadPOLS");
    if (object == nullptr)
        return false;
    chunk.u32be(); // polygon type: every kind is read as faces
    if (!chunk.ok())
        return refuseShort("ReadPOLS", id4("POLS"));
    const std::size_t start = chunk.position();
    const std::size_t vertexCount = object->vertices.size();

    std::size_t faceCount = 0;
    while (!chunk.atEnd()) {
        // The low ten bits are the corner count; the flag bits above them are ignored. Testing
        // ok() here sends a word cut short by the chunk's end to refuseShort rather than to the
        // corner message.
        if ((chunk.u16be() & 0x03FF) != 3 && chunk.ok()) {
            diagnose(notes(), NoteSeverity::Refusal, {"lwo.polygon-corners"}, file_.name,
                     "LWOLDR(ReadPOLS) - File %s contains polygons with more than three vertices!",
                     file_.name.c_str());
            return false;
        }
        for (int corner = 0; corner < 3; ++corner)
            if (lwo::readVX(chunk) >= vertexCount && chunk.ok())
                return refuse("ReadPOLS", "has a polygon corner beyond its points");
        if (!chunk.ok())
            return refuseShort("ReadPOLS", id4("POLS"));
        ++faceCount;
    }

    // Replaces any faces an earlier POLS gave this layer. PTAG and VMAD chunks that follow index
    // into these.
    object->faces.assign(faceCount, Face{});
    chunk.seek(start);
    for (Face& face : object->faces) {
        chunk.u16be();
        for (std::uint32_t& index : face.index)
            index = lwo::readVX(chunk);
        // Corner coordinates are taken now; a later VMAP changes only the points.
        for (int corner = 0; corner < 3; ++corner) {
            const Vertex& vertex = object->vertices[face.index[corner]];
            // layer1Uv holds the three u values first and the three v values after them: corner 1
            // takes u at 1 and v at 4.
            face.layer1Uv[corner] = vertex.u;
            face.layer1Uv[corner + 3] = vertex.v;
        }
    }
    return true;
}

// Each entry overwrites its face's surface, so a polygon named twice ends with its last tag.
bool LwoObjectReader::ReadPTAG(ByteCursor& chunk) {
    Object* object = layerFor("ReadPTAG");
    if (object == nullptr)
        return false;
    // Only surface assignments name tags; part, smoothing-group and colour tags would
    // otherwise overwrite faces' surfaces with unrelated indices.
    if (chunk.u32be() != id4("SURF") || !chunk.ok())
        return true;
    while (!chunk.atEnd()) {
        const std::uint32_t faceIndex = lwo::readVX(chunk);
        const std::uint16_t tagIndex = chunk.u16be();
        if (!chunk.ok())
            return refuseShort("ReadPTAG", id4("PTAG"));
        // A single out-of-range polygon or tag index refuses the whole chunk; faces assigned by
        // earlier entries keep their new surfaces.
        if (faceIndex >= object->faces.size())
            return refuse("ReadPTAG", "assigns a surface to a polygon that does not exist");
        if (tagIndex >= surfaceByTag_.size())
            return refuse("ReadPTAG", "assigns a tag that its TAGS chunks do not hold");
        Surface* surface = surfaceByTag_[tagIndex];
        surface->tagIndex = tagIndex;
        // The tag's name is used only when the surface has none yet.
        if (!surface->name)
            surface->name = tagNames_[tagIndex];
        object->faces[faceIndex].surface = surface;
    }
    return true;
}

// Writes u and v into the points. Faces already read keep the coordinates they copied, so this
// only reaches faces read by a later POLS. A later entry for the same point overwrites an earlier
// one.
bool LwoObjectReader::ReadVMAP(ByteCursor& chunk) {
    Object* object = layerFor("ReadVMAP");
    if (object == nullptr)
        return false;
    chunk.u32be(); // map type: every two-dimensional map counts as texture coordinates
    const std::uint16_t dimension = chunk.u16be();
    if (!chunk.ok())
        return refuseShort("ReadVMAP", id4("VMAP"));
    std::string name;
    // The name is read before the dimension check so that the refusal can name the map.
    if (!readS0(chunk, name))
        return refuseString("ReadVMAP");
    if (dimension != 2) {
        diagnose(
            notes(), NoteSeverity::Refusal, {"lwo.vmap-dimension"}, file_.name,
            "LWOLDR(ReadVMAP) - Loader encountered invalid vertex map \"%s\" in %s. The coordinate dimension "
            "is not 2(UV)!",
            name.c_str(), file_.name.c_str());
        return false;
    }
    // Each entry is a VX point index followed by two floats.
    while (!chunk.atEnd()) {
        const std::uint32_t index = lwo::readVX(chunk);
        const float u = chunk.f32be();
        const float v = chunk.f32be();
        if (!chunk.ok())
            return refuseShort("ReadVMAP", id4("VMAP"));
        if (index >= object->vertices.size())
            return refuse("ReadVMAP", "maps a point that does not exist");
        object->vertices[index].u = u;
        object->vertices[index].v = v;
    }
    return true;
}

bool LwoObjectReader::ReadVMAD(ByteCursor& chunk) {
    Object* object = layerFor("ReadVMAD");
    if (object == nullptr)
        return false;
    chunk.u32be(); // map type
    const std::uint16_t dimension = chunk.u16be();
    if (!chunk.ok())
        return refuseShort("ReadVMAD", id4("VMAD"));
    std::string name;
    if (!readS0(chunk, name))
        return refuseString("ReadVMAD");
    if (dimension != 2) {
        diagnose(notes(), NoteSeverity::Refusal, {"lwo.vmad-dimension"}, file_.name,
                 "LWOLDR(ReadVMAD) - Loader encountered invalid face based UV vertex map \"%s\" in %s. The "
                 "coordinate dimension is not 2(UV)!",
                 name.c_str(), file_.name.c_str());
        return false;
    }
    // The flag is set before any entry is read, so it stays set even when a later entry refuses
    // the chunk.
    object->flags |= Object::kFaceUvs;
    while (!chunk.atEnd()) {
        const std::uint32_t vertexIndex = lwo::readVX(chunk);
        const std::uint32_t faceIndex = lwo::readVX(chunk);
        const float u = chunk.f32be();
        const float v = chunk.f32be();
        if (!chunk.ok())
            return refuseShort("ReadVMAD", id4("VMAD"));
        if (vertexIndex >= object->vertices.size())
            return refuse("ReadVMAD", "maps a point that does not exist");
        if (faceIndex >= object->faces.size())
            return refuse("ReadVMAD", "maps a polygon that does not exist");
        Face& face = object->faces[faceIndex];
        // Only the first corner holding the point takes the values. An entry whose point is not a
        // corner of the face changes nothing.
        for (int corner = 0; corner < 3; ++corner) {
            if (face.index[corner] == vertexIndex) {
                face.layer1Uv[corner] = u;
                face.layer1Uv[corner + 3] = v;
                break;
            }
        }
    }
    return true;
}

} // namespace ostrel
