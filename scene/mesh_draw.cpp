/*
 * Emits an object's triangles for the opaque and blended passes. draw sets lighting and the
 * model-view, then draws the matching runs immediately. For a static object with a reserved list,
 * it instead records them into that pass's display list while the compile flag is set, then
 * replays the list. drawRuns applies each run's surface in full before its triangles.
 * drawTriangles picks per-vertex or per-face normals by the surface's smoothing angle. A face with
 * a corner index outside renderVertices is skipped rather than read.
 */
#include "scene/mesh_draw.h"

#include "scene/object.h"
#include "scene/surface.h"
#include "scene/surface_state.h"

#include "draw/draw_device.h"

#include <algorithm>
#include <array>

namespace ostrel {

namespace {

// Corners go 0, 2, 1 because negating z mirrors the geometry, which would otherwise flip every
// triangle's winding.
constexpr std::array<std::size_t, 3> kCornerOrder{0, 2, 1};

// A face's vertices, index-checked against the render vertices so a face never reads outside them.
const Vertex* renderVertex(const Object& object, const Face& face, std::size_t corner) {
    const std::uint32_t index = face.index[corner];
    return index < object.renderVertices.size() ? &object.renderVertices[index] : nullptr;
}

bool faceIsDrawable(const Object& object, const Face* face) {
    if (face == nullptr)
        return false;
    for (std::size_t j = 0; j < 3; ++j)
        if (renderVertex(object, *face, j) == nullptr)
            return false;
    return true;
}

std::uint32_t clampedEnd(const Object& object, std::uint32_t end) {
    // A run reaching past sortedFaces is cut at its end.
    return std::min<std::uint32_t>(end, static_cast<std::uint32_t>(object.sortedFaces.size()));
}

void draw(Object& object, DrawPass pass) {
    if (object.flags & Object::kHidden)
        return;
    if (object.flags & Object::kUnlit)
        drawDevice().disable(Capability::Lighting);
    else
        drawDevice().enable(Capability::Lighting);
    drawDevice().matrixMode(MatrixStack::ModelView);
    if (object.pointCache)
        drawDevice().loadIdentity();
    else
        drawDevice().loadMatrix(object.worldMatrix.m);

    // An object that moves its own points never uses a list, because a recording would freeze
    // them.
    if (object.flags & Object::kDynamic) {
        drawRuns(object, pass);
        return;
    }
    const std::uint32_t compileFlag =
        pass == DrawPass::Opaque ? Object::kCompileOpaque : Object::kCompileBlended;
    const unsigned list = pass == DrawPass::Opaque ? object.opaqueList : object.blendedList;
    if (list == 0) {
        // No list could be reserved: still correct, only slower.
        drawRuns(object, pass);
        return;
    }
    // The flag is cleared only after recording, so later calls just replay the list.
    if (object.flags & compileFlag) {
        drawDevice().newList(list);
        drawRuns(object, pass);
        drawDevice().endList();
        object.flags &= ~compileFlag;
    }
    drawDevice().callList(list);
}

} // namespace

void drawOpaque(Object& object) {
    draw(object, DrawPass::Opaque);
}

void drawBlended(Object& object) {
    draw(object, DrawPass::Blended);
}

void drawRuns(const Object& object, DrawPass pass) {
    for (const SurfaceRun& run : object.runs) {
        // A run draws in exactly one pass: blended surfaces only in the blended pass, the rest
        // only in the opaque pass, and null surfaces in neither.
        if (run.surface == nullptr || isBlended(*run.surface) != (pass == DrawPass::Blended))
            continue;
        applySurface(*run.surface);
        drawTriangles(object, run);
    }
}

void drawTriangles(const Object& object, const SurfaceRun& run) {
    const std::uint32_t end = run.firstFace + run.faceCount;
    drawDevice().begin(Primitive::Triangles);
    // A smoothing angle of 0 or less draws flat, with one face normal per triangle.
    if (run.surface != nullptr && run.surface->smoothingAngle > 0.0f)
        emitSmooth(object, run.firstFace, end);
    else
        emitFlat(object, run.firstFace, end);
    drawDevice().end();
}

void emitSmooth(const Object& object, std::uint32_t first, std::uint32_t end) {
    end = clampedEnd(object, end);
    for (std::uint32_t f = first; f < end; ++f) {
        const Face* face = object.sortedFaces[f];
        if (!faceIsDrawable(object, face))
            continue;
        for (std::size_t j : kCornerOrder) {
            const Vertex& v = *renderVertex(object, *face, j);
            // layer1Uv holds the three u values then the three v values, so corner j reads [j] and
            // [3 + j].
            drawDevice().texCoord(face->layer1Uv[j], face->layer1Uv[3 + j]);
            drawDevice().normal(v.nx, v.ny, -v.nz);
            drawDevice().vertex(v.x, v.y, -v.z);
        }
    }
}

void emitFlat(const Object& object, std::uint32_t first, std::uint32_t end) {
    end = clampedEnd(object, end);
    for (std::uint32_t f = first; f < end; ++f) {
        const Face* face = object.sortedFaces[f];
        if (!faceIsDrawable(object, face))
            continue;
        drawDevice().normal(face->normal.x, face->normal.y, -face->normal.z);
        for (std::size_t j : kCornerOrder) {
            const Vertex& v = *renderVertex(object, *face, j);
            drawDevice().texCoord(face->layer1Uv[j], face->layer1Uv[3 + j]);
            drawDevice().vertex(v.x, v.y, -v.z);
        }
    }
}

} // namespace ostrel
