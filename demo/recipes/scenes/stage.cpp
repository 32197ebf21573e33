// The stage the show's scenes stand on, so they share one sky and one floor.
#include "demo/recipes/scenes/show_scenes.h"

namespace ostrel::gen {

void addStage(SceneBuilder& scene, float skyDrop, float skyHeading, float floorHeight) {
    scene.object("obj_sky.lwo");
    scene.lines().shadowOptions(kUnlit);
    writeObjectMotion(scene.lines(), placed({0, -skyDrop, 0}, {skyHeading, 0, 0}));
    scene.object("obj_floor.lwo");
    writeObjectMotion(scene.lines(), placed({0, floorHeight, 0}));
}

} // namespace ostrel::gen
