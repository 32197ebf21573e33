// Writes the scenes the scene-playing end-to-end script packs into the folder named by its one
// argument. scene_red.lws shows an unlit red quad filling the left part of the picture,
// scene_green.lws an unlit green one filling the right part, scene_third.lws is one more
// loadable scene, and scene_sliding.lws shows the red quad through a camera that slides sideways.
// Each quad reaches above and below the picture, so only the letterbox keeps the bands black; each
// scene has one camera 5 units in front of its quad. With "--quad red|green FILE R G B"
// it writes only that scene's quad, in that colour (0 to 1 each), for a test that edits it.
#include "lightwave/lws_writer.h"
#include "tests/e2e/fixture_file.h"
#include "tests/unit/plate_object.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A quad from x = left to x = right, y = -3 to 3, in one flat colour.
std::vector<std::uint8_t> quad(float left, float right, const ostrel::Vector3& colour) {
    return ostrel::test::plateObject(colour, {.left = left, .right = right, .bottom = -3, .top = 3});
}

std::vector<std::uint8_t> redQuad(const ostrel::Vector3& colour) {
    return quad(-2.6f, -0.3f, colour);
}

std::vector<std::uint8_t> greenQuad(const ostrel::Vector3& colour) {
    return quad(0.3f, 2.6f, colour);
}

// The object drawn without lights, so the picture shows its colour exactly. A sliding camera moves
// sideways by 0.15 units a second, so the quad's edges move by about 22 pixels a second.
std::vector<std::uint8_t> sceneOf(const char* object, bool sliding = false) {
    ostrel::LwsWriter scene;
    scene.objectLayer(1, std::string("Objects/") + object).shadowOptions(4);
    std::vector<ostrel::lws::Key> x = {ostrel::lws::Key{}};
    if (sliding)
        x.push_back(ostrel::lws::Key{.value = 15.0f, .seconds = 100.0f});
    scene.camera("Camera")
        .motionHeader("CameraMotion", 6)
        .channel(0, x)
        .channel(2, {ostrel::lws::Key{-5.0f}});
    return scene.bytes();
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFixture("write_test_scenes", path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "--quad") {
        const bool red = std::string(argv[2]) == "red";
        const ostrel::Vector3 colour{std::strtof(argv[4], nullptr), std::strtof(argv[5], nullptr),
                                     std::strtof(argv[6], nullptr)};
        return write(argv[3], red ? redQuad(colour) : greenQuad(colour)) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_test_scenes FOLDER | --quad red|green FILE R G B\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = write(folder + "red.lwo", redQuad({1, 0, 0})) &&
                    write(folder + "green.lwo", greenQuad({0, 1, 0})) &&
                    write(folder + "scene_red.lws", sceneOf("red.lwo")) &&
                    write(folder + "scene_green.lws", sceneOf("green.lwo")) &&
                    write(folder + "scene_third.lws", sceneOf("green.lwo")) &&
                    write(folder + "scene_sliding.lws", sceneOf("red.lwo", true));
    return ok ? 0 : 1;
}
