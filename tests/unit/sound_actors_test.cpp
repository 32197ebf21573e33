// ACTMOD, ACTSFX and ACTMVOL driving the sound system, heard through the mixer rendered offline (no
// device). Module volumes are judged against a second sound system playing the same module at full
// volume in lockstep, so a restart, a wrong start order or a wrong volume all show in the samples.
#include "actors/module_music_actor.h"
#include "actors/music_volume_actor.h"
#include "actors/sound_effect_actor.h"
#include "datafile/tpf_writer.h"
#include "datafile/vfs.h"
#include "scene/music.h"
#include "scene/music_slots.h"
#include "scene/scene.h"
#include "scene/scene_service_parts.h"
#include "tests/unit/sound_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrameAudio = kRate / 30; // the sound of one drawn frame
constexpr std::size_t kGlide = 300;             // a volume change glides over 5 ms (220 frames)

using Frames = std::vector<float>; // interleaved stereo

Frames listen(SoundSystem& sound, std::size_t frames = kFrameAudio) {
    Frames out(frames * 2);
    sound.mixer().render(out.data(), frames);
    return out;
}

// Largest |heard - gain * reference| past the glide.
float deviation(const Frames& heard, const Frames& reference, float gain) {
    float worst = 0.0f;
    for (std::size_t i = kGlide * 2; i < heard.size(); ++i)
        worst = std::max(worst, std::abs(heard[i] - gain * reference[i]));
    return worst;
}

float peakPastGlide(const Frames& frames) {
    float peak = 0.0f;
    for (std::size_t i = kGlide * 2; i < frames.size(); ++i)
        peak = std::max(peak, std::abs(frames[i]));
    return peak;
}

class SoundActorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(parts.sound.init(SoundSystem::kNoSoundDevice, kRate));
        ASSERT_TRUE(reference.init(SoundSystem::kNoSoundDevice, kRate));
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(
            tpf::writeImage({{"song.mod", song}, {"level.wav", test::constantWav(kRate, 16384)}}, image));
        ASSERT_TRUE(vfs.MountImage(std::move(image)));
        parts.services.musicSlots = &musicSlots;
        scene.attach(parts.services);
        item.scene = &scene;
    }

    // The reference: the same module from order at full volume, looping.
    void playReference(int order) {
        const std::uint32_t music = reference.musicLoad(song);
        ASSERT_NE(music, 0u);
        ASSERT_TRUE(reference.musicPlay(music, musicPosition(order, 0), SoundSystem::kLoop));
    }

    SceneServiceParts parts;
    SoundSystem reference;
    VFS vfs;
    // The music slots a script would hand its scenes.
    MusicSlots musicSlots;
    Scene scene;
    Object item;
    const std::vector<std::uint8_t> song = test::writeMod(test::testSong());
};

TEST_F(SoundActorsTest, ModuleStartsAtItsOrderOnTheFirstFrameAndFollowsScaleX) {
    ModuleMusicActor actor;
    ASSERT_TRUE(actor.Parse(" song.mod 1 7 9", vfs, scene));
    ASSERT_NE(actor.music(), nullptr);
    EXPECT_EQ(peakPastGlide(listen(parts.sound)), 0.0f) << "nothing plays before the first frame";

    playReference(1);
    struct Step {
        float scaleX;
        int volume;  // what the module must sound at
        bool meddle; // the volume is changed behind the actor's back before this frame
    };
    const Step steps[] = {
        {0.5f, 20, false},  {0.5f, 77, true}, // an unchanged scale sends nothing
        {0.0f, 0, false},   {1.0f, 40, false},  {1.5f, 60, false},
        {2.0f, 80, false},  {2.5f, 100, false}, {-1.25f, 50, false}, // the absolute value counts
        {3.0f, 100, false},                                          // 120 is as loud as it gets
    };
    float time = 100.0f;
    for (const Step& step : steps) {
        if (step.meddle)
            parts.sound.channelSetVolume(actor.music()->handle(), 77);
        item.scale.x = step.scaleX;
        actor.Advance(item, time++);
        const Frames heard = listen(parts.sound);
        const Frames expected = listen(reference);
        ASSERT_GT(peakPastGlide(expected), 0.05f) << "the fixture must be audible";
        EXPECT_LE(deviation(heard, expected, static_cast<float>(step.volume) / 100.0f), 1e-5f)
            << "scale X " << step.scaleX << " should sound at volume " << step.volume;
    }

    actor.Delete();
    EXPECT_TRUE(parts.sound.mixer().halted()) << "Delete stops the output as STOPMUSIC does";
    EXPECT_EQ(parts.sound.mixer().musicCount(), 0u) << "and frees the module";
}

TEST_F(SoundActorsTest, MissingModuleOrSampleLeavesASilentActor) {
    for (const char* text : {"", " ", " absent.mod 0 0 0"}) {
        ModuleMusicActor music;
        EXPECT_FALSE(music.Parse(text, vfs, scene)) << "'" << text << "'";
        SoundEffectActor effect;
        EXPECT_FALSE(effect.Parse(text, vfs, scene)) << "'" << text << "'";
        item.scale = {1.0f, -1.0f, 1.0f};
        parts.sound.stop();
        music.Advance(item, 0.0f);
        effect.Advance(item, 0.0f);
        EXPECT_TRUE(parts.sound.mixer().halted()) << "a silent actor starts no output";
        music.Delete();
        effect.Delete();
    }
    EXPECT_EQ(parts.sound.mixer().musicCount(), 0u);
    EXPECT_EQ(parts.sound.mixer().sampleCount(), 0u);

    SoundEffectActor undecodable;
    EXPECT_FALSE(undecodable.Parse(" song.mod", vfs, scene)) << "a module is no sample";
}

TEST_F(SoundActorsTest, EffectFiresAtMinusOneOnceAndStopsAndReArmsAboveIt) {
    SoundEffectActor actor;
    ASSERT_TRUE(actor.Parse(" level.wav", vfs, scene));
    const std::uint32_t sample = actor.sample();
    ASSERT_NE(sample, 0u);
    item.scale.x = -1.5f; // volume trunc(1.5 * 50) = 75
    struct Step {
        float scaleY;
        std::size_t voices;
    };
    const Step steps[] = {
        {0.0f, 0},    {-0.999f, 0},             // armed, not fired
        {-1.0f, 1},   {-1.0f, 1},   {-3.0f, 1}, // fired once, kept while scale Y stays down
        {-0.999f, 0},                           // stopped and re-armed
        {-1.0f, 1},   {2.0f, 0},    {-1.0f, 1},
    };
    for (const Step& step : steps) {
        item.scale.y = step.scaleY;
        actor.Advance(item, 0.0f);
        const Frames heard = listen(parts.sound);
        EXPECT_EQ(parts.sound.mixer().activeVoices(sample), step.voices) << "scale Y " << step.scaleY;
        EXPECT_NEAR(peakPastGlide(heard), step.voices * 0.5f * 0.75f, 1e-4f) << "scale Y " << step.scaleY;
    }
    actor.Delete();
    EXPECT_EQ(actor.sample(), 0u);
    EXPECT_EQ(parts.sound.mixer().sampleCount(), 0u);
}

TEST_F(SoundActorsTest, EveryMusicVolumeActorSteersTheSlotParsedLast) {
    for (std::size_t slot : {2u, 3u}) {
        musicSlots.music[slot] = std::make_unique<Music>(parts.sound);
        musicSlots.music[slot]->Load(*vfs.Find("song.mod"));
    }
    Scene otherScene;
    otherScene.attach(parts.services);
    Object otherItem;
    otherItem.scene = &otherScene;
    MusicVolumeActor first;
    MusicVolumeActor second;
    EXPECT_TRUE(first.Parse(" 2", vfs, scene));
    EXPECT_TRUE(second.Parse(" 3", vfs, otherScene));
    EXPECT_EQ(musicSlots.volumeSlot, 3);

    // Only slot 3 sounds, so what is heard is that slot's volume.
    musicSlots.music[3]->Play(0, 0, 1);
    playReference(0);
    const auto expectVolume = [&](int volume, const char* what) {
        const Frames heard = listen(parts.sound);
        const Frames expected = listen(reference);
        ASSERT_GT(peakPastGlide(expected), 0.05f);
        EXPECT_LE(deviation(heard, expected, static_cast<float>(volume) / 100.0f), 1e-5f) << what;
    };
    item.scale.x = 0.5f;
    first.Advance(item, 0.0f);
    expectVolume(20, "the actor parsed first steers slot 3 too");
    otherItem.scale.x = 1.0f;
    second.Advance(otherItem, 0.0f);
    expectVolume(40, "the actor parsed last");
    item.scale.x = -0.5f;
    first.Advance(item, 1.0f);
    expectVolume(0, "negative scale X is sent as it is: silence");

    // A slot outside the table, or one without music, changes nothing.
    for (const char* text : {" 200", " -1", " 5"}) {
        MusicVolumeActor stray;
        stray.Parse(text, vfs, scene);
        item.scale.x = 2.0f;
        stray.Advance(item, 2.0f);
        expectVolume(0, text);
    }
    // A line without a number keeps the slot of the latest Parse that had one.
    MusicVolumeActor bare;
    bare.Parse("", vfs, scene);
    EXPECT_EQ(musicSlots.volumeSlot, 5);

    // The slot number belongs to the table the scene was handed, not to the process.
    MusicSlots otherSlots;
    SceneServices otherServices = parts.services;
    otherServices.musicSlots = &otherSlots;
    Scene elsewhere;
    elsewhere.attach(otherServices);
    MusicVolumeActor another;
    another.Parse(" 9", vfs, elsewhere);
    EXPECT_EQ(otherSlots.volumeSlot, 9);
    EXPECT_EQ(musicSlots.volumeSlot, 5);
}

} // namespace
} // namespace ostrel
