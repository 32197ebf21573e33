// LOAD, KILL and PLAY on real scenes in an offscreen context, with a demo clock that moves exactly
// one unit per presented frame. A recording actor on a null of the played scene sees every frame
// the scene draws: the clock, the scene time, the camera and the lighting state.
#include "datafile/vfs.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "platform/offscreen_context.h"
#include "runtime/frame_target.h"
#include "runtime/system.h"
#include "runtime/system_script_host.h"
#include "script/line_scanner.h"
#include "script/script_runner.h"

#include "tests/unit/temp_dir.h"
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ostrel {
namespace {

// Every reading is 33 ms after the previous one. A Tick reads twice and measures from its own
// second reading, so each presented frame advances the clock by exactly one unit at 30 frames a
// second. Armed with a count of readings, the source raises Escape on the last of them: that is a
// key pressed while a frame is being presented.
std::uint32_t fakeMs = 0;
int readingsUntilEscape = 0;
ControlFlags* escapeTarget = nullptr;

std::uint32_t fakeMilliseconds() {
    fakeMs += 33;
    if (readingsUntilEscape > 0 && --readingsUntilEscape == 0 && escapeTarget != nullptr)
        escapeTarget->fetch_or(kEscapePressed);
    return fakeMs;
}

struct Frame {
    float clock;
    float sceneTime;
    const Camera* camera;
    bool lighting;
    bool anyLightOn;
};

// Writes down each frame it acts in; raises Escape after the chosen number of frames.
class RecordingActor : public Actor {
  public:
    RecordingActor(const System& system, std::vector<Frame>& frames, ControlFlags& flags)
        : system_(system), frames_(frames), flags_(flags) {}

    std::size_t stopAfterFrames = 0;

    void Render(Object& item, float time) override {
        bool anyLightOn = false;
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
            anyLightOn = anyLightOn || glIsEnabled(light);
        frames_.push_back({system_.GetTime(), time, item.scene->currentCamera,
                           glIsEnabled(GL_LIGHTING) == GL_TRUE, anyLightOn});
        if (frames_.size() == stopAfterFrames)
            flags_.fetch_or(kEscapePressed);
        // A PLAY that never stops fails the test instead of hanging it.
        if (frames_.size() > 10000)
            throw std::runtime_error("PLAY went on past 10000 frames");
    }

  private:
    const System& system_;
    std::vector<Frame>& frames_;
    ControlFlags& flags_;
};

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A unit quad facing the cameras, one surface.
std::vector<std::uint8_t> quadObject() {
    lwo::SurfaceDesc skin;
    skin.name = "Skin";
    skin.color = Vector3{1.0f, 1.0f, 1.0f};
    skin.values = {{"DIFF", 1.0f, 0}};
    LwoWriter writer;
    writer.tags({"Skin"})
        .layer(0, "quad")
        .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        .triangles({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, 0}, {1, 0}})
        .surface(skin);
    return writer.finish();
}

// A scene of the quad seen by cameras standing back along z by these distances.
std::vector<std::uint8_t> sceneWithCameras(const std::vector<float>& distances) {
    LwsWriter scene;
    scene.objectLayer(1, "Objects/quad.lwo");
    for (std::size_t i = 0; i < distances.size(); ++i)
        scene.camera("Cam" + std::to_string(i))
            .motionHeader("CameraMotion", 6)
            .channel(0, {lws::Key{}})
            .channel(2, {lws::Key{-distances[i]}});
    return scene.bytes();
}

class SceneCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gl.create(64, 48));
        EngineConfig config;
        config.width = 64;
        config.height = 48;
        system.setConfig(config);
        fakeMs = 0;
        readingsUntilEscape = 0;
        escapeTarget = &flags;
        system.clock() = DemoClock(fakeMilliseconds);
        system.SetFrameRate(30);
        system.SetTime(0.0f);

        files.write("quad.lwo", quadObject());
        files.write("a.lws", sceneWithCameras({5.0f, 10.0f}));
        files.write("b.lws", sceneWithCameras({7.0f}));
        files.write("nocam.lws", sceneWithCameras({}));
        files.write("notlws.lws", bytesOf("not a scene\r\n"));
        // Gets as far as a camera before the object it names is missing.
        LwsWriter halfway;
        halfway.camera("Cam").objectLayer(1, "absent.lwo");
        files.write("halfway.lws", halfway.bytes());
        files.write("volume.lws", LwsWriter().nullObject("ACTMVOL 7").bytes());
        ASSERT_TRUE(vfs.Mount(SourceKind::Directory, files.path().string()));
    }
    void TearDown() override {
        script.freeSceneSlots();
        escapeTarget = nullptr;
    }

    bool run(std::string_view line) { return runScriptLine(script, line, scriptCommands()); }

    // A pre-draw null carrying a recording actor, added to the scene in the slot after it was loaded.
    RecordingActor& attachRecorder(std::size_t slot, std::vector<Frame>& into) {
        Scene& scene = *script.sceneSlots[slot];
        Object* item = scene.newObject();
        item->flags |= Object::kNullItem;
        item->actorPhase = ActorPhase::PreDraw;
        auto actor = std::make_unique<RecordingActor>(system, into, flags);
        RecordingActor& recorder = *actor;
        item->actor = std::move(actor);
        scene.preActorItems.push_back(item);
        return recorder;
    }

    // Declared before the slots: the context and the System outlive every scene in them.
    OffscreenContext gl;
    System system;
    SystemScriptHost host{system};
    test::TempDir files;
    VFS vfs;
    ControlFlags flags{0};
    ScriptContext script{&host, &vfs, &flags};
};

TEST_F(SceneCommandsTest, LoadAndKillFillAndEmptySlots) {
    struct Case {
        std::vector<const char*> lines;
        std::vector<bool> results;
        // Occupied slots and the camera count of the scene each holds, which tells the scenes apart.
        std::map<std::size_t, std::size_t> occupied;
    };
    const Case cases[] = {
        {{"LOAD a.lws 0"}, {true}, {{0, 2}}},
        {{"LOAD a.lws 63", "LOAD nocam.lws 1"}, {true, true}, {{63, 2}, {1, 0}}},
        {{"LOAD a.lws 0", "LOAD b.lws 0"}, {true, false}, {{0, 2}}},
        {{"LOAD missing.lws 3"}, {false}, {}},
        {{"LOAD notlws.lws 3"}, {false}, {}},
        {{"LOAD halfway.lws 3"}, {false}, {}},
        {{"LOAD a.lws 64", "LOAD a.lws -1", "LOAD a.lws", "LOAD"}, {true, true, true, true}, {}},
        {{"KILL 2", "KILL 64", "KILL"}, {true, true, true}, {}},
        {{"LOAD a.lws 0", "KILL 0", "KILL 0", "LOAD b.lws 0"}, {true, true, true, true}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        ScriptContext context{&host, &vfs, &flags};
        std::vector<bool> results;
        for (const char* line : c.lines)
            results.push_back(runScriptLine(context, line, scriptCommands()));
        EXPECT_EQ(results, c.results);
        std::map<std::size_t, std::size_t> occupied;
        for (std::size_t slot = 0; slot < context.sceneSlots.size(); ++slot) {
            const Scene* scene = context.sceneSlots[slot].get();
            if (scene == nullptr)
                continue;
            occupied[slot] = scene->cameraCount();
            // Prepared on LOAD: the quad is on the draw list and the first camera is current.
            EXPECT_EQ(scene->drawList.size(), 1u);
            EXPECT_EQ(scene->currentCamera, scene->cameras.empty() ? nullptr : scene->cameras.front().get());
        }
        EXPECT_EQ(occupied, c.occupied);
        context.freeSceneSlots();
    }
}

// What a loaded scene reaches of the engine is what LOAD hands it: the System's parts as they are at
// the LOAD (the 64 x 48 canvas was set after the context was made) and the script's own music slots
// and random sequence.
TEST_F(SceneCommandsTest, LoadHandsTheSceneTheEnginesPartsAndTheScriptsMusicSlots) {
    ASSERT_TRUE(run("LOAD a.lws 0"));
    ASSERT_TRUE(run("LOAD b.lws 1"));
    for (std::size_t slot : {0u, 1u}) {
        const SceneServices* services = script.sceneSlots[slot]->services;
        ASSERT_NE(services, nullptr);
        EXPECT_EQ(services->musicSlots, &script.musicSlots);
        EXPECT_EQ(services->textureCache, &system.textureCache());
        EXPECT_EQ(services->sound, &system.sound());
        EXPECT_EQ(services->random, &script.random);
        EXPECT_EQ(services->canvas.width, 64);
        EXPECT_EQ(services->canvas.height, 48);
        EXPECT_EQ(services->canvas.letterboxHeight, 36);
        EXPECT_EQ(script.sceneSlots[slot]->cameras.front()->viewportWidth, 64u);
    }
    EXPECT_EQ(system.textureCache().users().size(), 2u);
    // A music-volume actor of a loaded scene sets the slot of the script's own table.
    ASSERT_TRUE(run("LOAD volume.lws 2"));
    EXPECT_EQ(script.musicSlots.volumeSlot, 7);
}

// Slot 0 holds a.lws (two cameras) with a recorder, slot 1 nocam.lws, slot 7 nothing.
TEST_F(SceneCommandsTest, PlayDrawsTheWindowOnTheDemoClock) {
    struct Case {
        const char* line;
        float clockBefore = 0.0f;
        bool result = true;
        std::vector<float> sceneTimes = {};
        float firstClock = 0.0f; // of the first drawn frame; each next one is one unit later
        std::size_t camera = 0;  // index into a.lws's cameras of every drawn frame
        float clockAfter = 0.0f;
        std::uint32_t flagsBefore = 0;
        int escapeAfterFlips = 0;
        std::size_t stopAfterFrames = 0;
    };
    const Case cases[] = {
        // No slot named: nothing happens.
        {.line = "PLAY", .clockBefore = 3, .clockAfter = 3},
        {.line = "PLAY 64 0 0 10 1"},
        {.line = "PLAY -1 0 0 10 1"},
        {.line = "PLAY 7 0 0 10 1", .result = false},
        {.line = "PLAY 7 0 0 10 1", .result = false, .flagsBefore = kEscapePressed},
        // The whole window, start to end inclusive.
        {.line = "PLAY 0 0 0 3 1", .sceneTimes = {0, 1, 2, 3}, .clockAfter = 4},
        // A later start is waited for with presented, undrawn frames; the last camera is usable.
        {.line = "PLAY 0 2 10 13 2",
         .sceneTimes = {10, 11, 12, 13},
         .firstClock = 2,
         .camera = 1,
         .clockAfter = 6},
        // A clock between units keeps its fraction in the scene time.
        {.line = "PLAY 0 0 100 102 1",
         .clockBefore = 0.5f,
         .sceneTimes = {100.5f, 101.5f},
         .firstClock = 0.5f,
         .clockAfter = 2.5f},
        // from = to is a window of one instant: drawn only when the clock lands on it.
        {.line = "PLAY 0 5 7 7 1", .sceneTimes = {7}, .firstClock = 5, .clockAfter = 6},
        {.line = "PLAY 0 5 7 7 1", .clockBefore = 0.5f, .clockAfter = 5.5f},
        // A window already over succeeds at once, whatever camera it names.
        {.line = "PLAY 0 0 0 10 1", .clockBefore = 11, .clockAfter = 11},
        {.line = "PLAY 0 0 0 10 0", .clockBefore = 11, .clockAfter = 11},
        {.line = "PLAY 0 0 0 10 3", .clockBefore = 11, .clockAfter = 11},
        {.line = "PLAY 1 0 0 10 1", .clockBefore = 20, .clockAfter = 20},
        // A camera the scene lacks fails only once the window is reached.
        {.line = "PLAY 0 0 0 10 0", .result = false},
        {.line = "PLAY 0 4 0 10 3", .result = false, .clockAfter = 4},
        {.line = "PLAY 0 0 0 10 -1", .clockBefore = 5, .result = false, .clockAfter = 5},
        {.line = "PLAY 1 2 0 10 1", .result = false, .clockAfter = 2},
        // Escape: already pressed, pressed while waiting, pressed during the third frame.
        {.line = "PLAY 0 0 0 10 1", .flagsBefore = kEscapePressed},
        {.line = "PLAY 0 5 0 10 0", .flagsBefore = kEscapePressed},
        {.line = "PLAY 0 10 0 5 1", .clockAfter = 3, .escapeAfterFlips = 3},
        {.line = "PLAY 0 0 0 100 1", .sceneTimes = {0, 1, 2}, .clockAfter = 3, .stopAfterFrames = 3},
        // to < from wraps the end far into the future: the scene plays on until stopped.
        {.line = "PLAY 0 0 5 3 1", .sceneTimes = {5, 6}, .clockAfter = 2, .stopAfterFrames = 2},
    };

    ASSERT_TRUE(run("LOAD a.lws 0"));
    ASSERT_TRUE(run("LOAD nocam.lws 1"));
    std::vector<Frame> frames;
    RecordingActor& recorder = attachRecorder(0, frames);
    const Scene& scene = *script.sceneSlots[0];

    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.line << " at clock " << c.clockBefore);
        frames.clear();
        flags.store(c.flagsBefore);
        recorder.stopAfterFrames = c.stopAfterFrames;
        system.SetTime(c.clockBefore);
        readingsUntilEscape = 2 * c.escapeAfterFlips;
        // A previous scene or the loading screen may have left these the other way round.
        glDisable(GL_LIGHTING);
        for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light)
            glEnable(light);

        EXPECT_EQ(run(c.line), c.result);
        EXPECT_EQ(system.GetTime(), c.clockAfter);
        std::vector<float> sceneTimes;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            sceneTimes.push_back(frames[i].sceneTime);
            EXPECT_EQ(frames[i].clock, c.firstClock + static_cast<float>(i)) << "frame " << i;
            EXPECT_EQ(frames[i].camera, scene.cameras[c.camera].get()) << "frame " << i;
        }
        EXPECT_EQ(sceneTimes, c.sceneTimes);
        if (!frames.empty()) {
            EXPECT_TRUE(frames[0].lighting);
            EXPECT_FALSE(frames[0].anyLightOn);
        }
        // Once Escape is down every later PLAY returns at once, drawing and presenting nothing.
        if (flags.load() != 0) {
            frames.clear();
            const float clock = system.GetTime();
            EXPECT_TRUE(run("PLAY 0 0 0 100000 1"));
            EXPECT_TRUE(frames.empty());
            EXPECT_EQ(system.GetTime(), clock);
        }
        readingsUntilEscape = 0;
    }
}

// Two PLAY lines of one script share the clock: the second window starts where the first ended. At
// the end every slot is emptied.
TEST_F(SceneCommandsTest, ScriptChainsWindowsAndFreesEverySlot) {
    static std::vector<Frame>* framesOfSlot[2];
    static std::remove_pointer_t<decltype(this)>* self;
    std::vector<Frame> framesA, framesB;
    framesOfSlot[0] = &framesA;
    framesOfSlot[1] = &framesB;
    self = this;
    // The real commands plus one that puts a recorder into a slot, so the script itself says when.
    const auto record = [](ScriptContext&, std::string_view line) {
        LineScanner scanner(line);
        scanner.word();
        const auto slot = static_cast<std::size_t>(scanner.number().value_or(0));
        self->attachRecorder(slot, *framesOfSlot[slot]);
        return true;
    };
    std::vector<ScriptCommand> commands(scriptCommands().begin(), scriptCommands().end());
    commands.push_back({"RECORD", record});
    files.write("SCRIPT.TSS", bytesOf("LOAD a.lws 0\r\nLOAD b.lws 1\r\nLOAD nocam.lws 63\r\nRECORD 0\r\n"
                                      "RECORD 1\r\nPLAY 0 0 0 10 1\r\nPLAY 1 10 0 10 1\r\n"));
    vfs.Close();
    ASSERT_TRUE(vfs.Mount(SourceKind::Directory, files.path().string()));

    ASSERT_TRUE(RunScript(script, "SCRIPT.TSS", commands));
    std::vector<float> clocksA, clocksB;
    for (const Frame& frame : framesA) {
        clocksA.push_back(frame.clock);
        EXPECT_EQ(frame.sceneTime, frame.clock);
    }
    for (const Frame& frame : framesB) {
        clocksB.push_back(frame.clock);
        EXPECT_EQ(frame.sceneTime, frame.clock - 10.0f);
    }
    EXPECT_EQ(clocksA, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(clocksB, (std::vector<float>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(system.GetTime(), 21.0f);

    script.freeSceneSlots();
    for (const auto& slot : script.sceneSlots)
        EXPECT_FALSE(slot);
}

// Frames presented to nothing, each one step of 1/30 s, as a capture or the player's seek makes them.
class StepTarget : public FrameTarget {
  public:
    void present() override { ++presented; }
    int presented = 0;
};

// In a capture, as in the show played in real time, a WAIT leaves the clock alone: the PLAY after it
// draws its first frame at the clock from before the WAIT, and that frame's flip adds the wait.
TEST_F(SceneCommandsTest, ThePlayAfterAWaitStartsAtTheClockFromBeforeIt) {
    StepTarget target;
    system.presentTo(target, 30);
    const float step = 1000.0f / 30.0f / 33.0f;
    ASSERT_TRUE(run("LOAD a.lws 0"));
    std::vector<Frame> frames;
    RecordingActor& recorder = attachRecorder(0, frames);

    ASSERT_TRUE(run("PLAY 0 0 0 3 1"));
    ASSERT_EQ(frames.size(), 3u) << "frames at 0, 1.01 and 2.02";
    const float beforeWait = system.GetTime();
    frames.clear();
    target.presented = 0;
    ASSERT_TRUE(run("WAIT 1000"));
    EXPECT_EQ(target.presented, 30) << "the wait is shown as frames";
    EXPECT_EQ(system.GetTime(), beforeWait);

    recorder.stopAfterFrames = 2;
    ASSERT_TRUE(run("PLAY 0 0 0 100 1"));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].clock, beforeWait);
    EXPECT_FLOAT_EQ(frames[1].clock, beforeWait + 31 * step);
}

} // namespace
} // namespace ostrel
