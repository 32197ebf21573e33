#include "script/loading_screen.h"

#include "base/demo_clock.h"
#include "datafile/vfs.h"
#include "script/script_command.h"
#include "sound/sound.h"
#include "textures/texture_cache.h"

#include "draw/draw_device.h"

namespace ostrel {

namespace {

constexpr float kFadeLength = 150.0f;
constexpr float kFadeStep = 0.006666667f; // 1 / kFadeLength as the fades have always rounded it
constexpr int kTuneVolume = 40;
constexpr std::uint32_t kPictureName = 255;

class ScriptLoadingHost : public LoadingHost {
  public:
    explicit ScriptLoadingHost(ScriptHost& host) : host_(host) {}
    SoundSystem& sound() override { return *host_.sceneServices().sound; }
    TextureCache& textureCache() override { return *host_.sceneServices().textureCache; }
    DemoClock& clock() override { return host_.clock(); }
    Viewport viewport() override { return loadingViewport(host_.sceneServices().canvas); }
    void setVolume(std::uint32_t channel, int volume) override { sound().channelSetVolume(channel, volume); }
    bool drawing() override { return host_.drawingLoadingScreen(); }
    bool warmsUpScenes() override { return host_.warmsUpScenes(); }
    void clear() override { host_.clear(); }
    void flip() override { host_.flip(PresentedFrame::LoadingScreen); }

  private:
    ScriptHost& host_;
};

Music& loadingMusic(ScriptContext& context, LoadingHost& host) {
    if (!context.loadingMusic)
        context.loadingMusic = std::make_unique<Music>(host.sound());
    return *context.loadingMusic;
}

// The texture environment stays at its default, so the colour's alpha is the picture's opacity over
// the black cleared frame, and a frame of opacity 0 is discarded whole by the alpha test.
void setFadeState() {
    drawDevice().enable(Capability::Texture2D);
    drawDevice().bindTexture(kPictureName);
    drawDevice().enable(Capability::Blend);
    drawDevice().blendSourceAlpha();
    drawDevice().enable(Capability::AlphaTest);
    drawDevice().alphaGreater(0.0f);
    drawDevice().disable(Capability::Lighting);
    drawDevice().matrixMode(MatrixStack::Projection);
    drawDevice().loadIdentity();
    drawDevice().matrixMode(MatrixStack::ModelView);
    drawDevice().loadIdentity();
    drawDevice().scale(2.0f, 2.0f, 1.0f);
}

void drawPicture(const ScriptContext& context, float opacity) {
    drawDevice().colour(1.0f, 1.0f, 1.0f, opacity);
    // Without a picture texture 255 holds nothing (or an earlier picture): the frame stays black.
    if (!context.loadingPicture)
        return;
    drawDevice().begin(Primitive::Quads);
    drawDevice().texCoord(0.0f, 1.0f);
    drawDevice().vertex(-0.5f, 0.5f, 0.0f);
    drawDevice().texCoord(0.0f, 0.0f);
    drawDevice().vertex(-0.5f, -0.5f, 0.0f);
    drawDevice().texCoord(1.0f, 0.0f);
    drawDevice().vertex(0.5f, -0.5f, 0.0f);
    drawDevice().texCoord(1.0f, 1.0f);
    drawDevice().vertex(0.5f, 0.5f, 0.0f);
    drawDevice().end();
}

// One frame of a fade, drawn only when somebody will look at it. A fade skipped to its end still
// leaves its last picture on the canvas, as the unbroken show does, for the frames that present the
// canvas unchanged after it (a WAIT before the first PLAY).
class FadeFrame {
  public:
    void draw(const ScriptContext& context, LoadingHost& host, float opacity) {
        opacity_ = opacity;
        drawn_ = host.drawing();
        if (drawn_)
            paint(context, host);
    }
    void leaveOnCanvas(const ScriptContext& context, LoadingHost& host) const {
        if (!drawn_)
            paint(context, host);
    }

  private:
    void paint(const ScriptContext& context, LoadingHost& host) const {
        host.clear();
        drawPicture(context, opacity_);
    }

    float opacity_ = 0.0f;
    bool drawn_ = true;
};

void loadPicture(ScriptContext& context) {
    context.loadingPicture.reset();
    const VfsFile* file = context.vfs->Find(std::string(kLoadingPicture));
    if (file == nullptr)
        return;
    auto picture = std::make_unique<Texture>();
    picture->glName = kPictureName;
    if (picture->Load(*file))
        context.loadingPicture = std::move(picture);
}

// Every loaded scene drawn once at scene time 0, where a scene is most often first played from,
// while the picture stands between the fades: the renderer builds its code for the scenes' states
// now instead of in their first frames of the show. The frame is cleared after; the fade that
// follows draws every frame it presents whole.
void warmUpScenes(ScriptContext& context, LoadingHost& host) {
    bool drawn = false;
    for (const auto& scene : context.sceneSlots)
        if (scene)
            drawn = scene->warmUp(0.0f) || drawn;
    if (drawn)
        host.clear();
}

} // namespace

Viewport loadingViewport(const CanvasLayout& canvas) {
    if (!canvas.letterbox)
        return {0, 0, canvas.width, canvas.height};
    return {0, static_cast<std::int32_t>(static_cast<double>(canvas.height - canvas.letterboxHeight) * 0.5),
            canvas.width, canvas.letterboxHeight};
}

bool loadingStart(ScriptContext& context, LoadingHost& host) {
    if (context.vfs == nullptr)
        return false;
    const VfsFile* tune = context.vfs->Find(std::string(kLoadingTune));
    if (tune == nullptr)
        return false;
    Music& music = loadingMusic(context, host);
    music.Load(*tune);
    music.Play(0, 0, 1);
    host.setVolume(music.handle(), kTuneVolume);

    const Viewport viewport = host.viewport();
    drawDevice().viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    loadPicture(context);
    setFadeState();

    DemoClock& clock = host.clock();
    clock.SetTime(0.0f);
    FadeFrame frame;
    do {
        frame.draw(context, host, clock.GetTime() * kFadeStep);
        host.flip();
    } while (clock.GetTime() < kFadeLength);
    frame.leaveOnCanvas(context, host);
    return true;
}

bool loadingEnd(ScriptContext& context, LoadingHost& host) {
    if (context.vfs == nullptr || !host.textureCache().Load(*context.vfs))
        return false;
    if (host.warmsUpScenes())
        warmUpScenes(context, host);
    setFadeState();

    Music& music = loadingMusic(context, host);
    DemoClock& clock = host.clock();
    clock.SetTime(0.0f);
    FadeFrame frame;
    do {
        const float opacity = 1.0f - clock.GetTime() * kFadeStep;
        host.setVolume(music.handle(), static_cast<int>(opacity * static_cast<float>(kTuneVolume)));
        frame.draw(context, host, opacity);
        host.flip();
    } while (clock.GetTime() < kFadeLength);
    frame.leaveOnCanvas(context, host);

    music.Stop();
    music.Free();
    if (context.loadingPicture) {
        // Texture 255 itself stays; only the record and its decoded copy go.
        context.loadingPicture->releaseBitmap();
        context.loadingPicture->releaseName();
        context.loadingPicture.reset();
    }
    drawDevice().enable(Capability::Lighting);
    drawDevice().disable(Capability::Blend);
    drawDevice().disable(Capability::AlphaTest);
    return true;
}

bool commandLoadingStart(ScriptContext& context, std::string_view) {
    if (context.host == nullptr)
        return context.vfs != nullptr && context.vfs->Find(std::string(kLoadingTune)) != nullptr;
    ScriptLoadingHost host(*context.host);
    return loadingStart(context, host);
}

bool commandLoadingEnd(ScriptContext& context, std::string_view) {
    if (context.host == nullptr)
        return context.vfs != nullptr;
    ScriptLoadingHost host(*context.host);
    return loadingEnd(context, host);
}

} // namespace ostrel
