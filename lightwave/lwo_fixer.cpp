#include "lightwave/lwo_fixer.h"

#include "anim/vector3.h"
#include "datafile/byte_cursor.h"
#include "lightwave/lwo_chunks.h"
#include "lightwave/lwo_format.h"
#include "lightwave/polygon_triangulator.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace ostrel::lwo {

namespace {

// The bytes of the fixed file, with chunk brackets whose sizes are filled in when they close.
class Output {
  public:
    explicit Output(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    void u1(std::uint8_t value) { bytes_.push_back(value); }
    void u2(std::uint16_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(value));
    }
    void u4(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void vx(std::uint32_t index) {
        if (index < kVxShortLimit)
            u2(static_cast<std::uint16_t>(index));
        else
            u4(0xFF000000u | index);
    }
    void raw(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    // Writes the identifier and a size field of sizeBytes (4 for a chunk, 2 for a sub-chunk).
    std::size_t open(std::uint32_t id, std::size_t sizeBytes) {
        u4(id);
        const std::size_t at = bytes_.size();
        bytes_.insert(bytes_.end(), sizeBytes, 0);
        return at;
    }
    // False when the content does not fit the size field. Only a sub-chunk's can fail: the limit
    // on the whole FORM, checked as it grows, keeps every chunk within its 4-byte size.
    bool close(std::size_t at, std::size_t sizeBytes) {
        const std::uint64_t size = bytes_.size() - at - sizeBytes;
        if (size >> (8 * sizeBytes) != 0)
            return false;
        for (std::size_t i = 0; i < sizeBytes; ++i)
            bytes_[at + i] = static_cast<std::uint8_t>(size >> (8 * (sizeBytes - 1 - i)));
        return true;
    }
    std::size_t size() const { return bytes_.size(); }
    void truncate(std::size_t size) { bytes_.resize(size); }

  private:
    std::vector<std::uint8_t>& bytes_;
};

// The bytes an S0 occupies at the cursor (terminator and pad included), or 0 without a terminator.
std::size_t stringBytes(const ByteCursor& in, std::span<const std::uint8_t> data) {
    for (std::size_t i = in.position(); i < data.size(); ++i)
        if (data[i] == 0) {
            const std::size_t length = i + 1 - in.position();
            return std::min(length + length % 2, data.size() - in.position());
        }
    return 0;
}

std::string typeName(std::uint32_t id) {
    std::string name = id4Text(id);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// A list of names in the order first met, each once; the set beside it keeps a file of many
// distinct names from costing quadratic time.
class NameList {
  public:
    explicit NameList(std::vector<std::string>& names) : names_(names) {}
    void addOnce(std::string name) {
        if (seen_.insert(name).second)
            names_.push_back(std::move(name));
    }

  private:
    std::vector<std::string>& names_;
    std::unordered_set<std::string> seen_;
};

std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Where sub-chunks nest: a surface holds blocks, a block its header and texture map, a header its
// texture map; everything else holds plain values.
enum class Level { Surface, Block, Header, Values };

class Fixer {
  public:
    Fixer(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::uint64_t formLimit,
          FixReport& report)
        : in_(in), out_(out), formLimit_(formLimit), report_(report),
          otherPolygonTypes_(report.otherPolygonTypes), droppedMapTypes_(report.droppedMapTypes) {}

    bool run();

  private:
    bool fail(std::string why) {
        report_.fault = std::move(why);
        return false;
    }
    // Checked as the output grows, so an input that multiplies into more than a FORM can hold is
    // refused before it takes the memory; every chunk inside the FORM fits when the FORM does.
    bool overLimit() const { return out_.size() - formAt_ - 4 > formLimit_; }
    bool failOverLimit(const std::string& what) {
        return fail("the fixed " + what + " would take the object past the " + std::to_string(formLimit_) +
                    " bytes a FORM can hold");
    }
    bool chunk(std::uint32_t id, std::span<const std::uint8_t> data);
    void copy(std::uint32_t id, std::span<const std::uint8_t> data);
    // Pads the bracket whose size field is at `at` (sizes of 2 and 4 bytes alike) to an even size.
    void evenBracket(std::size_t at);
    bool polygons(std::span<const std::uint8_t> data);
    bool polygonTags(std::span<const std::uint8_t> data);
    bool vertexMap(std::uint32_t id, std::span<const std::uint8_t> data);
    bool withSubchunks(std::uint32_t id, std::span<const std::uint8_t> data);
    void subchunks(ByteCursor& data, std::span<const std::uint8_t> bytes, Level level);
    // Reads a map's type, dimension and name; false when its header is malformed.
    static bool mapHeader(ByteCursor& in, std::span<const std::uint8_t> data, std::uint32_t& type,
                          std::uint16_t& dimension, std::size_t& nameBytes);

    std::span<const std::uint8_t> in_;
    Output out_;
    std::uint64_t formLimit_;
    std::size_t formAt_ = 0;
    FixReport& report_;
    NameList otherPolygonTypes_;
    NameList droppedMapTypes_;

    // The latest layer's points, and the triangles of its latest polygon chunk with, per polygon,
    // the index of its first triangle (one entry more than polygons).
    std::vector<Vector3> points_;
    std::vector<std::array<std::uint32_t, 3>> triangles_;
    std::vector<std::uint32_t> firstTriangle_;

    PolygonTriangulator triangulator_;
    std::vector<std::uint32_t> cornerIndices_;
    std::vector<Vector3> corners_;
    std::vector<std::array<std::uint32_t, 3>> split_;
    // Per polygon (or point and polygon), where its entry stands in the tag or map being written.
    std::unordered_map<std::uint64_t, std::size_t> entryAt_;
};

bool Fixer::run() {
    ByteCursor in(in_);
    const std::uint32_t form = in.u32be();
    const std::uint64_t formSize = in.u32be();
    const std::uint32_t type = in.u32be();
    if (!in.ok() || form != id4("FORM") || type != id4("LWO2"))
        return false;
    report_.isLwo2 = true;
    // The type counts into the FORM's size: a smaller size (a writer that never filled it in) says
    // nothing about where the object ends.
    if (formSize < 4)
        return fail("its FORM size " + std::to_string(formSize) + " is too small to hold even the LWO2 type");
    // Bytes after the FORM are not part of the object; a FORM size beyond the file is taken as far
    // as the file goes, and a chunk cut short by the end is refused below. From here on
    // 12 <= pos <= end.
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(8 + formSize, in_.size()));
    formAt_ = out_.open(id4("FORM"), 4);
    out_.u4(id4("LWO2"));

    // Lenient: an odd chunk's pad byte, where a writer put one, is passed over; fewer than 8 bytes
    // left over inside the FORM are no chunk and are left out.
    bool grewTooLarge = false;
    const ChunkWalk walk =
        walkChunks(in_.subspan(12, end - 12), OddChunkPad::SkipZero,
                   [this, &grewTooLarge](std::uint32_t id, std::span<const std::uint8_t> data) {
                       if (!chunk(id, data))
                           return false;
                       grewTooLarge = overLimit();
                       return !grewTooLarge;
                   });
    if (walk.end == ChunkWalkEnd::Overrun)
        return fail("chunk " + typeName(walk.id) + " runs past the end of the file");
    if (grewTooLarge)
        return failOverLimit(typeName(walk.id) + " chunk");
    if (walk.end == ChunkWalkEnd::Stopped)
        return false;
    out_.close(formAt_, 4);
    return true;
}

bool Fixer::chunk(std::uint32_t id, std::span<const std::uint8_t> data) {
    switch (id) {
    case id4("LAYR"):
        points_.clear();
        triangles_.clear();
        firstTriangle_.clear();
        copy(id, data);
        return true;
    case id4("PNTS"): {
        ByteCursor in(data);
        points_.resize(data.size() / 12);
        for (Vector3& point : points_) {
            point.x = in.f32be();
            point.y = in.f32be();
            point.z = in.f32be();
        }
        copy(id, data);
        return true;
    }
    case id4("POLS"):
        return polygons(data);
    case id4("PTAG"):
        return polygonTags(data);
    case id4("VMAP"):
    case id4("VMAD"):
        return vertexMap(id, data);
    case id4("SURF"):
    case id4("CLIP"):
    case id4("ENVL"):
        return withSubchunks(id, data);
    default:
        copy(id, data);
        return true;
    }
}

void Fixer::evenBracket(std::size_t at) {
    // Stray bytes kept at the end of nested sub-chunks can leave a bracket odd; its pad goes inside,
    // since the reader takes no pads and a fixer run on the result would take a following
    // identifier's leading zero for one.
    if ((out_.size() - at) % 2 != 0) {
        out_.u1(0);
        ++report_.evenedSizes;
    }
}

void Fixer::copy(std::uint32_t id, std::span<const std::uint8_t> data) {
    const std::size_t at = out_.open(id, 4);
    out_.raw(data);
    if (data.size() % 2 != 0) {
        out_.u1(0);
        ++report_.evenedSizes;
    }
    out_.close(at, 4);
}

bool Fixer::polygons(std::span<const std::uint8_t> data) {
    ByteCursor in(data);
    const std::uint32_t type = in.u32be();
    if (!in.ok())
        return fail("a POLS chunk ends before its polygon type");
    if (type != id4("FACE"))
        otherPolygonTypes_.addOnce(typeName(type));
    triangles_.clear();
    firstTriangle_.clear();
    const std::size_t at = out_.open(id4("POLS"), 4);
    out_.u4(type);
    while (!in.atEnd()) {
        const std::uint16_t word = in.u16be();
        const std::uint16_t count = word & 0x03FF;
        // The high six bits are flags of the polygon; each of its triangles keeps them.
        const auto triangleWord = static_cast<std::uint16_t>((word & 0xFC00) | 3);
        cornerIndices_.clear();
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint32_t index = readVX(in);
            if (in.ok() && index >= points_.size())
                return fail("a polygon has a corner beyond its layer's points");
            cornerIndices_.push_back(index);
        }
        if (!in.ok())
            return fail("a POLS chunk ends inside a polygon");
        firstTriangle_.push_back(static_cast<std::uint32_t>(triangles_.size()));
        if (count < 3) {
            ++report_.droppedPolygons;
            continue;
        }
        split_.clear();
        if (count == 3) {
            split_.push_back({0, 1, 2});
        } else {
            corners_.clear();
            for (std::uint32_t index : cornerIndices_)
                corners_.push_back(points_[index]);
            const PolygonTriangulator::Outcome outcome = triangulator_.split(corners_, split_);
            ++report_.triangulated;
            report_.concave += outcome == PolygonTriangulator::Outcome::Concave ? 1 : 0;
            report_.fanned += outcome == PolygonTriangulator::Outcome::Fan ? 1 : 0;
            report_.fannedLongSearch += outcome == PolygonTriangulator::Outcome::Cut ? 1 : 0;
        }
        for (const auto& corner : split_) {
            const std::array<std::uint32_t, 3> triangle{cornerIndices_[corner[0]], cornerIndices_[corner[1]],
                                                        cornerIndices_[corner[2]]};
            triangles_.push_back(triangle);
            out_.u2(triangleWord);
            for (std::uint32_t index : triangle)
                out_.vx(index);
        }
        if (triangles_.size() > kVxMax)
            return fail("a polygon chunk would hold more triangles than an index can name");
        if (overLimit())
            return failOverLimit("polygons");
    }
    firstTriangle_.push_back(static_cast<std::uint32_t>(triangles_.size()));
    report_.triangles += triangles_.size();
    out_.close(at, 4);
    return true;
}

bool Fixer::polygonTags(std::span<const std::uint8_t> data) {
    ByteCursor in(data);
    const std::uint32_t type = in.u32be();
    if (!in.ok())
        return fail("a PTAG chunk ends before its tag type");
    const std::size_t polygonCount = firstTriangle_.empty() ? 0 : firstTriangle_.size() - 1;
    // A polygon named again takes the later tag, as the reader would, in the place of its first
    // entry: each polygon's triangles are written once, however often a file repeats it.
    struct Entry {
        std::uint32_t polygon;
        std::uint16_t tag;
    };
    std::vector<Entry> entries;
    entryAt_.clear();
    while (!in.atEnd()) {
        const std::uint32_t polygon = readVX(in);
        const std::uint16_t tag = in.u16be();
        if (!in.ok())
            return fail("a PTAG chunk ends inside an entry");
        if (polygon >= polygonCount) {
            ++report_.droppedEntries;
            continue;
        }
        const auto [at, fresh] = entryAt_.emplace(polygon, entries.size());
        if (fresh) {
            entries.push_back({polygon, tag});
        } else {
            entries[at->second].tag = tag;
            ++report_.repeatedEntries;
        }
    }
    const std::size_t at = out_.open(id4("PTAG"), 4);
    out_.u4(type);
    for (const Entry& entry : entries) {
        for (std::uint32_t t = firstTriangle_[entry.polygon]; t < firstTriangle_[entry.polygon + 1]; ++t) {
            out_.vx(t);
            out_.u2(entry.tag);
        }
        if (overLimit())
            return failOverLimit("tags");
    }
    out_.close(at, 4);
    return true;
}

bool Fixer::mapHeader(ByteCursor& in, std::span<const std::uint8_t> data, std::uint32_t& type,
                      std::uint16_t& dimension, std::size_t& nameBytes) {
    type = in.u32be();
    dimension = in.u16be();
    nameBytes = in.ok() ? stringBytes(in, data) : 0;
    return nameBytes != 0 && in.skip(nameBytes);
}

bool Fixer::vertexMap(std::uint32_t id, std::span<const std::uint8_t> data) {
    ByteCursor in(data);
    std::uint32_t type = 0;
    std::uint16_t dimension = 0;
    std::size_t nameBytes = 0;
    if (!mapHeader(in, data, type, dimension, nameBytes))
        return fail("a " + typeName(id) + " chunk ends inside its header");
    if (dimension != 2) {
        ++report_.droppedMaps;
        droppedMapTypes_.addOnce(typeName(type));
        return true;
    }
    if (id == id4("VMAP")) {
        copy(id, data);
        return true;
    }
    // A face-bound entry follows its polygon to each of the polygon's triangles that has its point.
    // A point and polygon named again take the later values, as the reader would, in the place of
    // their first entry.
    const std::size_t polygonCount = firstTriangle_.empty() ? 0 : firstTriangle_.size() - 1;
    struct Entry {
        std::uint32_t point;
        std::uint32_t polygon;
        std::span<const std::uint8_t> values;
    };
    std::vector<Entry> entries;
    entryAt_.clear();
    const std::size_t headerBytes = in.position();
    while (!in.atEnd()) {
        const std::uint32_t point = readVX(in);
        const std::uint32_t polygon = readVX(in);
        const auto values = in.bytes(8);
        if (!in.ok())
            return fail("a VMAD chunk ends inside an entry");
        if (polygon >= polygonCount || point >= points_.size()) {
            ++report_.droppedEntries;
            continue;
        }
        const std::uint64_t key = (static_cast<std::uint64_t>(point) << 32) | polygon;
        const auto [at, fresh] = entryAt_.emplace(key, entries.size());
        if (fresh) {
            entries.push_back({point, polygon, values});
        } else {
            entries[at->second].values = values;
            ++report_.repeatedEntries;
        }
    }
    const std::size_t at = out_.open(id, 4);
    out_.raw(data.first(headerBytes));
    for (const Entry& entry : entries) {
        for (std::uint32_t t = firstTriangle_[entry.polygon]; t < firstTriangle_[entry.polygon + 1]; ++t) {
            const auto& triangle = triangles_[t];
            if (std::find(triangle.begin(), triangle.end(), entry.point) == triangle.end())
                continue;
            out_.vx(entry.point);
            out_.vx(t);
            out_.raw(entry.values);
        }
        if (overLimit())
            return failOverLimit("map");
    }
    out_.close(at, 4);
    return true;
}

bool Fixer::withSubchunks(std::uint32_t id, std::span<const std::uint8_t> data) {
    ByteCursor in(data);
    Level level = Level::Values;
    if (id == id4("SURF")) {
        // Surface name and source name.
        for (int i = 0; i < 2 && in.ok(); ++i) {
            const std::size_t bytes = stringBytes(in, data);
            if (bytes == 0 || !in.skip(bytes))
                in.skip(data.size()); // fails the cursor
        }
        level = Level::Surface;
    } else if (id == id4("CLIP")) {
        in.u32be();
    } else {
        readVX(in);
    }
    if (!in.ok()) {
        copy(id, data); // the reader reports what it makes of it
        return true;
    }
    const std::size_t at = out_.open(id, 4);
    out_.raw(data.first(in.position()));
    subchunks(in, data, level);
    evenBracket(at);
    out_.close(at, 4);
    return true;
}

void Fixer::subchunks(ByteCursor& data, std::span<const std::uint8_t> bytes, Level level) {
    while (data.remaining() >= 6) {
        const std::size_t start = data.position();
        const std::uint32_t id = data.u32be();
        const std::uint16_t size = data.u16be();
        if (size > data.remaining()) {
            // Runs past its parent: left as it stands for the reader to cut.
            out_.raw(bytes.subspan(start));
            data.skip(data.remaining());
            return;
        }
        const auto content = bytes.subspan(data.position(), size);
        ByteCursor sub = data.sub(size);
        const std::size_t afterPad = data.position();
        if (size % 2 != 0 && !data.atEnd() && data.u8() != 0)
            data.seek(afterPad);

        Level inner = Level::Values;
        bool nested = false;
        if (level == Level::Surface && id == id4("BLOK")) {
            nested = true;
            inner = Level::Block;
        } else if (level == Level::Block &&
                   (id == id4("IMAP") || id == id4("PROC") || id == id4("GRAD") || id == id4("SHDR"))) {
            nested = true;
            inner = Level::Header;
        } else if ((level == Level::Block || level == Level::Header) && id == id4("TMAP")) {
            nested = true;
        }

        const std::size_t written = out_.size();
        const std::size_t evened = report_.evenedSizes;
        const std::size_t at = out_.open(id, 2);
        if (nested && inner == Level::Header) {
            // A block header begins with its ordinal string.
            const std::size_t ordinal = stringBytes(sub, content);
            if (ordinal == 0) {
                nested = false;
            } else {
                out_.raw(content.first(ordinal));
                sub.skip(ordinal);
            }
        }
        if (nested) {
            subchunks(sub, content, inner);
            evenBracket(at);
        } else {
            out_.raw(content);
            if (size % 2 != 0) {
                out_.u1(0);
                ++report_.evenedSizes;
            }
        }
        if (!out_.close(at, 2)) {
            // Too large once evened: the sub-chunk stays as it was.
            out_.truncate(written);
            report_.evenedSizes = evened;
            out_.u4(id);
            out_.u2(size);
            out_.raw(content);
        }
    }
    if (!data.atEnd()) {
        out_.raw(bytes.subspan(data.position()));
        data.skip(data.remaining());
    }
}

} // namespace

std::string FixReport::describe() const {
    std::vector<std::string> parts;
    if (triangulated > 0) {
        std::string part =
            "triangulated " + counted(triangulated, "polygon") + " (" + std::to_string(concave) + " concave";
        if (fanned > 0)
            part += ", " + std::to_string(fanned) + " fanned: no ear to clip";
        if (fannedLongSearch > 0)
            part += ", " + std::to_string(fannedLongSearch) + " fanned: ear search too long";
        parts.push_back(part + ")");
    }
    if (droppedPolygons > 0)
        parts.push_back("dropped " + counted(droppedPolygons, "polygon") + " of fewer than three corners");
    if (droppedMaps > 0) {
        std::string types;
        for (const std::string& type : droppedMapTypes)
            types += (types.empty() ? "" : ", ") + type;
        parts.push_back("dropped " + counted(droppedMaps, "map") + " (" + types + ")");
    }
    if (droppedEntries > 0)
        parts.push_back("dropped " + std::to_string(droppedEntries) + " tag or map " +
                        (droppedEntries == 1 ? "entry" : "entries") + " of missing polygons");
    if (repeatedEntries > 0)
        parts.push_back("merged " + std::to_string(repeatedEntries) + " repeated tag or map " +
                        (repeatedEntries == 1 ? "entry" : "entries"));
    if (evenedSizes > 0)
        parts.push_back("evened " + counted(evenedSizes, "odd chunk size"));
    for (const std::string& type : otherPolygonTypes)
        parts.push_back("read " + type + " polygons as plain faces");
    if (parts.empty())
        return changed ? "rewrote the FORM (bytes after it or a wrong FORM size)" : "unchanged";
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

FixReport fixObject(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                    std::uint64_t formLimit) {
    FixReport report;
    out.clear();
    Fixer fixer(in, out, std::min(formLimit, kMaxFormContent), report);
    if (!fixer.run()) {
        out.clear();
        return report;
    }
    report.changed = !std::equal(in.begin(), in.end(), out.begin(), out.end());
    return report;
}

} // namespace ostrel::lwo
