// Links between scene items: a parent, a camera target. An item of any of the three kinds.
#pragma once

#include <cstdint>

namespace ostrel {

struct Object;
struct Camera;
struct Light;

enum class ItemKind : std::uint8_t { Object = 0, Camera = 1, Light = 2 };

// Borrowed reference to at most one item of a scene.
class ItemRef {
  public:
    ItemRef() = default;
    static ItemRef to(Object* item) { return ItemRef(item, nullptr, nullptr); }
    static ItemRef to(Camera* item) { return ItemRef(nullptr, item, nullptr); }
    static ItemRef to(Light* item) { return ItemRef(nullptr, nullptr, item); }

    bool present() const { return object_ != nullptr || camera_ != nullptr || light_ != nullptr; }
    ItemKind kind() const { return camera_ ? ItemKind::Camera : light_ ? ItemKind::Light : ItemKind::Object; }
    Object* object() const { return object_; }
    Camera* camera() const { return camera_; }
    Light* light() const { return light_; }

  private:
    ItemRef(Object* o, Camera* c, Light* l) : object_(o), camera_(c), light_(l) {}

    Object* object_ = nullptr;
    Camera* camera_ = nullptr;
    Light* light_ = nullptr;
};

// Parent chains come from scene files, which can link items in a circle; a walk up a chain stops
// after this many steps so such a file cannot hang the frame.
constexpr int kMaxParentDepth = 1024;

} // namespace ostrel
