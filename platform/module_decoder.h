// A tracker module decoded by libopenmpt: the only code that includes it. The voice that plays a
// module (sound/module_voice.h) steers it through these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>

namespace openmpt {
class module;
}

namespace ostrel {

class ModuleDecoder {
  public:
    // nullptr when libopenmpt rejects the bytes (or they are empty).
    static std::unique_ptr<ModuleDecoder> open(std::span<const std::uint8_t> bytes);
    ~ModuleDecoder();
    ModuleDecoder(const ModuleDecoder&) = delete;
    ModuleDecoder& operator=(const ModuleDecoder&) = delete;

    // forever: the song repeats at its end, else it ends there.
    void setRepeat(bool forever);
    void setPosition(int order, int row);
    int order() const;
    int row() const;
    int pattern() const;
    // Where the song stands and how long it is, in seconds; false when the module cannot say.
    bool positionSeconds(double& seconds) const;
    bool durationSeconds(double& seconds) const;
    // False when the module cannot seek; it then plays on from where it stands.
    bool seekSeconds(double seconds);
    // Decodes up to frames stereo frames at sampleRate into out (interleaved); fewer at the song's
    // end, 0 when decoding fails.
    std::size_t read(int sampleRate, std::size_t frames, float* out);

  private:
    ModuleDecoder();

    // libopenmpt keeps a reference to its log stream; this one discards everything so loader
    // warnings about odd files do not reach the user's terminal.
    std::ostream silentLog_{nullptr};
    std::unique_ptr<openmpt::module> module_;
};

} // namespace ostrel
