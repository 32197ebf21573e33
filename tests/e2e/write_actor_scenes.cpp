// Writes the scene the actor end-to-end script packs into the folder named by its one argument.
// actors.lws shows an unlit red plate filling the picture, a green sprite right of the middle that
// starts at the first frame and runs for 300 frames (one image named for every frame), and over
// both a blue fade at half opacity; one camera 5 units in front of the plate.
#include "lightwave/lws_writer.h"
#include "tests/e2e/fixture_file.h"
#include "tests/unit/plate_object.h"
#include "textures/image_writer.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> flatPng(std::array<std::uint8_t, 4> colour) {
    ostrel::RgbaPicture picture;
    picture.width = picture.height = 16;
    for (int i = 0; i < 16 * 16; ++i)
        picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
    std::vector<std::uint8_t> png;
    ostrel::writeImageFile(picture, ostrel::ImageFileType::Png, ostrel::StoredPixels::Rgb24, png);
    return png;
}

ostrel::lws::Key key(float value) {
    return ostrel::lws::Key{value};
}

std::vector<std::uint8_t> scene() {
    ostrel::LwsWriter scene;
    scene.objectLayer(1, "Objects/plate.lwo").shadowOptions(4);
    // The sprite first: the fade's square lies at half depth and would hide it.
    scene.nullObject("ACTBAMM spark.png white.png 300 2.0")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {key(1.0f)})
        .channel(2, {key(-1.0f)})
        .channel(8, {key(0.0f)});
    scene.nullObject("ACTFADE 0 0 255").motionHeader("ObjectMotion", 9).channel(0, {key(0.5f)});
    scene.camera("Camera").motionHeader("CameraMotion", 6).channel(0, {key(0.0f)}).channel(2, {key(-5.0f)});
    return scene.bytes();
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFixture("write_actor_scenes", path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_actor_scenes FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = write(folder + "plate.lwo", ostrel::test::plateObject({1, 0, 0})) &&
                    write(folder + "spark.png", flatPng({0, 255, 0, 255})) &&
                    write(folder + "white.png", flatPng({255, 255, 255, 255})) &&
                    write(folder + "actors.lws", scene());
    return ok ? 0 : 1;
}
