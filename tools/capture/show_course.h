// The show's course as its own run makes it: the script runs from its first line on the virtual
// clock, as a capture runs it at 30 frames a second, and each presented frame is told what it shows
// (the loading screen, a PLAY window's scene, the picture a WAIT or the gap before a window holds)
// and where the music stands, so that pictures of the show (the timeline, the contact sheet) come
// from the run itself and never from a second reading of the script. Nothing is drawn unless a frame
// is asked for.
#pragma once

#include "runtime/frame_target.h"
#include "runtime/frame_timeline.h"
#include "tools/toolkit/tool_session.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::tool {

constexpr unsigned kCourseFramesPerSecond = 30;

enum class CourseKind {
    Loading, // a loading-screen frame
    Play,    // a PLAY window's drawn frame
    Before,  // a PLAY waiting for its window: the last picture held
    Wait,    // a WAIT: the last picture held
    Other,   // any other command that presents frames
};

// Consecutive frames of one script line that show the same kind of thing.
struct CourseSpan {
    CourseKind kind = CourseKind::Other;
    std::uint64_t first = 0; // frames, 30 a second from the show's first frame
    std::uint64_t end = 0;   // one past the last
    int line = 0;            // the script line, as an editor counts them
    std::string lineText;
    int slot = -1;         // the scene slot a PLAY window draws
    std::string sceneFile; // its scene, or for held pictures the scene last drawn
};

// Consecutive frames during which the music plays one order.
struct MusicSpan {
    int order = 0;
    int pattern = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

// A frame in which a sample started: where an actor's trigger key fired its sound.
struct CourseTrigger {
    std::uint64_t frame = 0;
    int slot = -1;
    std::string sceneFile;
};

struct ShowCourse {
    std::vector<CourseSpan> spans;
    std::vector<MusicSpan> music;
    std::vector<CourseTrigger> triggers;
    std::uint64_t frames = 0; // every frame the show presented
    bool cut = false;         // the show ran past the most frames asked for and was stopped there
};

// Asked of a frame before it is made: whether its picture is wanted. Called with the frame number;
// picture is then called once the canvas holds that frame, before the next one is begun.
struct CoursePictures {
    std::function<bool(std::uint64_t frame)> wanted;
    std::function<void(std::uint64_t frame, const CourseSpan& span)> picture;
};

// Runs the mounted and started session's show to its end (or to most frames), recording its course.
// False after printing why when the run stopped for a signal.
bool runShowCourse(ShowSession& session, std::uint64_t most, const CoursePictures& pictures,
                   ShowCourse& course);

// The seconds a frame of the course starts at.
inline double courseSeconds(std::uint64_t frame) {
    return static_cast<double>(frame) / kCourseFramesPerSecond;
}

} // namespace ostrel::tool
