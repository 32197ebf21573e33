// How an object's channels become the matrices that place it. Files are in LightWave's
// left-handed space; the matrices are built for OpenGL by mirroring z (drawing negates the z of
// every vertex it sends).
#include "scene/object.h"
#include "scene/parent_chain.h"

namespace ostrel {

void Object::EvaluateMotion(float t) {
    if (!channels[0])
        return;
    const auto at = [&](std::size_t channel, float absent) {
        return channels[channel] ? channels[channel]->Evaluate(t) : absent;
    };
    position = {at(0, 0.0f), at(1, 0.0f), at(2, 0.0f)};
    rotation = {at(3, 0.0f), at(4, 0.0f), at(5, 0.0f)};
    scale = {at(6, 1.0f), at(7, 1.0f), at(8, 1.0f)};

    // Minus the pivot, pitch, heading, bank, then scale (after the rotations) and the position.
    localMatrix.SetTranslation(-pivot.x, -pivot.y, pivot.z);
    localMatrix.RotateX(-rotation.y);
    localMatrix.RotateY(-rotation.x);
    localMatrix.RotateZ(rotation.z);
    Matrix4 placement;
    placement.m[0] = scale.x;
    placement.m[5] = scale.y;
    placement.m[10] = scale.z;
    placement.m[12] = position.x;
    placement.m[13] = position.y;
    placement.m[14] = -position.z;
    placement.m[15] = 1.0f;
    localMatrix.Multiply(placement);
}

void Object::UpdateWorld() {
    worldMatrix = composeOverParents(localMatrix, parent, CameraAncestor::Placement);
}

} // namespace ostrel
