#include "platform/sound.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

TEST(SoundSystemTest, NoSoundOpensNoDeviceButBehavesTheSame) {
    SoundSystem sound;
    ASSERT_TRUE(sound.init(SoundSystem::kNoSoundDevice, 44100));
    EXPECT_FALSE(sound.deviceOpen());
    EXPECT_EQ(sound.mixer().sampleRate(), 44100);
    sound.setBufferLength(1.0f);
    EXPECT_EQ(sound.bufferLength(), 1.0f);

    sound.stop();
    EXPECT_TRUE(sound.mixer().halted()) << "a stop halts the whole output";
    EXPECT_TRUE(sound.start());
    EXPECT_FALSE(sound.mixer().halted()) << "a start lets it run again";

    std::vector<float> out(2 * 256, 1.0f);
    sound.mixer().render(out.data(), 256);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);

    sound.free();
    EXPECT_FALSE(sound.initialised());
    EXPECT_FALSE(sound.start()) << "nothing starts after the sound was freed";
}

TEST(SoundSystemTest, UnknownDeviceOrRateIsRefused) {
    SoundSystem sound;
    EXPECT_FALSE(sound.init(7, 44100));
    EXPECT_FALSE(sound.init(SoundSystem::kNoSoundDevice, 0));
}

} // namespace
} // namespace ostrel
