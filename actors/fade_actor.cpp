/*
 * Reads a fade colour from the null's line, then draws a quad over the whole viewport in that
 * colour, with the null's position X as the blend alpha.
 */
#include "actors/fade_actor.h"

#include "scene/lws_scanner.h"
#include "scene/object.h"

#include "draw/draw_device.h"

namespace ostrel {

namespace {

// A value that is not an integer leaves the channel unchanged; a negative one wraps to a large
// unsigned value.
void scanChannel(LwsScanner& scan, std::uint32_t& value) {
    std::int32_t number = 0;
    if (scan.integer(number))
        value = static_cast<std::uint32_t>(number);
}

} // namespace

bool FadeActor::Parse(std::string_view text, const VFS&, Scene&) {
    LwsScanner scan(text);
    scanChannel(scan, red);
    scanChannel(scan, green);
    scanChannel(scan, blue);
    return true;
}

void FadeActor::Render(Object& item, float) {
    const float opacity = item.position.x;
    // Only exactly 0 skips the draw; any other value, including a negative one, is passed on as
    // alpha.
    if (opacity == 0.0f)
        return;
    drawDevice().disable(Capability::Texture2D);
    drawDevice().disable(Capability::Lighting);
    drawDevice().enable(Capability::Blend);
    drawDevice().blendSourceAlpha();
    // A quad of two units under identity matrices fills the viewport, whatever the camera.
    drawDevice().matrixMode(MatrixStack::Projection);
    // The camera's projection is pushed so that it can be popped at the end; the modelview is not
    // pushed, and it stays scaled afterwards.
    drawDevice().pushMatrix();
    drawDevice().loadIdentity();
    drawDevice().matrixMode(MatrixStack::ModelView);
    drawDevice().loadIdentity();
    // Scaling by 2 stretches the quad's ±0.5 corners to ±1, which are the edges of clip space.
    drawDevice().scale(2.0f, 2.0f, 1.0f);
    const float colour[4] = {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                             static_cast<float>(blue) / 255.0f, opacity};
    drawDevice().colour(colour);
    drawDevice().material(colour);
    drawDevice().enable(Capability::CullFace);
    drawDevice().cullBackFaces();
    drawDevice().begin(Primitive::Quads);
    drawDevice().vertex(-0.5f, 0.5f, 0.0f);
    drawDevice().vertex(-0.5f, -0.5f, 0.0f);
    drawDevice().vertex(0.5f, -0.5f, 0.0f);
    drawDevice().vertex(0.5f, 0.5f, 0.0f);
    drawDevice().end();
    // Blending, culling and the scaled modelview stay: every frame sets up what it draws with.
    drawDevice().enable(Capability::Lighting);
    // Popping restores the camera's projection for whatever is drawn after the fade.
    drawDevice().matrixMode(MatrixStack::Projection);
    drawDevice().popMatrix();
}

} // namespace ostrel
