/*
 * Walks an item's parent chain and folds each ancestor's matrix into the start matrix.
 */
#include "scene/parent_chain.h"

#include "scene/camera.h"
#include "scene/light.h"
#include "scene/object.h"

namespace ostrel {

Matrix4 composeOverParents(const Matrix4& start, ItemRef parent, CameraAncestor cameraAncestor) {
    Matrix4 result = start;
    // The depth cap ends the walk even if the parent links form a cycle.
    for (int depth = 0; depth < kMaxParentDepth && parent.present(); ++depth) {
        if (const Object* object = parent.object()) {
            result = Product(result, object->localMatrix);
            parent = object->parent;
        } else if (const Light* light = parent.light()) {
            result = Product(result, light->localMatrix);
            parent = light->parent;
        } else {
            const Camera* camera = parent.camera();
            Matrix4 contribution = camera->viewMatrix;
            if (cameraAncestor == CameraAncestor::Placement)
                contribution.InvertRigid();
            result = Product(result, contribution);
            parent = camera->parent;
        }
    }
    return result;
}

} // namespace ostrel
