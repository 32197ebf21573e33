// Actor nulls of scenes read from LWS text, drawn as PLAY draws a frame and judged by their pixels:
// which names make which actor, the fade over the letterboxed picture, two fades in object order,
// and a sprite animation's frames, gaps and restarts.
#include "actors/camera_switch_actor.h"
#include "actors/fade_actor.h"
#include "actors/module_music_actor.h"
#include "actors/music_volume_actor.h"
#include "actors/picture_in_picture_actor.h"
#include "actors/sound_effect_actor.h"
#include "actors/sprite_animation_actor.h"
#include "actors/sub_scene_particle_actor.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "lightwave/lwo_writer.h"
#include "lightwave/lws_writer.h"
#include "platform/offscreen_context.h"
#include "runtime/display.h"
#include "scene/scene.h"
#include "tests/gl/actor_test_support.h"
#include "tests/gl/draw_test_support.h"
#include "tests/gl/texture_test_support.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace ostrel {
namespace {

using test::ActorsTest;
using test::addCamera;
using test::addNull;
using test::Frame;
using test::kBlack;
using test::kBlue;
using test::kRed;
using test::kTolerance;
using test::Rgb;
using test::sceneWithPlate;

// Twelve nulls on a scene without a plate: the first eight carry known keywords, the next three
// are near misses (a longer word, lower case, a shorter word) that must stay plain nulls, and a
// bare ACTFADE still makes a fade. Each object is checked for actor type, phase and whether its
// parameters were accepted.
TEST_F(ActorsTest, OnlyExactKeywordsMakeActorsWithTheTablesPhases) {
    LwsWriter text = sceneWithPlate(false);
    // The order matters: expected[] is read in parallel by index, and the fade and sprite are
    // looked up below as objects 4 and 1.
    const char* names[] = {"ACTCAM 1",
                           "ACTBAMM a###.png b###.png 2 1.0",
                           "ACTMOD absent.it 0 0 0",
                           "ACTSFX absent.wav",
                           "ACTFADE 10 20 30",
                           "ACTPIP",
                           "ACTSPS",
                           "ACTMVOL 4",
                           "ACTFADEX 0 0 255",
                           "actfade 0 0 255",
                           "ACTFAD 0 0 255",
                           "ACTFADE"};
    // positionX 0 falls back to position.x, which defaults to 0, so every null sits at the origin;
    // only its name matters here.
    for (const char* name : names)
        addNull(text, name, 0.0f);
    addCamera(text);
    load(text);
    // With the plate left out, object i is the null made from names[i].
    ASSERT_EQ(scene->objectCount(), std::size(names));

    struct Expected {
        const std::type_info* type; // null: a plain null
        ActorPhase phase;
        // False where the actor refers to a file the image does not hold or names no surface or
        // sub-scene.
        bool parsed;
    };
    const Expected expected[] = {
        {&typeid(CameraSwitchActor), ActorPhase::PostDraw, true},
        {&typeid(SpriteAnimationActor), ActorPhase::PostDraw, true},
        {&typeid(ModuleMusicActor), ActorPhase::PreDraw, false}, // no such module
        {&typeid(SoundEffectActor), ActorPhase::PreDraw, false},
        {&typeid(FadeActor), ActorPhase::PostDraw, true},
        {&typeid(PictureInPictureActor), ActorPhase::PreDraw, false},  // no surface named
        {&typeid(SubSceneParticleActor), ActorPhase::PostDraw, false}, // no sub-scene named
        {&typeid(MusicVolumeActor), ActorPhase::PreDraw, true},
        {nullptr, ActorPhase::None, false},
        {nullptr, ActorPhase::None, false},
        {nullptr, ActorPhase::None, false},
        {&typeid(FadeActor), ActorPhase::PostDraw, true}, // no parameters: attached all the same
    };
    // Built in object order from the expected phases, so the comparisons below check both which
    // items the scene lists and their order; plain nulls join neither list.
    std::vector<Object*> pre, post;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const Object& object = *scene->objects[i];
        // Every null, actor or not, is hidden and marked as a null item, and its item number is
        // its index.
        EXPECT_EQ(object.flags & (Object::kHidden | Object::kNullItem), Object::kHidden | Object::kNullItem);
        EXPECT_EQ(object.itemNumber, static_cast<std::int32_t>(i));
        EXPECT_EQ(object.actorPhase, expected[i].phase) << names[i];
        if (expected[i].type == nullptr) {
            EXPECT_EQ(object.actor, nullptr) << names[i];
            continue;
        }
        // ASSERT stops this test here, so the dereference below never sees a null actor.
        ASSERT_NE(object.actor, nullptr) << names[i];
        const Actor& actor = *object.actor;
        // Actor is polymorphic (the dynamic_casts below need it), so typeid gives the dynamic type
        // of the attached actor.
        EXPECT_EQ(typeid(actor), *expected[i].type) << names[i];
        EXPECT_EQ(actor.parsed, expected[i].parsed) << names[i];
        (expected[i].phase == ActorPhase::PreDraw ? pre : post).push_back(scene->objects[i].get());
    }
    EXPECT_EQ(scene->preActorItems, pre);
    EXPECT_EQ(scene->postActorItems, post);

    // The parameters begin right after the name.
    const auto& fade = dynamic_cast<const FadeActor&>(*scene->objects[4]->actor);
    // "ACTFADE 10 20 30" yielding exactly 10, 20, 30 shows that no character of the keyword was
    // read as a parameter.
    EXPECT_EQ(fade.red, 10u);
    EXPECT_EQ(fade.green, 20u);
    EXPECT_EQ(fade.blue, 30u);
    const auto& sprite = dynamic_cast<const SpriteAnimationActor&>(*scene->objects[1]->actor);
    // From "a###.png b###.png 2 1.0": the count 2 and the size 1.0 follow the two name patterns.
    EXPECT_EQ(sprite.frameCount(), 2u);
    EXPECT_EQ(sprite.size(), 1.0f);
}

// The null's position X is the fade's opacity. Inside the picture blue is mixed over the red plate
// by that amount, while the letterbox bands stay black at every opacity.
TEST_F(ActorsTest, FadeBlendsItsColourOverThePictureInsideTheLetterbox) {
    struct Case {
        float opacity;
        Rgb inside;
    };
    const Case cases[] = {
        {0.0f, kRed},
        {0.5f, test::mix(kBlue, kRed, 0.5f)},
        {1.0f, kBlue},
    };
    for (const Case& c : cases) {
        LwsWriter text = sceneWithPlate();
        addNull(text, "ACTFADE 0 0 255", c.opacity);
        addCamera(text);
        // Keeps only plate.lwo from SetUp and drops the previous case's test.lws, and closes the
        // file system so load() can mount a fresh image.
        members.resize(1);
        vfs.Close();
        load(text);
        const Frame f = frame(0.0f);
        // The picture runs from row 60 to row 419.
        for (int y : {62, 240, 417})
            for (int x : {2, 320, 637})
                EXPECT_TRUE(test::near(f.at(x, y), c.inside, kTolerance))
                    << "opacity " << c.opacity << " at " << x << ", " << y;
        // The bands are rows 0 to 59 and 420 to 479; rows 57 and 422 sit a few pixels from the
        // picture's edges.
        for (int y : {0, 30, 57, 422, 450, 479})
            EXPECT_EQ(f.at(320, y), kBlack) << "opacity " << c.opacity << ": band row " << y;
        // Each case destroys its own scene, since TearDown only handles the one left at the end.
        scene->destroy();
        scene.reset();
    }
}

// No plate, so both fades blend over black at half opacity. In the first case red leaves about
// (128, 0, 0), then blue halves that and adds its own half: roughly (64, 0, 128). Swapping the
// order swaps the colours, which shows the fades act in object order.
TEST_F(ActorsTest, TwoFadesActInObjectOrder) {
    struct Case {
        const char* first;
        const char* second;
        Rgb expected;
    };
    const Case cases[] = {
        {"ACTFADE 255 0 0", "ACTFADE 0 0 255", test::mix(kBlue, test::scaled(kRed, 0.5f), 0.5f)},
        {"ACTFADE 0 0 255", "ACTFADE 255 0 0", test::mix(kRed, test::scaled(kBlue, 0.5f), 0.5f)},
    };
    for (const Case& c : cases) {
        LwsWriter text = sceneWithPlate(false);
        addNull(text, c.first, 0.5f);
        addNull(text, c.second, 0.5f);
        addCamera(text);
        members.resize(1);
        vfs.Close();
        load(text);
        EXPECT_TRUE(test::near(frame(0.0f).at(320, 240), c.expected, kTolerance))
            << c.first << ", then " << c.second;
        scene->destroy();
        scene.reset();
    }
}

TEST_F(ActorsTest, SpritePlaysItsFramesThenAGapThenStartsAgainWhileTriggered) {
    const test::Rgba colours[] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Gives 001 to 003, the three digits the ### in the mask pattern stands for.
        const std::string number = "00" + std::to_string(i + 1);
        addFile("spr" + number + ".png",
                test::encode(test::flatPicture(16, 16, colours[i]), ImageFileType::Png));
        // Opaque on the left half, clear on the right.
        addFile("mask" + number + ".png", test::encode(test::makePicture(16, 16,
                                                                         [](std::uint32_t x, std::uint32_t) {
                                                                             const std::uint8_t v =
                                                                                 x < 8 ? 255 : 0;
                                                                             return test::Rgba{v, v, v, 255};
                                                                         }),
                                                       ImageFileType::Png));
    }
    LwsWriter text = sceneWithPlate();
    // A square of 2 units one unit in front of the plate, triggered for good (scale Z 0).
    addNull(text, "ACTBAMM spr#xy.png mask###.png 3 2.0", 0.0f, 0.0f, {0.0f, 0.0f, -1.0f});
    addCamera(text);
    load(text);

    // With size 2 the square spans -1 to 1, so left falls on the mask's opaque half and right on
    // its clear half; x = -1.5 lies outside the square and must show the plate at every step.
    const Vector3 left{-0.5f, 0.0f, -1.0f};
    const Vector3 right{0.5f, 0.0f, -1.0f};
    const auto rgb = [](const test::Rgba& c) { return Rgb{c[0], c[1], c[2]}; };
    struct Step {
        float time;
        const Rgb* shown; // null: only the plate
    };
    const Rgb first = rgb(colours[0]), second = rgb(colours[1]), third = rgb(colours[2]);
    // Three frames a second apart, then empty frames, then a restart while still triggered; going
    // back in time ends the run, and the next step shows the first frame again.
    const Step steps[] = {
        {100.4f, &first},  {101.4f, &second},
        {102.4f, &third},  {103.4f, nullptr}, // the frame after the last shows nothing
        {104.4f, nullptr},                    // the run ends here
        {105.4f, &first},  {106.9f, &second}, // started again at 105
        {50.4f, nullptr},                     // a jump backwards ends the run
        {51.4f, &first},
    };
    for (const Step& step : steps) {
        const Frame f = frame(step.time);
        // Where the step shows nothing, only the red plate is seen.
        const Rgb expected = step.shown != nullptr ? *step.shown : kRed;
        EXPECT_TRUE(test::near(f.seen(left), expected, kTolerance)) << "time " << step.time;
        EXPECT_TRUE(test::near(f.seen(right), kRed, kTolerance))
            << "time " << step.time << ": the mask's clear half";
        EXPECT_TRUE(test::near(f.seen({-1.5f, 0.0f, -1.0f}), kRed, kTolerance)) << "time " << step.time;
    }
}

// A scale Z of 1 is not below one, so the sprite never starts and the plate stays red at every
// time tried.
TEST_F(ActorsTest, SpriteWaitsForScaleZBelowOne) {
    addFile("one.png", test::encode(test::flatPicture(8, 8, {0, 255, 0, 255}), ImageFileType::Png));
    LwsWriter text = sceneWithPlate();
    addNull(text, "ACTBAMM one.png one.png 5 2.0", 0.0f, 1.0f, {0.0f, 0.0f, -1.0f});
    addCamera(text);
    load(text);
    for (float t : {0.0f, 1.0f, 2.0f})
        EXPECT_TRUE(test::near(frame(t).seen({-0.5f, 0.0f, -1.0f}), kRed, kTolerance)) << "time " << t;
}

} // namespace
} // namespace ostrel
