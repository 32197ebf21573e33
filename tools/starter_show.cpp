// Builds the starter show from the project's own writers, so what `new` writes is exactly what the
// engine reads and the handbook's walk-through can describe it file by file.
#include "tools/starter_show.h"

#include "gen/music/compose.h"
#include "gen/music/synth.h"
#include "gen/scenes/scene_building.h"
#include "lightwave/lwo_writer.h"
#include "script/loading_screen.h"
#include "script/script_runner.h"
#include "textures/image_writer.h"

#include <array>
#include <cmath>

namespace ostrel::tool {

namespace {

namespace music = gen::music;

// Ten seconds of scene at the scene rate: one PLAY of the script.
constexpr int kLastFrame = 300;

std::vector<std::uint8_t> textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The script as the handbook shows it; every line ends in CR LF, as the player needs.
std::string script() {
    const char* lines[] = {
        "; the loading screen stands while the scene loads",
        "LOADINGSTART",
        "LOAD SHOW.LWS 0",
        "LOADINGEND",
        "LOADMUSIC 0 mus_show.it",
        "; the clock and the music start together",
        "RESETTIMER",
        "PLAYMUSIC 0 0 0 1",
        "; slot 0 from clock 0, scene frames 0 to 300 (ten seconds), through camera 1",
        "PLAY 0 0 0 300 1",
        "STOPMUSIC 0",
        "KILL 0",
    };
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// A cube one unit a side around its origin, lit and a little self-lit so it never goes black.
std::vector<std::uint8_t> box() {
    lwo::SurfaceDesc paint;
    paint.name = "Box";
    paint.color = Vector3{1.0f, 0.55f, 0.15f};
    paint.values = {{"DIFF", 0.8f, 0}, {"LUMI", 0.3f, 0}};
    constexpr float h = 0.5f;
    const std::vector<Vector3> corners = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                          {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Two triangles per face, wound the same way round seen from outside.
    const std::vector<std::array<std::uint32_t, 3>> triangles = {
        {0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
        {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5},
    };
    std::vector<lwo::PolygonTag> tags;
    for (std::uint32_t face = 0; face < triangles.size(); ++face)
        tags.push_back({face, 0});
    LwoWriter writer;
    writer.tags({"Box"})
        .layer(0, "box")
        .points(corners)
        .boundingBox({-h, -h, -h}, {h, h, h})
        .triangles(triangles)
        .polygonTags(tags)
        .surface(paint);
    return writer.finish();
}

std::vector<std::uint8_t> scene() {
    gen::SceneBuilder scene(kLastFrame);
    // The box swings from left to right and back while it turns.
    gen::Motion boxMotion = gen::placed({-1.5f, 0.0f, 0.0f});
    boxMotion.set(gen::kX, {gen::key(0, -1.5f), gen::key(150, 1.5f), gen::key(300, -1.5f)});
    boxMotion.set(gen::kHeading, gen::ramp({{0.0f, 0.0f}, {300.0f, 2.0f * gen::kPi}}));
    boxMotion.set(gen::kPitch, gen::ramp({{0.0f, 0.4f}, {300.0f, 0.4f + gen::kPi}}));
    scene.object("box.lwo");
    gen::writeObjectMotion(scene.lines(), boxMotion);

    // A black fade over the picture: opaque at the start, gone after a second.
    gen::Motion fade = gen::placed({});
    fade.set(gen::kX, gen::ramp({{0.0f, 1.0f}, {30.0f, 0.0f}}));
    scene.actor("ACTFADE 0 0 0", fade);

    scene.light("Light", gen::kDirectionalLight, {1.0f, 1.0f, 1.0f}, 1.0f);
    gen::writeLightMotion(scene.lines(), gen::placed({0.0f, 3.0f, -3.0f}, {0.5f, 0.6f, 0.0f}));

    scene.camera("Camera");
    gen::writeCameraMotion(scene.lines(), gen::placed({0.0f, 0.0f, -5.0f}));
    return scene.lines().bytes();
}

// A dark blue picture with a lighter band: plain enough to tell from any scene at a glance.
std::vector<std::uint8_t> loadingPicture() {
    RgbaPicture picture;
    picture.width = 320;
    picture.height = 240;
    picture.rgba.resize(std::size_t{picture.width} * picture.height * 4);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const bool band = y >= 108 && y < 132 && x >= 40 && x < 280;
            std::uint8_t* pixel = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
            pixel[0] = band ? 200 : 20;
            pixel[1] = band ? 210 : 30;
            pixel[2] = band ? 255 : static_cast<std::uint8_t>(60 + y / 4);
            pixel[3] = 255;
        }
    }
    std::vector<std::uint8_t> file;
    if (!writeImageFile(picture, ImageFileType::Jpeg, StoredPixels::Rgb24, file))
        return {};
    return file;
}

// Two bars of held chords: the loading screen loops it while the scene loads.
std::vector<std::uint8_t> loadingTune() {
    music::ItModule module;
    module.name = "loading";
    module.channelPan = {24, 32, 40};
    module.samples = {music::makePad()};
    music::ItPattern pattern(2 * music::kRowsPerBar, 3);
    const std::array<music::Chord, 2> bars = {music::chordOf("A2", "A3 C4 E4"),
                                              music::chordOf("F2", "F3 A3 C4")};
    music::placePads(pattern, 0, 1, bars, 40);
    module.patterns.push_back(std::move(pattern));
    module.orders = {0};
    return music::writeIt(module);
}

// Four bars of drums, bass and pads, about eight seconds; the script loops it.
std::vector<std::uint8_t> showTune() {
    music::ItModule module;
    module.name = "show";
    module.channelPan = {32, 32, 32, 24, 32, 40};
    module.samples = {music::makeKick(), music::makeClosedHat(), music::makeBass(), music::makePad()};
    music::ItPattern pattern(4 * music::kRowsPerBar, 6);
    const std::array<music::Chord, 4> bars = {
        music::chordOf("A2", "A3 C4 E4"), music::chordOf("F2", "F3 A3 C4"), music::chordOf("C3", "G3 C4 E4"),
        music::chordOf("G2", "G3 B3 D4")};
    for (int bar = 0; bar < 4; ++bar) {
        const int row = bar * music::kRowsPerBar;
        music::placeHits(pattern, 0, "x...x...x...x...", row, 1, {{'x', 1, 60}});
        music::placeHits(pattern, 1, "..h...h...h...h.", row, 1, {{'h', 2, 36}});
    }
    music::placeBass(pattern, 2, 3, bars, "R..RO..R..R.F...", 48);
    music::placePads(pattern, 3, 4, bars, 24);
    module.patterns.push_back(std::move(pattern));
    module.orders = {0};
    return music::writeIt(module);
}

} // namespace

std::vector<StarterFile> starterShow() {
    std::vector<StarterFile> files = {
        {std::string(kShowScript), textBytes(script())},
        {"SHOW.LWS", scene()},
        {"box.lwo", box()},
        {std::string(kLoadingPicture), loadingPicture()},
        {std::string(kLoadingTune), loadingTune()},
        {"mus_show.it", showTune()},
    };
    for (const StarterFile& file : files)
        if (file.bytes.empty())
            return {};
    return files;
}

} // namespace ostrel::tool
