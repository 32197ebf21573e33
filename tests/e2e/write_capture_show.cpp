// Writes the content the capture end-to-end script packs into the folder named by its one argument:
// a module, a sample and capture.lws, in which a red plate slides from left to right through the
// picture over 3 s under a blue fade that grows from nothing to half opacity, and a sample actor
// fires at exactly 2 s; SCRIPT.TSS starts the module and plays 100 units of the scene.
#include "lightwave/lws_writer.h"
#include "tests/e2e/fixture_file.h"
#include "tests/unit/plate_object.h"
#include "tests/unit/sound_fixtures.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A red plate one unit square.
std::vector<std::uint8_t> plate() {
    return ostrel::test::plateObject({1, 0, 0}, {.left = -0.5f, .right = 0.5f, .bottom = -0.5f, .top = 0.5f});
}

ostrel::lws::Key linear(float value, float seconds) {
    ostrel::lws::Key key{value, seconds};
    key.span = static_cast<std::int32_t>(ostrel::lws::SpanType::Linear);
    return key;
}

ostrel::lws::Key stepped(float value, float seconds) {
    ostrel::lws::Key key{value, seconds};
    key.span = static_cast<std::int32_t>(ostrel::lws::SpanType::Stepped);
    return key;
}

std::vector<std::uint8_t> scene() {
    ostrel::LwsWriter scene;
    scene.objectLayer(1, "Objects/plate.lwo")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {linear(-3.0f, 0.0f), linear(3.0f, 3.0f)});
    // Sample at full volume from 2 s on; above -1 before, so it fires once, there. (An item without
    // a channel 0 is never animated.)
    scene.nullObject("ACTSFX boom.wav")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {linear(0.0f, 0.0f)})
        .channel(6, {linear(2.0f, 0.0f)})
        .channel(7, {stepped(0.0f, 0.0f), stepped(-1.0f, 2.0f)});
    scene.nullObject("ACTFADE 0 0 255")
        .motionHeader("ObjectMotion", 9)
        .channel(0, {linear(0.0f, 0.0f), linear(0.5f, 3.0f)});
    scene.camera("Camera")
        .motionHeader("CameraMotion", 6)
        .channel(0, {linear(0.0f, 0.0f)})
        .channel(2, {linear(-5.0f, 0.0f)});
    return scene.bytes();
}

// A loud square tone, plainly audible over the module.
std::vector<std::uint8_t> boom() {
    std::vector<std::int16_t> samples(44100 / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 50) % 2 == 0 ? 20000 : -20000;
    return ostrel::test::writeWav(samples, 1, 44100);
}

std::vector<std::uint8_t> text(const std::string& lines) {
    return {lines.begin(), lines.end()};
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFixture("write_capture_show", path, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_capture_show FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string script =
        "LOADMUSIC 0 song.mod\r\nLOAD capture.lws 0\r\nRESETTIMER\r\nPLAYMUSIC 0 0 0 0\r\n"
        "PLAY 0 0 0 100 1\r\n";
    const bool ok = write(folder + "plate.lwo", plate()) && write(folder + "capture.lws", scene()) &&
                    write(folder + "song.mod", ostrel::test::writeMod(ostrel::test::testSong(64))) &&
                    write(folder + "boom.wav", boom()) && write(folder + "SCRIPT.TSS", text(script));
    return ok ? 0 : 1;
}
