#include "actors/fade_actor.h"

#include "scene/lws_scanner.h"
#include "scene/object.h"

#include <GL/gl.h>

namespace ostrel {

namespace {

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
    if (opacity == 0.0f)
        return;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A quad of two units under identity matrices fills the viewport, whatever the camera.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 1.0f);
    const GLfloat colour[4] = {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                               static_cast<float>(blue) / 255.0f, opacity};
    glColor4fv(colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, 0.5f, 0.0f);
    glVertex3f(-0.5f, -0.5f, 0.0f);
    glVertex3f(0.5f, -0.5f, 0.0f);
    glVertex3f(0.5f, 0.5f, 0.0f);
    glEnd();
    // Blending, culling and the scaled modelview stay: every frame sets up what it draws with.
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

} // namespace ostrel
