// LOAD, KILL and PLAY: scenes in numbered slots, played on the demo clock. A missing or
// out-of-range slot number names no slot: the command does nothing and succeeds, so no script can
// reach outside the slot array.
#include "actors/actor_factory.h"
#include "base/demo_clock.h"
#include "datafile/file_use_record.h"
#include "datafile/vfs.h"
#include "lightwave/lws_reader.h"
#include "script/line_scanner.h"
#include "script/script_command.h"

#include <optional>

namespace ostrel {

namespace {

std::unique_ptr<Scene>* sceneSlot(ScriptContext& context, std::optional<std::int32_t> slot) {
    if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= context.sceneSlots.size())
        return nullptr;
    return &context.sceneSlots[static_cast<std::size_t>(*slot)];
}

bool stopRequested(const ScriptContext& context) {
    return context.flags != nullptr && context.flags->load() != 0;
}

// A PLAY line's numbers after the slot. Times are whole clock units, taken as unsigned values;
// a missing number counts as 0.
struct PlayWindow {
    std::uint32_t start = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::int32_t camera = 0;
    std::uint32_t end() const { return start + to - from; }
};

// Frames presented without drawing until the clock enters the window. True when the window has
// been reached, false when PLAY must return (the window passed, or a stop was requested).
bool waitForWindow(ScriptContext& context, ScriptHost& host, const PlayWindow& window) {
    const auto start = static_cast<float>(window.start);
    const auto end = static_cast<float>(window.end());
    for (;;) {
        const float t = host.clock().GetTime();
        if (t >= start && t <= end)
            return true;
        if (t > end)
            return false;
        host.flip(PresentedFrame::Unchanged);
        if (stopRequested(context))
            return false;
    }
}

void playFrames(ScriptContext& context, ScriptHost& host, Scene& scene, int slot, const PlayWindow& window) {
    const auto end = static_cast<float>(window.end());
    host.showingSlot(slot, scene.fileName);
    Camera* camera = scene.cameras[static_cast<std::size_t>(window.camera - 1)].get();
    // OpenGL state alone, set once before the window's first frame, drawn or skipped: a skipped
    // frame may draw too (a picture-in-picture's picture), and must meet the lights a drawn one does.
    resetLights();
    float sceneTime = 0.0f;
    bool lastDrawn = true;
    for (;;) {
        const float t = host.clock().GetTime();
        if (t > end)
            break;
        scene.currentCamera = camera;
        sceneTime = static_cast<float>(static_cast<double>(t) - window.start + window.from);
        lastDrawn = host.drawing();
        if (lastDrawn) {
            host.clear();
            scene.render(sceneTime);
        } else {
            scene.advance(sceneTime);
        }
        host.flip(PresentedFrame::Show);
        if (stopRequested(context))
            return;
    }
    // The frames after the window (a wait, the gap before the next window) present the canvas as
    // the window's last frame left it, and a skip may end anywhere among them: a last frame that was
    // skipped is drawn now, unseen, Render alone, so that no actor advances twice. What the
    // current camera became during the frame (a camera switch) stays.
    if (!lastDrawn) {
        Camera* switched = scene.currentCamera;
        scene.currentCamera = camera;
        host.clear();
        scene.redraw(sceneTime);
        scene.currentCamera = switched;
    }
}

} // namespace

bool commandLoad(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    const auto name = scanner.word();
    std::unique_ptr<Scene>* slot = sceneSlot(context, scanner.number());
    if (slot == nullptr)
        return true;
    if (*slot)
        return false;
    // Without a name there is no file to load (an empty name would match the first file of all).
    if (!name || context.host == nullptr || context.vfs == nullptr)
        return false;
    context.sceneServices = context.host->sceneServices();
    context.sceneServices.musicSlots = &context.musicSlots;
    context.sceneServices.random = &context.random;
    *slot = std::make_unique<Scene>();
    Scene& scene = **slot;
    scene.attach(context.sceneServices);
    // The preview's reload tries a changed file with the scenes that opened it.
    const FileUseRecord::SceneScope scope(context.vfs->useRecord(), *name);
    if (!LwsReader::Load(*context.vfs, *name, scene, CreateActor)) {
        slot->reset();
        return false;
    }
    // A scene that could not be prepared in full still plays; what failed draws nothing.
    scene.Precalc(*context.vfs);
    return true;
}

bool commandKill(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    std::unique_ptr<Scene>* slot = sceneSlot(context, scanner.number());
    if (slot == nullptr || !*slot)
        return true;
    (*slot)->destroy();
    slot->reset();
    return true;
}

bool commandPlay(ScriptContext& context, std::string_view line) {
    LineScanner scanner(line);
    scanner.word();
    std::unique_ptr<Scene>* slot = sceneSlot(context, scanner.number());
    if (slot == nullptr)
        return true;
    if (!*slot || context.host == nullptr)
        return false;
    PlayWindow window;
    window.start = static_cast<std::uint32_t>(scanner.number().value_or(0));
    window.from = static_cast<std::uint32_t>(scanner.number().value_or(0));
    window.to = static_cast<std::uint32_t>(scanner.number().value_or(0));
    window.camera = scanner.number().value_or(0);
    if (stopRequested(context))
        return true;

    ScriptHost& host = *context.host;
    if (!waitForWindow(context, host, window))
        return true;
    Scene& scene = **slot;
    // Checked only now: a PLAY whose window has passed succeeds whatever camera it names.
    if (window.camera < 1 || static_cast<std::size_t>(window.camera) > scene.cameras.size())
        return false;
    if (stopRequested(context))
        return true;
    playFrames(context, host, scene, static_cast<int>(slot - context.sceneSlots.data()), window);
    return true;
}

void ScriptContext::freeSceneSlots() {
    for (auto& slot : sceneSlots) {
        if (slot)
            slot->destroy();
        slot.reset();
    }
}

} // namespace ostrel
