/*
 * Takes each frame the show presents during a capture. Every frame's sound is mixed so the music
 * keeps time. From frame first on, the pixels are read and the frame is handed to the output with
 * its sound as 16-bit samples. This goes on until end, a failed write or a stop request sets the
 * state and the Escape flag.
 */
#include "tools/capture_target.h"

#include "platform/sound.h"
#include "platform/wav_writer.h"
#include "tools/capture_output.h"
#include "tools/capture_stop.h"
#include "tools/pixel_readback.h"

#include <algorithm>

namespace ostrel::tool {

CaptureTarget::CaptureTarget(SoundSystem& sound, ControlFlags& flags, CaptureOutput& output,
                             const FrameTimeline& timeline, std::uint64_t first, std::uint64_t end,
                             const CaptureRegion& region, std::function<void(std::uint64_t)> written)
    : sound_(sound), flags_(flags), output_(output), timeline_(timeline), first_(first), end_(end),
      region_(region), onWritten_(std::move(written)) {}

void CaptureTarget::end(State state) {
    state_ = state;
    // As if Escape were pressed: every PLAY returns at once and the script runs out quickly.
    flags_.fetch_or(kEscapePressed);
}

void CaptureTarget::present() {
    // presented_ counts every frame, even after the capture ended, so frame numbers keep to the
    // show's own count.
    const std::uint64_t frame = presented_++;
    if (state_ != State::Running)
        return;
    if (stopRequested()) {
        end(State::Interrupted);
        return;
    }
    const std::uint32_t samples = timeline_.samplesOf(frame);
    mix_.resize(std::size_t{samples} * 2);
    sound_.mixer().render(mix_.data(), samples);
    // Frames before first are mixed but not drawn out, so the sound at first matches a run from
    // the start.
    if (frame < first_)
        return;

    readPixelsTopDown(region_.x, region_.y, region_.width, region_.height, 3, rgb_, bottomUp_);
    pcm_.resize(mix_.size());
    std::transform(mix_.begin(), mix_.end(), pcm_.begin(), toPcm16);
    if (!output_.writeFrame(rgb_, pcm_)) {
        end(State::Failed);
        return;
    }
    ++written_;
    if (onWritten_)
        onWritten_(written_);
    // end is exclusive: with first 0 and end 90, frames 0 to 89 are written, 90 in all.
    if (frame + 1 >= end_)
        end(State::Done);
}

} // namespace ostrel::tool
