// A frame after a seek is the frame the unbroken show draws there. Small shows, each with one thing
// that keeps state from frame to frame, run the capture's way (the real script, System and RunShow
// on a virtual clock, in this process): once from the start, and once from each of several first
// frames that land in every phase of their script (a fade of the loading screen, inside a window,
// the first frame after a window, inside a WAIT, in a PLAY's wait for its window, on a scene cut, in
// a later window of the same slot). Every frame written from there on must be the start's frame of
// the same number, byte for byte. A second run of the script in one RunShow (what a loop's pass, a
// jump and a reload run) must draw what the first drew.
#include "datafile/tpf_writer.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "platform/message_box.h"
#include "runtime/frame_target.h"
#include "runtime/run_show.h"
#include "runtime/system.h"
#include "scene/mdd_writer.h"
#include "tests/gl/screen_object.h"
#include "tests/gl/texture_test_support.h"
#include "tests/unit/plate_object.h"
#include "tests/unit/sound_fixtures.h"
#include "tools/toolkit/pixel_readback.h"
#include "tools/toolkit/tool_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The script every show runs. Clock units are 33 ms and a capture's frame is 1/30 s, 1.0101 units,
// so show frame k (counted from RESETTIMER) is made at clock k * 1.0101: the first window holds
// frames 0 to 29, the WAIT presents 30 to 59, the second PLAY waits from 60 to 103 and draws 104 to
// 133, slot 1 follows at once from 134 to 148 (a cut) and slot 0 again from 149 to 178. The window
// edges lie well between two frames' clock times. Each loading-screen fade presents 149 frames.
constexpr const char* kScript = "LOADINGSTART\r\n"
                                "LOAD A.LWS 0\r\n"
                                "LOAD B.LWS 1\r\n"
                                "LOADINGEND\r\n"
                                "RESETTIMER\r\n"
                                "PLAY 0 0 0 30 1\r\n"
                                "WAIT 1000\r\n"
                                "PLAY 0 105 40 70 1\r\n"
                                "PLAY 1 135 0 15 1\r\n"
                                "PLAY 0 150 70 100 1\r\n";
constexpr std::uint64_t kLoadingFrames = 2 * 149;
constexpr std::uint64_t kFrames = kLoadingFrames + 179;

constexpr std::uint64_t showFrame(std::uint64_t k) {
    return kLoadingFrames + k;
}

struct Landing {
    const char* phase;
    std::uint64_t frame;
};

const Landing kLandings[] = {
    {"in the loading screen's fade-out", 200},
    {"inside a window", showFrame(15)},
    {"on the first frame after a window", showFrame(30)},
    {"inside a WAIT", showFrame(45)},
    {"in a PLAY's wait for its window", showFrame(80)},
    {"on a scene cut", showFrame(134)},
    {"in a later window of the same slot", showFrame(160)},
};

lws::Key linear(float value, float seconds) {
    return {value, seconds, static_cast<std::int32_t>(lws::SpanType::Linear)};
}

lws::Key stepped(float value, float seconds) {
    return {value, seconds, static_cast<std::int32_t>(lws::SpanType::Stepped)};
}

// A null with its nine channels held at position and scale, channel changed by keys when given.
void addNull(LwsWriter& scene, const std::string& line, const Vector3& position, const Vector3& scale,
             int channel = -1, const std::vector<lws::Key>& keys = {}) {
    const float held[9] = {position.x, position.y, position.z, 0, 0, 0, scale.x, scale.y, scale.z};
    scene.line("AddNullObject " + line).motionHeader("ObjectMotion", 9);
    for (int c = 0; c < 9; ++c)
        scene.channel(c, c == channel ? keys : std::vector<lws::Key>{lws::Key{held[c]}});
}

void addCamera(LwsWriter& scene, const std::string& name, const Vector3& at) {
    scene.camera(name)
        .motionHeader("CameraMotion", 6)
        .channel(0, {lws::Key{at.x}})
        .channel(1, {lws::Key{at.y}})
        .channel(2, {lws::Key{at.z}});
}

// Six poses of a square of four points, each larger and higher than the one before.
std::vector<std::uint8_t> growingSquareCache() {
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 6; ++f) {
        const float h = 0.2f + 0.15f * static_cast<float>(f);
        const float y = 0.1f * static_cast<float>(f);
        frames.push_back({-h, y - h, 0, h, y - h, 0, h, y + h, 0, -h, y + h, 0});
    }
    return writeMdd(frames, 1.0f / 30.0f);
}

// One show: the script above over A.LWS (the scene under test: a lit red plate sliding across the
// first camera's view, and whatever the row adds) and B.LWS (a green plate rising).
class FixtureShow {
  public:
    explicit FixtureShow(const std::function<void(FixtureShow&, LwsWriter&)>& addToA) {
        add("SCRIPT.TSS", test::bytesOfText(kScript));
        add("mus_ostrelload.it", test::writeMod(test::testSong()));
        add("tex_loading.jpg",
            test::encode(test::makePicture(32, 32,
                                           [](std::uint32_t x, std::uint32_t y) {
                                               return test::Rgba{static_cast<std::uint8_t>(x * 8),
                                                                 static_cast<std::uint8_t>(y * 8), 128, 255};
                                           }),
                         ImageFileType::Png));
        add("plate.lwo",
            test::plateObject({1, 0, 0}, {.left = -0.4f, .right = 0.4f, .bottom = -0.4f, .top = 0.4f}));
        add("green.lwo",
            test::plateObject({0, 1, 0}, {.left = -0.6f, .right = 0.6f, .bottom = -0.3f, .top = 0.3f}));

        LwsWriter a;
        a.ambient({1, 1, 1}, 0.6f);
        a.light("Sun", 1, {1, 1, 1}, 1.0f).motionHeader("LightMotion", 9).channel(0, {lws::Key{}});
        // From side to side once a second, a few pixels a frame.
        std::vector<lws::Key> sliding;
        for (int second = 0; second <= 6; ++second)
            sliding.push_back(linear(second % 2 == 0 ? -1.5f : 1.5f, static_cast<float>(second)));
        a.objectLayer(1, "plate.lwo").motionHeader("ObjectMotion", 9).channel(0, sliding);
        addToA(*this, a);
        add("A.LWS", a.bytes());

        LwsWriter b;
        b.objectLayer(1, "green.lwo")
            .motionHeader("ObjectMotion", 9)
            .channel(0, {lws::Key{}})
            .channel(1, {linear(-1.0f, 0.0f), linear(1.0f, 1.0f)});
        addCamera(b, "Camera", {0, 0, -5});
        add("B.LWS", b.bytes());
    }

    void add(const std::string& name, std::vector<std::uint8_t> bytes) {
        members_.push_back({name, std::move(bytes), tpf::Compression::Never});
    }

    std::vector<std::uint8_t> datafile() const {
        std::vector<std::uint8_t> image;
        EXPECT_TRUE(tpf::writeImage(members_, image));
        return image;
    }

  private:
    std::vector<tpf::MemberSource> members_;
};

// The capture's target in memory: frames [first, end) read back, then the show asked to stop the way
// Escape stops it, as a capture that has written its span does.
class FrameRecorder : public FrameTarget {
  public:
    FrameRecorder(const System& system, ControlFlags& flags, std::uint64_t first, std::uint64_t end)
        : system_(system), flags_(flags), first_(first), end_(end) {}

    void present() override {
        clocks.push_back(system_.GetTime());
        if (wantsPicture()) {
            frames.emplace_back();
            tool::readPixelsBottomUp(0, 0, kWidth, kHeight, 3, frames.back());
        }
        if (++presented_ == end_)
            flags_.fetch_or(kEscapePressed);
    }
    bool wantsPicture() const override { return presented_ >= first_ && presented_ < end_; }

    std::vector<std::vector<std::uint8_t>> frames; // frame first + i at i
    std::vector<float> clocks;                     // the clock after each presented frame

  private:
    const System& system_;
    ControlFlags& flags_;
    std::uint64_t first_;
    std::uint64_t end_;
    std::uint64_t presented_ = 0;
};

struct Capture {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<float> clocks;
};

// Frames [first, end) of the show, drawn only from first on; loop as --loop would set it.
Capture capture(const std::vector<std::uint8_t>& datafile, std::uint64_t first, std::uint64_t end,
                LoopSpan loop = {}) {
    setMessageBoxHook([](std::string_view, std::string_view, MessageIcon) {});
    tool::ShowSession session;
    EXPECT_TRUE(session.vfs.MountImage(datafile));
    EXPECT_TRUE(session.start(kWidth, kHeight));
    // The System's own flags, as the player hands them to the show: the loop's jumps set them too.
    ControlFlags& flags = session.system.controlFlags();
    FrameRecorder recorder(session.system, flags, first, end);
    session.system.presentTo(recorder, 30);
    session.system.setLoop(loop);
    RunShow(session.system, session.vfs, flags);
    session.stop();
    return {std::move(recorder.frames), std::move(recorder.clocks)};
}

std::size_t differingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// Every frame of `later`, which starts at frame first, against the reference's frame of the same
// number (the reference holds every frame from 0).
void expectSameFrames(const Capture& reference, const Capture& later, std::uint64_t first, const char* what) {
    ASSERT_EQ(later.frames.size(), reference.frames.size() - first) << what;
    std::size_t differing = 0;
    std::uint64_t firstDiffering = 0;
    std::size_t bytesThere = 0;
    for (std::size_t i = 0; i < later.frames.size(); ++i) {
        const std::size_t bytes = differingBytes(later.frames[i], reference.frames[first + i]);
        if (bytes != 0 && differing++ == 0) {
            firstDiffering = first + i;
            bytesThere = bytes;
        }
    }
    EXPECT_EQ(differing, 0u) << what << ": " << differing << " of " << later.frames.size()
                             << " frames differ, the first of them frame " << firstDiffering
                             << " (show frame " << static_cast<std::int64_t>(firstDiffering - kLoadingFrames)
                             << ") in " << bytesThere << " bytes";
}

struct Row {
    const char* name;
    // Adds files to the show and items to A.LWS, before its cameras.
    std::function<void(FixtureShow&, LwsWriter&)> addToA;
    // A.LWS's camera 2 (camera 1 looks at the plate from 5 units in front): closer, a little aside,
    // and when panning, turned away from everything for a few frames once a second.
    enum class Second { None, Still, Panning } secondCamera = Second::None;
};

const Row kRows[] = {
    {"a plate alone (the gaps)", [](FixtureShow&, LwsWriter&) {}},
    {"a camera that sees its own picture-in-picture",
     [](FixtureShow& show, LwsWriter& a) {
         show.add("screen.lwo", test::screenObject());
         show.add("screen.png",
                  test::encode(test::flatPicture(64, 64, {0, 0, 255, 255}), ImageFileType::Png));
         // Behind the plate. (An item without a channel 0 is not animated at all.)
         a.objectLayer(1, "screen.lwo")
             .motionHeader("ObjectMotion", 9)
             .channel(0, {lws::Key{}})
             .channel(2, {lws::Key{0.5f}});
         // Camera 2 sees the screen, which shows camera 2's picture of the frame before, but for
         // a few frames each second, when it sees nothing of it.
         addNull(a, "ACTPIP Screen 64", {}, {2, 1, 1});
     },
     Row::Second::Panning},
    {"a point cache shorter than its window",
     [](FixtureShow& show, LwsWriter& a) {
         show.add("cloth.lwo",
                  test::plateObject({0, 0, 1}, {.left = -1, .right = 1, .bottom = -1, .top = 1}));
         show.add("cloth.mdd", growingSquareCache());
         // Cache frames 0 to 5 at scene frames 3 to 8: the first window passes through them all.
         a.objectLayer(1, "cloth.lwo").pointCache(3, "cloth.mdd");
     }},
    {"a sprite held on, one image a run",
     [](FixtureShow& show, LwsWriter& a) {
         show.add("spr001.png",
                  test::encode(test::flatPicture(8, 8, {255, 255, 0, 255}), ImageFileType::Png));
         show.add("mask001.png",
                  test::encode(test::flatPicture(8, 8, {255, 255, 255, 255}), ImageFileType::Png));
         // Runs of three frames (the image, two empty ones) from scene frame 0 on: the first
         // window's last frame, 29, ends a run, and the next frame starts one.
         addNull(a, "ACTBAMM spr###.png mask###.png 1 1.5", {0.8f, 0.5f, 0}, {1, 1, 0});
     }},
    {"a particle swarm",
     [](FixtureShow& show, LwsWriter& a) {
         show.add(
             "dot.lwo",
             test::plateObject({0, 1, 0}, {.left = -0.08f, .right = 0.08f, .bottom = -0.08f, .top = 0.08f}));
         LwsWriter dots;
         dots.previewRange(0, 45);
         dots.objectLayer(1, "dot.lwo")
             .motionHeader("ObjectMotion", 9)
             .channel(0, {lws::Key{}})
             .channel(1, {linear(0.0f, 0.0f), linear(0.3f, 1.5f)});
         show.add("dot.lws", dots.bytes());
         addNull(a, "ACTSPS dot.lws 24 0 700 2 2 2 0.8 0.6 0.7", {}, {1, 1, 1});
     }},
    {"a camera switch and a fade",
     [](FixtureShow&, LwsWriter& a) {
         addNull(a, "ACTCAM", {}, {1, 1, 1}, 6, {stepped(1.0f, 0.0f), stepped(2.0f, 20.0f / 30.0f)});
         addNull(a, "ACTFADE 0 0 0", {}, {1, 1, 1}, 0, {linear(0.0f, 0.0f), linear(0.8f, 6.0f)});
     },
     Row::Second::Still},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class SeekTest : public ::testing::TestWithParam<Row> {};

std::vector<std::uint8_t> datafileOf(const Row& row) {
    FixtureShow show([&row](FixtureShow& s, LwsWriter& a) {
        row.addToA(s, a);
        addCamera(a, "Front", {0, 0, -5});
        if (row.secondCamera == Row::Second::Still)
            addCamera(a, "Second", {0.3f, 0.2f, -3.0f});
        if (row.secondCamera == Row::Second::Panning) {
            // Turned round, away from everything, from frame 5 to frame 8 of every second.
            std::vector<lws::Key> heading;
            for (int second = 0; second < 6; ++second) {
                heading.push_back(stepped(0.0f, static_cast<float>(second)));
                heading.push_back(stepped(3.0f, static_cast<float>(second) + 5.0f / 30.0f));
                heading.push_back(stepped(0.0f, static_cast<float>(second) + 9.0f / 30.0f));
            }
            a.camera("Second")
                .motionHeader("CameraMotion", 6)
                .channel(0, {lws::Key{0.3f}})
                .channel(1, {lws::Key{0.2f}})
                .channel(2, {lws::Key{-3.0f}})
                .channel(3, heading);
        }
    });
    return show.datafile();
}

TEST_P(SeekTest, EveryFrameFromALaterStartIsTheFrameFromTheStart) {
    const std::vector<std::uint8_t> datafile = datafileOf(GetParam());
    const Capture reference = capture(datafile, 0, UINT64_MAX);
    // The script ran where the table's frames assume: the loading screen's two fades, then the show's
    // frames to the end of the last window.
    ASSERT_EQ(reference.frames.size(), kFrames);
    ASSERT_GT(reference.clocks[kLoadingFrames - 1], 150.0f);
    ASSERT_LT(reference.clocks[kLoadingFrames], 1.5f);
    // The gaps present the first window's last frame; the windows draw a frame each.
    const auto& frames = reference.frames;
    for (std::uint64_t k = 30; k < 104; ++k)
        ASSERT_EQ(frames[showFrame(k)], frames[showFrame(29)]) << "show frame " << k << " is a gap's";
    for (const std::uint64_t k : {29u, 104u, 134u, 149u})
        ASSERT_NE(frames[showFrame(k)], frames[showFrame(k - 1)]) << "show frame " << k << " draws";

    for (const Landing& landing : kLandings) {
        SCOPED_TRACE(landing.phase);
        const Capture later = capture(datafile, landing.frame, UINT64_MAX);
        expectSameFrames(reference, later, landing.frame, landing.phase);
    }
}

INSTANTIATE_TEST_SUITE_P(Shows, SeekTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

// The loop's start before the show's own makes every end of the script run it again from its first
// line, in the same RunShow, with what the System kept from the run before (its textures among
// them): every frame of the second pass must be the first pass's frame.
TEST(SeekRerunTest, ASecondRunOfTheScriptDrawsWhatTheFirstDrew) {
    for (const std::size_t row : {1u, 4u}) {
        SCOPED_TRACE(kRows[row].name);
        const Capture passes = capture(datafileOf(kRows[row]), 0, 2 * kFrames, {-1.0, 1.0e9});
        ASSERT_EQ(passes.frames.size(), 2 * kFrames);
        const Capture first{{passes.frames.begin(), passes.frames.begin() + kFrames}, {}};
        const Capture second{{passes.frames.begin() + kFrames, passes.frames.end()}, {}};
        expectSameFrames(first, second, 0, "the second pass");
    }
}

} // namespace
} // namespace ostrel
