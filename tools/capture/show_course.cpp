/*
 * Runs the show once through a frame target that records the frames it presents, so its course
 * comes from a real run. runShowCourse hands a CourseTarget to the system at 30 frames a second,
 * then lets RunShow drive the script. Each present call numbers the frame and extends or opens a
 * span for what the frame shows and where the music stands. It also logs a trigger when a sample
 * started, mixes exactly that frame's sound, and calls the picture callback if that frame was
 * wanted. Reaching most frames or a stop request sets the Escape flag so the script runs out.
 */
#include "tools/capture/show_course.h"

#include "runtime/run_show.h"
#include "tools/capture/capture_stop.h"
#include "tools/toolkit/tool_output.h"
#include "tools/toolkit/tool_sound.h"

#include <string_view>

namespace ostrel::tool {

namespace {

// The first word of a line, with leading spaces and tabs skipped; for "  WAIT 3" it gives "WAIT",
// and for a blank line it gives an empty view.
std::string_view keywordOf(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t\r\n\v\f", start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

class CourseTarget : public FrameTarget {
  public:
    CourseTarget(System& system, ControlFlags& flags, std::uint64_t most, const CoursePictures& pictures,
                 ShowCourse& course)
        : system_(system), flags_(flags), most_(most), pictures_(pictures), course_(course),
          timeline_(kCourseFramesPerSecond, kToolSampleRate) {}

    // course_.frames has not yet been advanced by present, so it is the number of the frame about
    // to be made.
    bool wantsPicture() const override { return pictures_.wanted && pictures_.wanted(course_.frames); }

    void present() override {
        // The count is advanced before the limit check, so frames presented after the end still
        // count toward frames.
        const std::uint64_t frame = course_.frames++;
        if (frame >= most_ || stopRequested()) {
            // cut is set only for the frame limit; a stop by signal leaves it false.
            course_.cut = frame >= most_;
            flags_.fetch_or(kEscapePressed);
            return;
        }
        noteSpan(frame);
        const std::uint64_t started = system_.sound().mixer().samplesStarted();
        // A change in the mixer's started-sample count marks a trigger, and a frame gets at most
        // one trigger however many samples began in it.
        if (started != samplesStarted_) {
            samplesStarted_ = started;
            course_.triggers.push_back({frame, system_.overlay().slot, system_.overlay().sceneFile});
        }
        // The music moves on by exactly this frame's sound, as in a capture.
        mix_.resize(std::size_t{timeline_.samplesOf(frame)} * 2);
        // The mix is only rendered to move the music on; its samples are dropped, and mix_ holds
        // two values per sample.
        system_.sound().mixer().render(mix_.data(), timeline_.samplesOf(frame));
        noteMusic(frame);
        // noteSpan has already run for this frame, so spans.back() is the span this frame belongs
        // to.
        if (pictures_.picture && pictures_.wanted && pictures_.wanted(frame))
            pictures_.picture(frame, course_.spans.back());
    }

  private:
    void noteSpan(std::uint64_t frame) {
        const PreviewOverlay& overlay = system_.overlay();
        CourseKind kind = CourseKind::Other;
        const std::string_view keyword = keywordOf(overlay.lineText);
        switch (system_.presenting()) {
        case PresentedFrame::LoadingScreen:
            kind = CourseKind::Loading;
            break;
        case PresentedFrame::Show:
            kind = CourseKind::Play;
            break;
        case PresentedFrame::Unchanged:
            // When the frame is unchanged, the line's keyword decides: a held picture under WAIT,
            // the gap before a PLAY window, or anything else.
            kind = keyword == "WAIT"   ? CourseKind::Wait
                   : keyword == "PLAY" ? CourseKind::Before
                                       : CourseKind::Other;
            break;
        }
        if (!course_.spans.empty()) {
            CourseSpan& last = course_.spans.back();
            // Frames merge only when they follow on and match in kind, line and scene file; a
            // change in slot alone does not start a new span.
            if (last.end == frame && last.kind == kind && last.line == overlay.lineNumber &&
                last.sceneFile == overlay.sceneFile) {
                last.end = frame + 1;
                return;
            }
        }
        CourseSpan span;
        span.kind = kind;
        span.first = frame;
        span.end = frame + 1;
        span.line = overlay.lineNumber;
        span.lineText = overlay.lineText;
        span.slot = overlay.slot;
        span.sceneFile = overlay.sceneFile;
        course_.spans.push_back(std::move(span));
    }

    void noteMusic(std::uint64_t frame) {
        int order = 0;
        int row = 0;
        int pattern = 0;
        // Frames without a music position add no span and leave a gap in course_.music.
        if (!system_.sound().musicPosition(order, row, &pattern))
            return;
        if (!course_.music.empty()) {
            MusicSpan& last = course_.music.back();
            // Only order and pattern are compared, so row changes within an order stay in one
            // span.
            if (last.end == frame && last.order == order && last.pattern == pattern) {
                last.end = frame + 1;
                return;
            }
        }
        course_.music.push_back({order, pattern, frame, frame + 1});
    }

    System& system_;
    ControlFlags& flags_;
    std::uint64_t most_;
    const CoursePictures& pictures_;
    ShowCourse& course_;
    FrameTimeline timeline_;
    std::vector<float> mix_;
    std::uint64_t samplesStarted_ = 0;
};

} // namespace

bool runShowCourse(ShowSession& session, std::uint64_t most, const CoursePictures& pictures,
                   ShowCourse& course) {
    ControlFlags flags{0};
    CourseTarget target(session.system, flags, most, pictures, course);
    session.system.presentTo(target, kCourseFramesPerSecond);
    RunShow(session.system, session.vfs, flags);
    // Checked after the run, so a signal during the run fails it even when the frame limit also
    // cut it.
    if (stopRequested()) {
        printError("stopped");
        return false;
    }
    return true;
}

} // namespace ostrel::tool
