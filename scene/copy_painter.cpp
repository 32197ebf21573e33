#include "scene/copy_painter.h"

#include "scene/mesh_draw.h"
#include "scene/object.h"
#include "scene/surface.h"

#include <GL/gl.h>

namespace ostrel {

namespace {

// Reserves and records one list per run on the first draw after preparation. False when the
// object draws vertex by vertex: it moves its own points, or no list names were left.
bool prepareRunLists(Object& object) {
    if (object.flags & Object::kDynamic)
        return false;
    const auto count = static_cast<std::uint32_t>(object.runs.size());
    if ((object.flags & Object::kCompileRuns) == 0 && object.runListCount == count)
        return object.runLists != 0;
    if (object.runLists != 0)
        glDeleteLists(object.runLists, static_cast<GLsizei>(object.runListCount));
    object.runLists = count != 0 ? glGenLists(static_cast<GLsizei>(count)) : 0;
    object.runListCount = object.runLists != 0 ? count : 0;
    object.flags &= ~Object::kCompileRuns;
    for (std::uint32_t i = 0; i < object.runListCount; ++i) {
        glNewList(object.runLists + i, GL_COMPILE);
        drawTriangles(object, object.runs[i]);
        glEndList();
    }
    return object.runLists != 0;
}

} // namespace

void CopyPainter::drawOpaque(Object& object) {
    if (object.flags & Object::kHidden)
        return;
    const bool lit = (object.flags & Object::kUnlit) == 0;
    if (!started_) {
        glMatrixMode(GL_MODELVIEW);
        (lit ? glEnable : glDisable)(GL_LIGHTING);
        started_ = true;
    } else if (lit != lit_) {
        (lit ? glEnable : glDisable)(GL_LIGHTING);
    }
    lit_ = lit;
    if (object.pointCache)
        glLoadIdentity();
    else
        glLoadMatrixf(object.worldMatrix.m);
    const bool lists = prepareRunLists(object);
    for (std::uint32_t i = 0; i < object.runs.size(); ++i) {
        const SurfaceRun& run = object.runs[i];
        if (run.surface == nullptr || isBlended(*run.surface))
            continue;
        useSurface(*run.surface);
        if (lists)
            glCallList(object.runLists + i);
        else
            drawTriangles(object, run);
    }
}

void CopyPainter::useSurface(const Surface& surface) {
    const SurfaceGlState next = surfaceGlState(surface);
    if (surfaceKnown_)
        changeSurface(surface_, next);
    else
        applySurface(surface);
    surface_ = next;
    surfaceKnown_ = true;
}

} // namespace ostrel
