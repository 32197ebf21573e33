// Rewrites an LWO2 object file as LightWave and other tools write it into the form the engine's
// reader takes: polygons of more than three corners split into triangles (ear clipping in each
// polygon's plane), polygons of fewer than three dropped, polygon tags and face-bound vertex maps
// carried to the new triangles (a polygon, or a point of a polygon, named again takes its last
// entry and is written once), vertex maps of a dimension other than 2 removed, odd chunk and
// sub-chunk sizes made even (the reader adds no pad byte after them). Everything else is copied
// byte for byte, and the same input always gives the same bytes. Malformed input is refused, never
// read outside of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel::lwo {

struct FixReport {
    bool isLwo2 = false;              // false: not an LWO2 FORM at all; nothing was written
    std::string fault;                // why a malformed file was refused; nothing was written
    std::size_t triangulated = 0;     // polygons of more than three corners
    std::size_t concave = 0;          // of those, polygons with a corner turning inwards
    std::size_t fanned = 0;           // of those, polygons no ear could be clipped from
    std::size_t fannedLongSearch = 0; // of those, polygons whose ear search ran too long
    std::size_t triangles = 0;        // triangles in the output, all layers
    std::size_t droppedPolygons = 0;  // fewer than three corners
    std::size_t droppedMaps = 0;
    std::vector<std::string> droppedMapTypes; // each type once, in file order
    std::size_t droppedEntries = 0;           // tag and map entries naming polygons that do not exist
    std::size_t repeatedEntries = 0;          // tag and map entries overridden by a later one
    std::size_t evenedSizes = 0;
    std::vector<std::string> otherPolygonTypes; // polygon types besides FACE, now read as faces
    bool changed = false;                       // the output differs from the input

    // "triangulated 412 polygons (3 concave), dropped 2 maps (WGHT, RGB)" or "unchanged".
    std::string describe() const;
    // Whether the engine's reader refuses or misreads the original.
    bool needsFix() const {
        return triangulated > 0 || droppedPolygons > 0 || droppedMaps > 0 || evenedSizes > 0;
    }
};

// The most bytes a FORM's 32-bit size can count.
constexpr std::uint64_t kMaxFormContent = 0xFFFFFFFF;

// Fills out with the fixed file when the input is a well-formed LWO2 file (report.isLwo2 and an
// empty fault); otherwise out is left empty. A fixed object whose FORM would count more than
// formLimit bytes (at most kMaxFormContent) is refused as soon as it grows past it.
FixReport fixObject(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out,
                    std::uint64_t formLimit = kMaxFormContent);

} // namespace ostrel::lwo
