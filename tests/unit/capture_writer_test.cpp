// The capture's writer thread and what it hands to outputs: every frame reaches the output once and in
// order while the demo side fills the next; a failing output ends the hand-offs instead of leaving the
// demo side waiting; a frame stored bottom row first gives the same PNG as the same picture top first.
#include "textures/image_writer.h"
#include "tools/capture/capture_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ostrel::tool {
namespace {

// Records the number each frame carries; fails the write of frame failAt, and may take its time so
// that the demo side finds every buffer taken.
class RecordingOutput : public CaptureOutput {
  public:
    explicit RecordingOutput(int failAt = -1, std::chrono::milliseconds delay = {})
        : failAt_(failAt), delay_(delay) {}

    bool writeFrame(std::span<const std::uint8_t> rgb, std::span<const std::int16_t> pcm) override {
        std::this_thread::sleep_for(delay_);
        const int number = rgb[0] | rgb[1] << 8;
        if (number == failAt_)
            return false;
        // The whole frame arrives as filled, sound included.
        for (const std::uint8_t byte : rgb.subspan(2))
            if (byte != static_cast<std::uint8_t>(number))
                return false;
        if (pcm.size() != 4 || pcm[3] != -number)
            return false;
        numbers.push_back(number);
        return true;
    }
    bool finish() override { return true; }

    std::vector<int> numbers;

  private:
    int failAt_;
    std::chrono::milliseconds delay_;
};

void fill(CaptureFrame& frame, int number) {
    frame.rgb.assign(64, static_cast<std::uint8_t>(number));
    frame.rgb[0] = static_cast<std::uint8_t>(number & 0xff);
    frame.rgb[1] = static_cast<std::uint8_t>(number >> 8);
    frame.pcm = {1, 2, 3, static_cast<std::int16_t>(-number)};
}

TEST(CaptureWriterTest, EveryFrameArrivesOnceAndInOrder) {
    struct Case {
        std::size_t depth;
        std::chrono::milliseconds delay; // a slow output: the demo side waits for buffers
    };
    for (const Case c : {Case{1, {}}, Case{3, {}}, Case{3, std::chrono::milliseconds(2)}}) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", delay " << c.delay.count());
        RecordingOutput output(-1, c.delay);
        {
            CaptureWriter writer(output, c.depth);
            for (int number = 0; number < 300; ++number) {
                CaptureFrame* frame = writer.acquire();
                ASSERT_NE(frame, nullptr);
                fill(*frame, number);
                writer.submit();
            }
            EXPECT_TRUE(writer.drain());
        }
        ASSERT_EQ(output.numbers.size(), 300u);
        for (int number = 0; number < 300; ++number)
            EXPECT_EQ(output.numbers[static_cast<std::size_t>(number)], number);
    }
}

TEST(CaptureWriterTest, AFailedWriteEndsTheHandOffsAndTheDrain) {
    struct Case {
        int failAt;
        int frames; // submitted before draining, unless a hand-off is refused first
    };
    for (const Case c : {Case{0, 50}, Case{7, 50}, Case{49, 50}}) {
        SCOPED_TRACE(testing::Message() << "failing at frame " << c.failAt);
        RecordingOutput output(c.failAt, std::chrono::milliseconds(1));
        CaptureWriter writer(output, 3);
        int handed = 0;
        while (handed < c.frames) {
            CaptureFrame* frame = writer.acquire();
            if (frame == nullptr)
                break;
            fill(*frame, handed++);
            writer.submit();
        }
        EXPECT_FALSE(writer.drain());
        // Nothing after the failed frame is written, and the demo side learns of it within the
        // frames already in flight.
        EXPECT_EQ(output.numbers.size(), static_cast<std::size_t>(c.failAt));
        EXPECT_LE(handed, c.failAt + 1 + 3);
        EXPECT_EQ(writer.acquire(), nullptr);
    }
}

TEST(CaptureWriterTest, ClosingWithFramesQueuedDropsThem) {
    // A capture that ends on an error leaves frames queued; closing completes at most the one being
    // written rather than storing the rest.
    RecordingOutput output(-1, std::chrono::milliseconds(200));
    {
        CaptureWriter writer(output, 3);
        for (int number = 0; number < 3; ++number) {
            fill(*writer.acquire(), number);
            writer.submit();
        }
    }
    EXPECT_LT(output.numbers.size(), 3u);
}

TEST(CaptureWriterTest, BottomFirstRgbGivesThePngOfThePictureTopFirst) {
    const std::uint32_t width = 5, height = 3;
    RgbaPicture picture{width, height, {}};
    std::vector<std::uint8_t> bottomFirst(std::size_t{width} * height * 3);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t r = static_cast<std::uint8_t>(40 * x), g = static_cast<std::uint8_t>(90 * y),
                               b = static_cast<std::uint8_t>(7 * x + 31 * y);
            picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
            std::uint8_t* pixel = &bottomFirst[(std::size_t{height - 1 - y} * width + x) * 3];
            pixel[0] = r;
            pixel[1] = g;
            pixel[2] = b;
        }
    }
    std::vector<std::uint8_t> expected, png;
    ASSERT_TRUE(writeImageFile(picture, ImageFileType::Png, StoredPixels::Rgb24, expected));
    ASSERT_TRUE(writeRgbBottomUpPng(bottomFirst, width, height, png));
    EXPECT_EQ(png, expected);
    // A buffer that does not hold the picture is refused, not read past.
    bottomFirst.pop_back();
    EXPECT_FALSE(writeRgbBottomUpPng(bottomFirst, width, height, png));
    EXPECT_FALSE(writeRgbBottomUpPng({}, 0, 0, png));
}

} // namespace
} // namespace ostrel::tool
