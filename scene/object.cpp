/*
 * Object's teardown, and the copying of another object's points and triangles with each corner
 * pointer moved into the new copy.
 */
#include "scene/object.h"

#include "draw/draw_device.h"

namespace ostrel {

Object::~Object() {
    releaseResources();
}

void Object::copyGeometry(const Object& from) {
    vertices = from.vertices;
    faces = from.faces;
    pivot = from.pivot;
    // A copied reference still points into the source; move it to the same point of our copy.
    const Vertex* sourceBegin = from.vertices.data();
    const Vertex* sourceEnd = sourceBegin + from.vertices.size();
    // This runs after vertices has been assigned, so vertices.data() is already the copy's final
    // storage.
    for (Face& face : faces) {
        for (Vertex*& corner : face.vertex) {
            // The offset keeps the index, so a corner at sourceBegin + 7 becomes vertices.data() +
            // 7. A corner outside the source points becomes null.
            if (corner >= sourceBegin && corner < sourceEnd)
                corner = vertices.data() + (corner - sourceBegin);
            else
                corner = nullptr;
        }
    }
}

void Object::releaseResources() {
    if (actor) {
        // Delete is called while the actor is still owned; only then is it destroyed.
        actor->Delete();
        actor.reset();
    }
    layerName.clear();
    fileName.clear();
    nullName.clear();
    // Assigning {} gives back the capacity, which clear would keep.
    vertices = {};
    renderVertices = {};
    faces = {};
    sortedFaces = {};
    runs = {};
    pointCache.reset();
    for (auto& channel : channels)
        channel.reset();
    // Name 0 means no list was reserved, so only real names reach deleteLists.
    if (opaqueList != 0)
        drawDevice().deleteLists(opaqueList, 1);
    if (blendedList != 0)
        drawDevice().deleteLists(blendedList, 1);
    opaqueList = 0;
    blendedList = 0;
    if (copyList.name != 0)
        drawDevice().deleteLists(copyList.name, 1);
    copyList = {};
}

} // namespace ostrel
