// Turns a scene's "AddNullObject" line into a null Object and, when the null's name is an actor
// keyword, the actor it carries.
#pragma once

#include <string_view>

namespace ostrel {

class Scene;
class VFS;
struct Object;

// Adds a hidden null Object named after the line's second word; the scene reader gives it its item
// number. When the name is exactly an actor keyword (case counts), the Object carries that actor,
// built with the rest of the line, whether or not its parameters were usable. Null only when the
// scene could not make the Object.
Object* CreateActor(std::string_view line, const VFS& vfs, Scene& scene);

} // namespace ostrel
