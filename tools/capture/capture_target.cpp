/*
 * Each presented frame either only advances the sound, before the span, or, within it, waits for
 * the renderer, reads the region back into a writer buffer and mixes that frame's samples into
 * 16-bit PCM beside it before handing both over. The time spent drawing, reading back and mixing
 * is summed per written frame. Reaching end_, a stop request or a failed write leaves Running and
 * raises the Escape flag, after which presents are only counted.
 */
#include "tools/capture/capture_target.h"

#include "platform/wav_writer.h"
#include "sound/sound.h"
#include "tools/capture/capture_stop.h"
#include "tools/capture/capture_writer.h"
#include "tools/toolkit/pixel_readback.h"

#include "draw/draw_device.h"

#include <algorithm>

namespace ostrel::tool {

using Clock = std::chrono::steady_clock;

CaptureTarget::CaptureTarget(SoundSystem& sound, ControlFlags& flags, CaptureWriter& writer,
                             const FrameTimeline& timeline, std::uint64_t first, std::uint64_t end,
                             const CaptureRegion& region, std::function<void(std::uint64_t)> written)
    : sound_(sound), flags_(flags), writer_(writer), timeline_(timeline), first_(first), end_(end),
      region_(region), onWritten_(std::move(written)) {}

void CaptureTarget::end(State state) {
    state_ = state;
    // As if Escape were pressed: every PLAY returns at once and the script runs out quickly.
    flags_.fetch_or(kEscapePressed);
}

void CaptureTarget::present() {
    // Counted on every call, even after the capture has ended; wantsPicture compares this count
    // with first_.
    const std::uint64_t frame = presented_++;
    if (state_ != State::Running)
        return;
    if (stopRequested()) {
        end(State::Interrupted);
        return;
    }
    const std::uint32_t samples = timeline_.samplesOf(frame);
    // Two values per sample, so 800 samples size the buffer to 1600 floats.
    mix_.resize(std::size_t{samples} * 2);
    // The sound of skipped frames is mixed and thrown away, so the mixer's position matches the
    // first written frame.
    if (frame < first_) {
        sound_.mixer().render(mix_.data(), samples);
        return;
    }
    // The renderer works behind the engine's calls: waiting for it here keeps its time apart from
    // the read-back's.
    drawDevice().finish();
    const Clock::time_point drawn = Clock::now();
    // The first written frame has no earlier hand-off, so no drawing time is counted for it.
    if (lastHandOff_ != Clock::time_point{})
        times_.drawing += drawn - lastHandOff_;

    CaptureFrame* const out = writer_.acquire();
    // Null means a write has already failed; waiting longer would gain nothing.
    if (out == nullptr) {
        end(State::Failed);
        return;
    }
    const Clock::time_point free = Clock::now();
    readPixelsBottomUp(region_.x, region_.y, region_.width, region_.height, 3, out->rgb);
    const Clock::time_point read = Clock::now();
    times_.readBack += read - free;
    sound_.mixer().render(mix_.data(), samples);
    out->pcm.resize(mix_.size());
    std::transform(mix_.begin(), mix_.end(), out->pcm.begin(), toPcm16);
    writer_.submit();
    lastHandOff_ = Clock::now();
    times_.sound += lastHandOff_ - read;
    ++written_;
    if (onWritten_)
        onWritten_(written_);
    // With end_ at 100, frame 99 is the last one written and ends the capture as Done.
    if (frame + 1 >= end_)
        end(State::Done);
}

} // namespace ostrel::tool
