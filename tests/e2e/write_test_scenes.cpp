// Writes the scenes the scene-playing end-to-end script packs into the folder named by its one
// argument. scene_red.lws shows an unlit red quad filling the left part of the picture,
// scene_green.lws an unlit green one filling the right part, and scene_third.lws is one more
// loadable scene. Each quad reaches above and below the picture, so only the letterbox keeps the
// bands black; each scene has one camera 5 units in front of its quad.
#include "lightwave/lws_writer.h"
#include "tests/e2e/fixture_file.h"
#include "tests/unit/plate_object.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A quad from x = left to x = right, y = -3 to 3, in one flat colour.
std::vector<std::uint8_t> quad(float left, float right, const ostrel::Vector3& colour) {
    return ostrel::test::plateObject(colour, {.left = left, .right = right, .bottom = -3, .top = 3});
}

// The object drawn without lights, so the picture shows its colour exactly.
std::vector<std::uint8_t> sceneOf(const char* object) {
    ostrel::LwsWriter scene;
    scene.objectLayer(1, std::string("Objects/") + object).shadowOptions(4);
    scene.camera("Camera")
        .motionHeader("CameraMotion", 6)
        .channel(0, {ostrel::lws::Key{}})
        .channel(2, {ostrel::lws::Key{-5.0f}});
    return scene.bytes();
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFixture("write_test_scenes", path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_test_scenes FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = write(folder + "red.lwo", quad(-2.6f, -0.3f, {1, 0, 0})) &&
                    write(folder + "green.lwo", quad(0.3f, 2.6f, {0, 1, 0})) &&
                    write(folder + "scene_red.lws", sceneOf("red.lwo")) &&
                    write(folder + "scene_green.lws", sceneOf("green.lwo")) &&
                    write(folder + "scene_third.lws", sceneOf("green.lwo"));
    return ok ? 0 : 1;
}
