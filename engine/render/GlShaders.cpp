/*
 * Keeps the GLSL bodies of the four programs and turns them into linked GL programs. A Program
 * value picks the vertex and fragment body, the header for desktop or ES goes in front, both
 * stages are compiled, and the linked program's id goes to the caller, who then owns it. A compile
 * or link failure is logged, frees what was made so far and comes back as 0. The attribute
 * locations in the vertex bodies are the ones Mesh::Bind sets up, so both must change together.
 * Building needs a current GL context; the functions that return source text do not.
 */
#include "engine/render/GlShaders.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

// The bodies below have no version line, because #version must come before any other code; putting
// one of these headers in front completes them.
const char* HEADER_CORE = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for float, and none for sampler2DShadow in
// either stage, so without these lines the surface shader would not compile there.
const char* HEADER_ES =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Meshes: vertex data in locations 0..3, the instance's model matrix in 4..7 and colours in 8 and 9.
const char* SURFACE_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aPaint;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 aMaskedColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvScaleOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out float vPaint;
out vec4 vColor;
out vec4 vMaskedColor;
out vec4 vLightPos;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vPaint = aPaint;
    vColor = aColor;
    vMaskedColor = aMaskedColor;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// ShadowFactor maps the light's clip space from -1..1 to 0..1 and treats points outside the map as
// lit. The bias grows from 0.0015 on faces towards the light to 0.0045 at grazing angles, which
// keeps a surface from shadowing itself. Nine depth comparisons are averaged for a soft edge: 3 of
// 9 lit at strength 0.6 gives 0.4 + 0.6 * 0.333 = 0.6 of the sunlight. Ambient light is not
// shadowed. Fog is linear: start 40 and end 220 give half fog at 130 metres, and the 0.001 floor
// avoids dividing by zero when both are equal.
const char* SURFACE_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in float vPaint;
in vec4 vColor;
in vec4 vMaskedColor;
in vec4 vLightPos;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadows;
uniform float uShadowStrength;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
layout(location = 0) out vec4 fragColor;

float ShadowFactor(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0));
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - bias));
    return mix(1.0, lit / 9.0, uShadowStrength);
}

void main() {
    // Painted parts take the mask colour instead of the base colour.
    vec4 albedo = mix(vColor, vMaskedColor, vPaint) * texture(uTexture, vUv);
    vec3 rgb = albedo.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uLightDir), 0.0);
        // Sky light from above, a little bounce from below.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        rgb = albedo.rgb * (ambient + uLightColor * ndl * ShadowFactor(n));
    }
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Particles: a unit quad per particle facing the camera; the instance matrix carries the centre
// (column 3) and the size (column 0, x). The whole quad takes the depth of the point one size
// nearer the camera than its centre: a puff of smoke at a wheel reaches into the road, and with
// per-pixel depth the road would cut off its lower half with a hard edge.
const char* PARTICLE_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPos;
uniform float uNearClip;
out vec2 vQuad;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 centre = aModel[3].xyz;
    float size = aModel[0].x;
    vec3 world = centre + (uCameraRight * aPos.x + uCameraUp * aPos.y) * size;
    vQuad = aPos.xy;
    vColor = aColor;
    vWorld = world;
    vec4 clip = uViewProj * vec4(world, 1.0);
    vec3 toCamera = uCameraPos - centre;
    float dist = length(toCamera);
    float push = clamp(min(size, dist - uNearClip * 1.5), 0.0, size);
    vec4 front = uViewProj * vec4(centre + toCamera / max(dist, 1e-4) * push, 1.0);
    clip.z = front.z / max(front.w, 1e-4) * clip.w;
    gl_Position = clip;
}
)";

// The puff is round: r reaches 1 at half a unit from the quad's centre, and alpha fades out
// between r = 0.35 and 1, so the corners are discarded. Additive particles are multiplied by alpha
// here and fade to black in fog, since adding black changes nothing, while adding the fog colour
// would brighten the picture. The others blend towards the fog colour and keep their alpha.
const char* PARTICLE_FS = R"(
in vec2 vQuad;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform int uAdditive;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vQuad) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, r));
    if (a <= 0.003) discard;
    vec3 rgb = vColor.rgb;
    float f = 0.0;
    if (uFog.z > 0.5) f = clamp((distance(vWorld, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    if (uAdditive != 0) fragColor = vec4(rgb * a * (1.0 - f), 1.0);
    else fragColor = vec4(mix(rgb, uFogColor, f), a);
}
)";

// Uses the same locations 0 and 4 as the surface shader, so a mesh's vertex array serves both
// programs unchanged.
const char* SHADOW_VS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

// Nothing is discarded and no texture is read, so a triangle casts its whole shape, whatever its
// material's alpha.
const char* SHADOW_FS = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A full-screen triangle with the sky gradient: fog colour at the horizon, sky colour above.
const char* SKY_VS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel is taken back to the world on the near plane (z -1) and the far plane (z 1), and the
// difference is the view direction, so no camera position is needed. The division by w undoes the
// perspective. The exponent 0.55 lets the sky colour come in quickly above the horizon: dir.y =
// 0.25 already gives about 0.47 of it. Below, the ground colour is complete at dir.y = -0.25.
const char* SKY_FS = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 rgb = dir.y >= 0.0 ? mix(uHorizon, uSkyTop, pow(clamp(dir.y, 0.0, 1.0), 0.55))
                            : mix(uHorizon, uGround, clamp(-dir.y * 4.0, 0.0, 1.0));
    fragColor = vec4(rgb, 1.0);
}
)";

// Returns a shader the caller must delete, or 0 after logging; `what` serves the log message
// alone.
GLuint Compile(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    // A null length array tells GL to read up to the terminating zero. GL copies the text, so src
    // may go away after this call.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so it stays a valid string even if the driver writes nothing; a longer
        // message is cut to fit.
        char logText[2048] = {};
        glGetShaderInfoLog(s, sizeof logText, nullptr, logText);
        log::Errorf("Shader {} ({}) does not compile: {}", what,
                    type == GL_VERTEX_SHADER ? "vertex" : "fragment", logText);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

const char* Name(Program p) {
    switch (p) {
        case Program::Surface:
            return "surface";
        case Program::Particle:
            return "particle";
        case Program::Shadow:
            return "shadow";
        case Program::Sky:
            return "sky";
    }
    // Reached for a value outside the enum. The switch has no default, so compilers can warn when
    // a new program lacks a case.
    return "?";
}

}  // namespace

// The last branch takes whatever is not named before it: a new Program value without a branch here
// would silently get the sky's source.
std::string VertexSource(Program which, bool gles) {
    const char* body = which == Program::Surface    ? SURFACE_VS
                       : which == Program::Particle ? PARTICLE_VS
                       : which == Program::Shadow   ? SHADOW_VS
                                                    : SKY_VS;
    return std::string(gles ? HEADER_ES : HEADER_CORE) + body;
}

// Must choose the same program as VertexSource, because the in variables here are matched by name
// with the vertex stage's out variables when linking.
std::string FragmentSource(Program which, bool gles) {
    const char* body = which == Program::Surface    ? SURFACE_FS
                       : which == Program::Particle ? PARTICLE_FS
                       : which == Program::Shadow   ? SHADOW_FS
                                                    : SKY_FS;
    return std::string(gles ? HEADER_ES : HEADER_CORE) + body;
}

const char* ShaderHeader(bool gles) {
    return gles ? HEADER_ES : HEADER_CORE;
}

unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, const char* name) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is merely marked by this and goes away with the program, so nothing but
    // the program id is left to manage, also when linking fails.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char logText[2048] = {};
        glGetProgramInfoLog(p, sizeof logText, nullptr, logText);
        log::Errorf("Shader program {} does not link: {}", name, logText);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The gles flag has to suit the current context, since it decides which language version the
// driver is asked to compile.
unsigned BuildProgram(Program which, bool gles) {
    return LinkProgram(VertexSource(which, gles), FragmentSource(which, gles), Name(which));
}

}  // namespace engine::gl
