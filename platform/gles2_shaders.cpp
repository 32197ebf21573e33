/*
 * Holds the GLSL sources as raw strings for the shader back end. The vertex shader lights each
 * vertex in eye space and writes a front and a back colour. The fragment shader picks one of them,
 * multiplies in the texture and discards for the alpha test, so the two must agree on vFront,
 * vBack and vTexCoord.
 */
#include "platform/gles2_shaders.h"

namespace ostrel {

// The light loop stops at uLightCount, and the arrays cap it at eight. A light with w 0 is
// directional and unattenuated; otherwise attenuation is 1 / (k.x + k.y d + k.z d²), so k = (1,
// 0.5, 0) at distance 2 gives 0.5. With lighting off both sides get uColour; with two-sided off
// the back copies the front.
const char* const kGles2VertexShader = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec2 aTexCoord;
uniform mat4 uModelView;
// The rows of projection times model-view, so each clip coordinate is one four-term dot product
// of a row with the point, as the fixed-function pipeline forms it.
uniform mat4 uModelViewProjectionRows;
uniform mat3 uNormalMatrix;
uniform bool uLighting;
uniform bool uNormalize;
uniform bool uTwoSided;
uniform vec4 uColour;
uniform vec4 uMaterial;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightAttenuation[8];
varying vec4 vFront;
varying vec4 vBack;
varying vec2 vTexCoord;

vec3 shade(vec3 eye, vec3 n) {
    vec3 sum = vec3(0.2) * uMaterial.rgb;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount)
            break;
        vec4 p = uLightPosition[i];
        vec3 toLight;
        float attenuation = 1.0;
        if (p.w == 0.0) {
            toLight = normalize(p.xyz);
        } else {
            vec3 d = p.xyz / p.w - eye;
            float distance = length(d);
            toLight = d / distance;
            vec3 k = uLightAttenuation[i];
            attenuation = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
        }
        sum += attenuation * max(dot(n, toLight), 0.0) * uLightDiffuse[i] * uMaterial.rgb;
    }
    return clamp(sum, 0.0, 1.0);
}

void main() {
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    gl_Position = vec4(aPosition, 1.0) * uModelViewProjectionRows;
    vTexCoord = aTexCoord;
    if (!uLighting) {
        vFront = uColour;
        vBack = uColour;
        return;
    }
    vec3 n = uNormalMatrix * aNormal;
    if (uNormalize)
        n = normalize(n);
    vec3 position = eye.xyz / eye.w;
    vFront = vec4(shade(position, n), uMaterial.a);
    vBack = uTwoSided ? vec4(shade(position, -n), uMaterial.a) : vFront;
}
)";

// highp is declared because GLSL ES sets no default float precision in fragment shaders. An alpha
// equal to the reference is discarded, so only a larger alpha passes.
const char* const kGles2FragmentShader = R"(
precision highp float;
uniform bool uTextured;
uniform sampler2D uSampler;
uniform bool uAlphaTest;
uniform float uAlphaReference;
varying vec4 vFront;
varying vec4 vBack;
varying vec2 vTexCoord;

void main() {
    vec4 colour = gl_FrontFacing ? vFront : vBack;
    if (uTextured)
        colour *= texture2D(uSampler, vTexCoord);
    if (uAlphaTest && colour.a <= uAlphaReference)
        discard;
    gl_FragColor = colour;
}
)";

} // namespace ostrel
