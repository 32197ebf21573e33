// What one frame of a scene leaves behind for the next to read: every item's channel values and
// matrices, the points of the objects that move their own points, the animated surface values and
// the current camera. Taken before a frame that is drawn only to get the renderer ready and put back
// after it, so the frames that follow see the scene exactly as if that frame had never been drawn
// (a camera aims at where its target stood the frame before).
#pragma once

#include "anim/matrix4.h"
#include "anim/vector3.h"
#include "scene/mesh.h"

#include <vector>

namespace ostrel {

class Scene;
struct Camera;

class MotionSnapshot {
  public:
    // False when memory ran out; nothing may be restored then.
    bool take(const Scene& scene);
    // Puts the values back into the scene they were taken from, whose lists have not changed since.
    void restore(Scene& scene) const;

  private:
    struct ObjectState {
        Vector3 position;
        Vector3 rotation;
        Vector3 scale;
        Matrix4 localMatrix;
        Matrix4 worldMatrix;
        float morphAmount = 0.0f;
        std::vector<Vertex> renderVertices; // only for objects that move their own points
    };
    struct CameraState {
        Vector3 position;
        Vector3 rotation;
        Matrix4 viewMatrix;
        Matrix4 worldViewMatrix;
    };
    struct LightState {
        Vector3 position;
        Matrix4 localMatrix;
        Matrix4 worldMatrix;
    };
    struct LayerState {
        Vector3 center;
        Vector3 rotation;
        Vector3 size;
    };
    struct SurfaceState {
        float transparency = 0.0f;
        float diffuse = 0.0f;
        std::vector<LayerState> layers; // one per layer slot, empty slots included
    };

    std::vector<ObjectState> objects_;
    std::vector<CameraState> cameras_;
    std::vector<LightState> lights_;
    std::vector<SurfaceState> surfaces_;
    Camera* currentCamera_ = nullptr;
};

} // namespace ostrel
