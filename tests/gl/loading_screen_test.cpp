/*
 * Tests the loading screen that plays between scenes. `loadingStart` fades a picture and a tune
 * in, and `loadingEnd` first makes the requested textures and then lowers volume and opacity
 * together. `RecordingHost` serves as the `LoadingHost`. Each `flip` samples a few pixels, the
 * viewport and the centre depth, then advances a fake millisecond clock by the next queued step
 * and ticks the `DemoClock`. So a test queues steps, calls `loadingStart` or `loadingEnd`, and
 * checks the frames and volumes it recorded. The fixture mounts an in-memory TPF image into the
 * VFS that the script context reads from.
 */
#include "actors/actor_factory.h"
#include "anim/random_sequence.h"
#include "base/debug_log.h"
#include "base/demo_clock.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "lightwave/lws_writer.h"
#include "platform/offscreen_context.h"
#include "runtime/engine_config.h"
#include "script/loading_screen.h"
#include "sound/sound.h"
#include "tests/gl/texture_test_support.h"
#include "tests/unit/plate_object.h"
#include "textures/texture_cache.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using test::Rgba;

// The drawing and the sampled coordinates below assume this framebuffer size.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// `flip` turns a step in clock units into fake milliseconds with this factor; the tests read the
// same units back from the `DemoClock`, e.g. steps 75 and 74 give frame times 0, 75 and 149.
constexpr std::uint32_t kMsPerUnit = 33;

// The only time source of every `DemoClock` built on `fakeClock`. Only `flip` moves it and nothing
// resets it, so the tests rely on the loading code setting the clock to 0 before its first frame.
std::uint32_t fakeMilliseconds = 0;
std::uint32_t fakeClock() {
    return fakeMilliseconds;
}

// The two halves differ in both red and blue, so a picture drawn upside down fails the check on
// both halves.
const Rgba kTop{220, 40, 30, 255};
const Rgba kBottom{30, 40, 220, 255};
const Rgba kBlack{0, 0, 0, 255};

// Top half one colour, bottom half another, so an upside-down picture shows.
std::vector<std::uint8_t> loadingPictureJpeg() {
    // `y < 32` colours the first 32 rows `kTop`. The tests expect `kTop` at screen y 400, high in
    // the band, so those rows must reach the screen as the top. The JPEG is lossy, which is why
    // picture checks allow 14.
    const RgbaPicture picture =
        test::makePicture(64, 64, [](std::uint32_t, std::uint32_t y) { return y < 32 ? kTop : kBottom; });
    return test::encode(picture, ImageFileType::Jpeg);
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Reads a single framebuffer pixel; y counts from the bottom, as OpenGL does.
Rgba pixelAt(int x, int y) {
    Rgba p{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Truncates each channel rather than rounding, and forces alpha to 255: `kTop` at 0.5 gives 110,
// 20, 15.
Rgba scaled(Rgba colour, float factor) {
    return {static_cast<std::uint8_t>(colour[0] * factor), static_cast<std::uint8_t>(colour[1] * factor),
            static_cast<std::uint8_t>(colour[2] * factor), 255};
}

// Stands in for the System: a clock that advances by the steps the test sets, a record of every
// presented frame and every volume, and a sound system that opens no device.
class RecordingHost : public LoadingHost {
  public:
    // Samples are taken at x 320. `top` (y 400) and `bottom` (y 80) lie inside the band y 60 to
    // 419. `barBelow` (y 30) and `barAbove` (y 450) lie in the black bars, or inside the picture
    // when there is no letterbox.
    struct Frame {
        float time = 0.0f;
        std::array<GLint, 4> viewport{};
        Rgba top, bottom, barBelow, barAbove;
        float depth = 0.0f; // at the centre: 1 where nothing was drawn, 0.5 under the quad
    };
    struct Volume {
        float time = 0.0f;
        std::uint32_t channel = 0;
        int volume = 0;
        // How many textures the cache held when the volume was set; this shows whether the texture
        // pass ran before the fade.
        std::size_t texturesMade = 0;
    };

    // The sound system opens no device, so the tune can play and be halted without audio output.
    RecordingHost() { soundSystem.init(SoundSystem::kNoSoundDevice, 44100); }

    SoundSystem& sound() override { return soundSystem; }
    TextureCache& textureCache() override { return cache; }
    DemoClock& clock() override { return demoClock; }
    Viewport viewport() override { return view; }
    void setVolume(std::uint32_t channel, int volume) override {
        volumes.push_back({demoClock.GetTime(), channel, volume, cache.textures().size()});
    }
    // Returns false until `skippedFrames` frames have been recorded, so with 2 the first two flips
    // are skipped and the third is drawn.
    bool drawing() override { return frames.size() >= skippedFrames; }
    bool warmsUpScenes() override { return warmsUp; }
    void clear() override { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
    // Samples first and advances afterwards, so each frame carries the time it was drawn at. With
    // steps {75, 74} the flips record 0, 75 and 149; the third uses the default 150 and moves the
    // clock to 299, past the 150-unit fade.
    void flip() override {
        Frame frame;
        frame.time = demoClock.GetTime();
        glGetIntegerv(GL_VIEWPORT, frame.viewport.data());
        frame.top = pixelAt(kWidth / 2, 400);
        frame.bottom = pixelAt(kWidth / 2, 80);
        frame.barBelow = pixelAt(kWidth / 2, 30);
        frame.barAbove = pixelAt(kWidth / 2, 450);
        // The depth at the centre tells whether any quad reached the frame, even one drawn with
        // colour that left no visible trace.
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &frame.depth);
        frames.push_back(frame);
        float step = 150.0f;
        if (!steps.empty()) {
            step = steps.front();
            steps.pop_front();
        }
        fakeMilliseconds += static_cast<std::uint32_t>(step) * kMsPerUnit;
        demoClock.Tick();
    }

    SoundSystem soundSystem;
    TextureCache cache;
    DemoClock demoClock{fakeClock};
    // The letterbox band for 640 x 480 with a 360-pixel-high picture: (480 - 360) / 2 = 60 at each
    // side.
    Viewport view{0, 60, kWidth, 360};
    std::deque<float> steps;
    std::size_t skippedFrames = 0; // the first frames nobody looks at, as a capture's before --from
    bool warmsUp = false;
    std::vector<Frame> frames;
    std::vector<Volume> volumes;
};

class LoadingScreenTest : public ::testing::Test {
  protected:
    // A black clear colour with alpha 0; the log capture swallows every debug line so the tests
    // print nothing.
    void SetUp() override {
        ASSERT_TRUE(gl.create(kWidth, kHeight));
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        DebugLog::instance().setCapture([](std::string_view) {});
    }
    void TearDown() override {
        DebugLog::instance().setCapture(nullptr);
        // Releases the textures the cache made, with this test's context still current.
        host.cache.release();
    }

    // Packs the members into a TPF image in memory and mounts it into the fixture's VFS.
    void mount(std::vector<tpf::MemberSource> members) {
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(tpf::writeImage(members, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
    }
    // The tune, the loading picture and one scene texture; the tune's bytes are never decoded,
    // since the sound system has no device.
    void mountShow(std::vector<std::uint8_t> picture) {
        mount({{"mus_ostrelload.it", bytesOf("tune bytes")},
               {"tex_loading.jpg", std::move(picture)},
               {"tex_scene.png",
                test::encode(test::flatPicture(8, 8, {10, 200, 10, 255}), ImageFileType::Png)}});
    }

    OffscreenContext gl;
    VFS vfs;
    RecordingHost host;
    ControlFlags flags{0};
    ScriptContext context{nullptr, &vfs, &flags};
};

// Channels print as ints, because `uint8_t` would stream as characters.
void expectNear(const Rgba& seen, const Rgba& wanted, int tolerance, const std::string& what) {
    EXPECT_LE(test::maxChannelDifference(seen, wanted), tolerance)
        << what << ": saw " << int{seen[0]} << "," << int{seen[1]} << "," << int{seen[2]} << " wanted "
        << int{wanted[0]} << "," << int{wanted[1]} << "," << int{wanted[2]};
}

// The band is centred: 640 x 480 with height 360 gives y 60, and 320 x 240 with 180 gives y 30.
TEST(LoadingViewport, LetterboxBandOrWholeFrame) {
    struct Case {
        std::int32_t width, height;
        bool letterbox;
        Viewport wanted;
    };
    const Case cases[] = {
        {640, 480, true, {0, 60, 640, 360}},
        {640, 480, false, {0, 0, 640, 480}},
        {320, 240, true, {0, 30, 320, 180}},
        {640, 361, true, {0, 0, 640, 360}}, // (361 - 360) * 0.5 truncates to 0
    };
    for (const Case& c : cases) {
        // `letterboxHeightFor` supplies the band height for the width, matching what each case
        // expects.
        const Viewport v = loadingViewport({c.width, c.height, c.letterbox, letterboxHeightFor(c.width)});
        EXPECT_EQ((std::array{v.x, v.y, v.width, v.height}),
                  (std::array{c.wanted.x, c.wanted.y, c.wanted.width, c.wanted.height}))
            << c.width << "x" << c.height << " letterbox " << c.letterbox;
    }
}

TEST_F(LoadingScreenTest, FadeInStartsInvisibleAndReachesThePictureInTheLetterboxBand) {
    mountShow(loadingPictureJpeg());
    // With depth writes on, a quad that reached the frame at all would leave its depth behind.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Two steps give three frames: at opacity 0, half way and nearly full.
    host.steps = {75, 74};
    ASSERT_TRUE(loadingStart(context, host));
    ASSERT_EQ(host.frames.size(), 3u) << "frames at clock 0, 75 and 149; the flip past 150 ends the fade";
    EXPECT_EQ(host.frames[0].depth, 1.0f) << "the alpha test discards the whole quad at opacity 0";
    EXPECT_NEAR(host.frames[2].depth, 0.5f, 0.01f) << "the visible quad does reach the frame";
    EXPECT_FLOAT_EQ(host.frames[0].time, 0.0f) << "the clock is set to 0 before the first frame";

    const auto& first = host.frames[0];
    for (const Rgba& p : {first.top, first.bottom})
        expectNear(p, kBlack, 0, "opacity 0 draws nothing");

    expectNear(host.frames[1].top, scaled(kTop, 0.5f), 14, "half way");
    const auto& last = host.frames[2];
    expectNear(last.top, kTop, 14, "upper half of the picture at the top of the band");
    expectNear(last.bottom, kBottom, 14, "lower half at the bottom");
    for (const auto& frame : host.frames) {
        EXPECT_EQ(frame.viewport, (std::array<GLint, 4>{0, 60, 640, 360}));
        expectNear(frame.barBelow, kBlack, 0, "bar below the band");
        expectNear(frame.barAbove, kBlack, 0, "bar above the band");
    }
    ASSERT_TRUE(context.loadingPicture);
    // The loading picture lives in texture name 255; later tests rely on that name outliving the
    // record.
    EXPECT_EQ(context.loadingPicture->glName, 255u);
    EXPECT_FALSE(host.soundSystem.mixer().halted()) << "the tune plays";
    ASSERT_EQ(host.volumes.size(), 1u);
    // The tune starts at volume 40, set once during the fade-in.
    EXPECT_EQ(host.volumes[0].volume, 40);
    ASSERT_TRUE(context.loadingMusic);
    EXPECT_EQ(host.volumes[0].channel, context.loadingMusic->handle());
}

TEST_F(LoadingScreenTest, SkippedFramesDrawNothingButASkippedEndLeavesTheLastPictureOnTheCanvas) {
    mountShow(loadingPictureJpeg());
    const Rgba red{255, 0, 0, 255};
    for (std::size_t skipped : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(skipped);
        // A red canvas shows through wherever a skipped frame left the framebuffer untouched; the
        // clear colour goes back to black afterwards.
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        host.frames.clear();
        host.skippedFrames = skipped;
        host.steps = {75, 74};
        ASSERT_TRUE(loadingStart(context, host));
        ASSERT_EQ(host.frames.size(), 3u);
        for (std::size_t i = 0; i < skipped; ++i)
            expectNear(host.frames[i].top, red, 0, "a skipped frame draws nothing");
        // With 3 skipped frames no frame is drawn, yet the canvas check after this must still find
        // the picture.
        if (skipped < 3)
            expectNear(host.frames[2].top, kTop, 14, "the first frame looked at is drawn");
        expectNear(pixelAt(kWidth / 2, 400), kTop, 14, "the fade's last picture stays on the canvas");
        // Drops the tune record so the next pass starts afresh.
        context.loadingMusic.reset();
    }
}

TEST_F(LoadingScreenTest, WithoutLetterboxThePictureFillsTheFrame) {
    mountShow(loadingPictureJpeg());
    host.view = {0, 0, kWidth, kHeight};
    // One step gives two frames, at 0 and 149.
    host.steps = {149};
    ASSERT_TRUE(loadingStart(context, host));
    ASSERT_EQ(host.frames.size(), 2u);
    // Without bars, y 450 and y 30 fall inside the picture, near its top and bottom edges.
    expectNear(host.frames[1].barAbove, kTop, 14, "top edge");
    expectNear(host.frames[1].barBelow, kBottom, 14, "bottom edge");
}

TEST_F(LoadingScreenTest, FadeOutLoadsTexturesFirstThenStepsVolumeAndOpacityDownTogether) {
    mountShow(loadingPictureJpeg());
    // This request stays pending through `loadingStart` and is only made once `loadingEnd` begins.
    host.cache.requestImage("tex_scene.png");
    host.steps = {149};
    ASSERT_TRUE(loadingStart(context, host));
    ASSERT_TRUE(host.cache.textures().empty()) << "textures wait for LOADINGEND";
    host.frames.clear();
    host.volumes.clear();

    host.steps = {75, 74};
    ASSERT_TRUE(loadingEnd(context, host));
    ASSERT_EQ(host.frames.size(), 3u);
    ASSERT_EQ(host.volumes.size(), 3u);
    // Volume follows the opacity: 40 at 0, 20 half way at 75, and 0 at 149.
    const int wantedVolumes[] = {40, 20, 0};
    const float wantedTimes[] = {0.0f, 75.0f, 149.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(host.volumes[i].volume, wantedVolumes[i]) << "frame " << i;
        EXPECT_FLOAT_EQ(host.volumes[i].time, wantedTimes[i]) << "frame " << i;
        EXPECT_EQ(host.volumes[i].texturesMade, 1u) << "the texture pass runs before the fade";
    }
    expectNear(host.frames[0].top, kTop, 14, "full opacity first");
    expectNear(host.frames[1].top, scaled(kTop, 0.5f), 14, "half way");
    expectNear(host.frames[2].top, kBlack, 4, "nearly gone");

    EXPECT_FALSE(context.loadingPicture) << "the record is deleted";
    EXPECT_TRUE(glIsTexture(255)) << "texture 255 itself stays";
    EXPECT_TRUE(host.soundSystem.mixer().halted()) << "the tune is stopped with the whole output";
    EXPECT_EQ(context.loadingMusic->handle(), 0u);
    // After the fade-out, lighting and texturing are on and blending and the alpha test are off,
    // whatever the fade used.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// A scene loaded between the fades is drawn once, unseen, where the player asks for it, and the
// fade-out presents the same frames either way.
TEST_F(LoadingScreenTest, FadeOutDrawsTheLoadedScenesUnseenWhereTheHostAsks) {
    LwsWriter text;
    // One plate object and a camera 5 units back on z, enough for the scene to draw something.
    text.objectLayer(1, "Objects/plate.lwo").shadowOptions(4);
    text.camera("Camera")
        .motionHeader("CameraMotion", 6)
        .channel(0, {lws::Key{0.0f}})
        .channel(2, {lws::Key{-5.0f}});
    mount({{"mus_ostrelload.it", bytesOf("tune bytes")},
           {"tex_loading.jpg", loadingPictureJpeg()},
           {"plate.lwo", test::plateObject({1.0f, 0.0f, 0.0f})},
           {"scene.lws", text.bytes()}});
    RandomSequence random;
    // The canvas matches the host's letterboxed 640 x 480 frame with a 360-pixel band.
    context.sceneServices = {.textureCache = &host.cache,
                             .sound = &host.soundSystem,
                             .random = &random,
                             .canvas = {kWidth, kHeight, true, 360}};
    std::vector<RecordingHost::Frame> fades[2];
    for (const bool warmsUp : {false, true}) {
        SCOPED_TRACE(warmsUp ? "warmed up" : "not warmed up");
        // The scene is loaded into slot 3 of the context, the place where `loadingEnd` finds it.
        auto& slot = context.sceneSlots[3];
        slot = std::make_unique<Scene>();
        slot->attach(context.sceneServices);
        ASSERT_TRUE(LwsReader::Load(vfs, "scene.lws", *slot, CreateActor));
        slot->Precalc(vfs);
        const Object& plate = *slot->objects.front();
        host.warmsUp = warmsUp;
        host.steps = {149};
        ASSERT_TRUE(loadingStart(context, host));
        host.frames.clear();
        host.steps = {75, 74};
        ASSERT_TRUE(loadingEnd(context, host));
        // A drawing compiles the plate's display list, so a list left to compile was never drawn.
        EXPECT_EQ((plate.flags & Object::kCompileOpaque) == 0, warmsUp);
        fades[warmsUp ? 1 : 0] = host.frames;
        // Frees the slots so the second pass loads and compiles the scene anew.
        context.freeSceneSlots();
        context.loadingMusic.reset();
    }
    ASSERT_EQ(fades[0].size(), 3u);
    ASSERT_EQ(fades[1].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Equal frames show that the unseen drawing leaves no trace in any presented frame.
        const auto& [plain, warmed] = std::pair{fades[0][i], fades[1][i]};
        EXPECT_EQ(warmed.viewport, plain.viewport) << "frame " << i;
        EXPECT_EQ(warmed.top, plain.top) << "frame " << i;
        EXPECT_EQ(warmed.bottom, plain.bottom) << "frame " << i;
        EXPECT_EQ(warmed.barBelow, plain.barBelow) << "frame " << i;
        EXPECT_EQ(warmed.barAbove, plain.barAbove) << "frame " << i;
        EXPECT_EQ(warmed.depth, plain.depth) << "frame " << i;
    }
    expectNear(fades[1][0].top, kTop, 14, "the fade starts from the whole picture");
}

TEST_F(LoadingScreenTest, MissingOrUndecodablePictureGivesBlackFramesWhileTheTunePlays) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "undecodable picture" : "missing picture");
        host.frames.clear();
        host.volumes.clear();
        // Each pass mounts again: with the undecodable picture, or with the tune alone.
        if (present)
            mountShow(bytesOf("not a picture at all"));
        else
            mount({{"mus_ostrelload.it", bytesOf("tune bytes")}});
        host.steps = {75, 74};
        ASSERT_TRUE(loadingStart(context, host));
        EXPECT_FALSE(context.loadingPicture);
        EXPECT_FALSE(host.soundSystem.mixer().halted());
        host.steps = {75, 74};
        ASSERT_TRUE(loadingEnd(context, host));
        // Three frames for each fade.
        ASSERT_EQ(host.frames.size(), 6u);
        for (const auto& frame : host.frames)
            for (const Rgba& p : {frame.top, frame.bottom})
                expectNear(p, kBlack, 0, "no picture, no quad");
        // One volume from the start (40) and three from the end (40, 20, 0), so indices 1 and 2
        // are 40 and 20.
        ASSERT_EQ(host.volumes.size(), 4u);
        EXPECT_EQ(host.volumes[1].volume, 40);
        EXPECT_EQ(host.volumes[2].volume, 20);
    }
}

TEST_F(LoadingScreenTest, PictureOfAnEarlierLoadingScreenIsNotShownAgainWhenTheNewOneIsMissing) {
    mountShow(loadingPictureJpeg());
    host.steps = {149};
    ASSERT_TRUE(loadingStart(context, host));
    // With the step queue empty, each flip of this fade-out advances by the default 150.
    ASSERT_TRUE(loadingEnd(context, host));
    // The second image carries the tune but no picture.
    mount({{"mus_ostrelload.it", bytesOf("tune bytes")}});
    host.frames.clear();
    host.steps = {149};
    ASSERT_TRUE(loadingStart(context, host));
    ASSERT_EQ(host.frames.size(), 2u);
    expectNear(host.frames[1].top, kBlack, 0, "texture 255 still holds the old picture");
}

TEST_F(LoadingScreenTest, MissingTuneFailsBeforeAnyFrame) {
    mount({{"tex_loading.jpg", loadingPictureJpeg()}});
    // Fails before any frame is presented or any volume is set.
    EXPECT_FALSE(loadingStart(context, host));
    EXPECT_TRUE(host.frames.empty());
    EXPECT_TRUE(host.volumes.empty());
}

TEST_F(LoadingScreenTest, EndWithoutStartStillFadesAndStops) {
    mountShow(loadingPictureJpeg());
    host.steps = {75, 74};
    ASSERT_TRUE(loadingEnd(context, host));
    EXPECT_EQ(host.frames.size(), 3u);
    ASSERT_EQ(host.volumes.size(), 3u);
    // With no `loadingStart` there is no tune, so every volume goes to handle 0 while the fade
    // still runs its three frames.
    EXPECT_EQ(host.volumes[0].channel, 0u) << "volumes go to the empty handle";
    EXPECT_TRUE(host.soundSystem.mixer().halted());
}

} // namespace
} // namespace ostrel
