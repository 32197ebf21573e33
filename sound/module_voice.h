// One loaded tracker module and its playback state. Only the mixer touches it once loaded, under
// its lock.
#pragma once

#include "platform/module_decoder.h"
#include "sound/gain_ramp.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ostrel {

class ModuleVoice {
  public:
    // nullptr when libopenmpt rejects the bytes (or they are empty).
    static std::unique_ptr<ModuleVoice> load(std::span<const std::uint8_t> bytes);
    ~ModuleVoice();
    ModuleVoice(const ModuleVoice&) = delete;
    ModuleVoice& operator=(const ModuleVoice&) = delete;

    // order and row: where to start; loop: repeat the whole song forever, else end at its end.
    void play(int order, int row, bool loop);
    void setVolume(int volume, int sampleRate);
    // Moves the song on by seconds (frames output frames) without decoding it; taken in one seek
    // at applySkip, which lands where mixing that long would have (looping over the song's end, or
    // ending it). A volume glide moves on at once, so a volume sent meanwhile is in place after it.
    void skip(double seconds, std::size_t frames);
    void applySkip();
    bool playing() const { return playing_; }
    // Where the module stands now: its order and row, and the pattern that order plays.
    void position(int& order, int& row) const;
    int pattern() const;

    // Adds frames stereo frames at sampleRate into out (interleaved), scaled by the volume.
    void mixInto(float* out, std::size_t frames, int sampleRate);

  private:
    ModuleVoice();

    std::unique_ptr<ModuleDecoder> module_;
    std::vector<float> scratch_;
    GainRamp gain_;
    bool playing_ = false;
    bool loop_ = false;
    double pendingSkip_ = 0.0;
};

} // namespace ostrel
