#include "actors/actor_factory.h"

#include "lightwave/lws_scanner.h"
#include "scene/scene.h"

#include <string>

namespace ostrel {

Object* CreateActor(std::string_view line, const VFS& vfs, Scene& scene) {
    (void)vfs; // the actors' Parse reads their files through it
    LwsScanner scan(line);
    std::string keyword;
    std::string name;
    if (scan.word(keyword))
        scan.word(name);
    Object* object = scene.newObject();
    if (object == nullptr)
        return nullptr;
    object->nullName = name;
    // Nulls are never drawn as meshes.
    object->flags |= Object::kHidden | Object::kNullItem;
    // Actors plug in here: the name compared with each actor keyword in table order, the matching
    // actor built, its Parse given the rest of the line after the name, and its phase recorded.
    return object;
}

} // namespace ostrel
