/*
 * Draws the opaque runs of many copies while remembering the lighting and surface state it last
 * left, so that each copy sends only differences. Each object either replays its recorded display
 * list, with its entry surface set first and its exit surface remembered after, or falls back to
 * drawing run by run.
 */
#include "scene/copy_painter.h"

#include "scene/mesh_draw.h"
#include "scene/object.h"
#include "scene/surface.h"

#include "draw/draw_device.h"

namespace ostrel {

namespace {

// Records the object's copy list on the first draw after preparation. False when the object draws
// vertex by vertex: it moves its own points, or no list name was left.
bool prepareCopyList(Object& object) {
    if (object.flags & Object::kDynamic)
        return false;
    CopyList& list = object.copyList;
    if (list.name != 0 && (object.flags & Object::kCompileCopies) == 0)
        return true;
    // A name is reserved once; an existing list is recorded again in place when kCompileCopies is
    // set.
    if (list.name == 0)
        list.name = drawDevice().genLists(1);
    if (list.name == 0)
        return false;
    object.flags &= ~Object::kCompileCopies;
    list.drawsAny = false;
    drawDevice().newList(list.name);
    for (const SurfaceRun& run : object.runs) {
        if (run.surface == nullptr || isBlended(*run.surface))
            continue;
        const SurfaceGlState state = surfaceGlState(*run.surface);
        // The entry state stays outside the list so that each caller can reach it from whatever
        // the previous copy left; only run-to-run changes are recorded.
        if (list.drawsAny)
            changeSurface(list.exit, state);
        else
            list.entry = state;
        drawTriangles(object, run);
        list.exit = state;
        list.drawsAny = true;
    }
    drawDevice().endList();
    return true;
}

} // namespace

void CopyPainter::drawOpaque(Object& object) {
    if (object.flags & Object::kHidden)
        return;
    const bool lit = (object.flags & Object::kUnlit) == 0;
    // Lighting is sent on the first draw, or when it differs from the previous copy's.
    if (!started_ || lit != lit_) {
        if (lit)
            drawDevice().enable(Capability::Lighting);
        else
            drawDevice().disable(Capability::Lighting);
    }
    if (!started_)
        drawDevice().matrixMode(MatrixStack::ModelView);
    started_ = true;
    lit_ = lit;
    if (object.pointCache)
        drawDevice().loadIdentity();
    else
        drawDevice().loadMatrix(object.worldMatrix.m);

    if (prepareCopyList(object)) {
        const CopyList& list = object.copyList;
        if (!list.drawsAny)
            return;
        useSurface(list.entry);
        drawDevice().callList(list.name);
        // After the list runs, OpenGL holds the last run's surface, so that becomes the known
        // state for the next copy.
        surface_ = list.exit;
        return;
    }
    for (const SurfaceRun& run : object.runs) {
        if (run.surface == nullptr || isBlended(*run.surface))
            continue;
        useSurface(surfaceGlState(*run.surface));
        drawTriangles(object, run);
    }
}

void CopyPainter::useSurface(const SurfaceGlState& state) {
    // The first surface is applied in full; later ones send only their differences from surface_.
    if (surfaceKnown_)
        changeSurface(surface_, state);
    else
        applySurfaceState(state);
    surface_ = state;
    surfaceKnown_ = true;
}

} // namespace ostrel
