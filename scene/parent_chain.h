// Composing an item over its parent chain: an object or light ancestor contributes its local matrix;
// a camera ancestor its view matrix as it stands (for cameras and lights) or the inverse of it, the
// camera's placement (for objects, which follow the camera).
#pragma once

#include "anim/matrix4.h"
#include "scene/item_kind.h"

namespace ostrel {

enum class CameraAncestor { View, Placement };

// start times each ancestor's contribution, walking up from parent.
Matrix4 composeOverParents(const Matrix4& start, ItemRef parent, CameraAncestor camera);

} // namespace ostrel
