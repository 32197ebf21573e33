/*
 * Checks SoundSystem's setup and output-device handling without real hardware. A run with no
 * device behaves like a normal one, except that no device is opened. AudioDriver points SDL at a
 * chosen audio driver for one test: an unknown one forces a failed open, and "dummy" opens without
 * hardware. pushDeviceRemoved injects SDL removal events, and stderr is captured so each report
 * can be counted by lines and searched for its text.
 */
#include "sound/sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// Chooses SDL's audio driver for one test and puts the earlier choice back.
class AudioDriver {
  public:
    // The old value is kept as an optional, so the destructor can tell "was unset" from "was set"
    // and restore exactly that.
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            old_ = old;
        // setenv and unsetenv are POSIX calls. SDL reads SDL_AUDIODRIVER when audio is
        // initialised, so the driver must be set before init.
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::optional<std::string> old_;
};

// Counts newline characters, so a message without a trailing newline counts as 0 lines.
long linesIn(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// iscapture 1 marks a recording device, 0 an output, so one helper can send either kind of
// removal.
void pushDeviceRemoved(bool capture) {
    SDL_Event event{};
    event.type = SDL_AUDIODEVICEREMOVED;
    event.adevice.iscapture = capture ? 1 : 0;
    SDL_PushEvent(&event);
}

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
    // 7 is refused as an unknown device, and a rate of 0 is refused.
    EXPECT_FALSE(sound.init(7, 44100));
    EXPECT_FALSE(sound.init(SoundSystem::kNoSoundDevice, 0));
}

TEST(SoundSystemTest, ADefaultDeviceThatCannotOpenFailsTheStartWithSdlsReason) {
    AudioDriver driver("no-such-driver");
    SoundSystem sound;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sound.init(SoundSystem::kDefaultDevice, 44100))
        << "the show needs sound: no silent fallback";
    // The failed init must print exactly one line, with the player's message and the unknown
    // driver's name from SDL's reason.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sound.deviceOpen());
    EXPECT_FALSE(sound.initialised());
    EXPECT_FALSE(sound.start()) << "nothing plays after a failed start";
    EXPECT_EQ(linesIn(said), 1) << said;
    EXPECT_NE(said.find("no sound output could be opened"), std::string::npos) << said;
    EXPECT_NE(said.find("no-such-driver"), std::string::npos) << "SDL's reason is given: " << said;

    // What a machine without an output is started with instead.
    ASSERT_TRUE(sound.init(SoundSystem::kNoSoundDevice, 44100));
    EXPECT_TRUE(sound.start());
}

TEST(SoundSystemTest, ALostOutputIsToldOnceAndTheMixerGoesOn) {
    AudioDriver driver("dummy");
    SoundSystem sound;
    ASSERT_TRUE(sound.init(SoundSystem::kDefaultDevice, 44100));
    ASSERT_TRUE(sound.deviceOpen());
    testing::internal::CaptureStderr();
    // A capture removal must be ignored. The two output removals that follow must be reported
    // once, not twice.
    pushDeviceRemoved(true);
    EXPECT_FALSE(sound.deviceLost()) << "a microphone going away is none of the player's business";
    pushDeviceRemoved(false);
    pushDeviceRemoved(false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sound.deviceLost());
    EXPECT_EQ(linesIn(said), 1) << said;
    EXPECT_NE(said.find("the sound output was lost"), std::string::npos) << said;
    EXPECT_FALSE(sound.mixer().halted()) << "the show's music keeps its place";
    EXPECT_TRUE(sound.start());

    sound.free();
    testing::internal::CaptureStderr();
    // After free(), a further removal must print nothing.
    pushDeviceRemoved(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a freed sound system watches nothing";
}

} // namespace
} // namespace ostrel
