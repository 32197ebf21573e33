// Where System::Flip sends a finished frame when no window shows it: a capture reads the frame back
// and stores it. The player has none, and its frames go to the window.
#pragma once

namespace ostrel {

class FrameTarget {
  public:
    virtual ~FrameTarget() = default;
    // Demo thread, once per presented frame, after the clock has advanced: the canvas holds the
    // finished picture.
    virtual void present() = 0;
    // Whether the frame being made now will be looked at; when not, the show advances without
    // drawing it.
    virtual bool wantsPicture() const { return true; }
};

} // namespace ostrel
