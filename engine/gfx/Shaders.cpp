/*
 * Holds the GLSL sources of the surface, sky and UI programs and builds them. Each Build function
 * calls Link, which compiles both stages through Compile, and then Find to look up the uniforms.
 * Checked ends both compiling and linking: it passes on a good object's id or deletes the object
 * and returns 0, so 0 means failure all the way up. The attribute locations in the sources must
 * agree with enum Attribute, and the names given to Find with the sources' uniforms.
 */
#include "engine/gfx/Shaders.h"

#include <initializer_list>
#include <utility>

#include "engine/gfx/Gl.h"

namespace engine::gfx {

namespace {

// The hull is pushed out in world space after the model transform, so a rim's width does not grow
// with the object's scale. The UV transform scales by xy and then shifts by zw: 0.5 with scale 2
// and shift 0.25 gives 1.25. The view-space distance is passed on for the fog.
constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel, uViewProj, uView;
uniform vec4 uUvTransform;
uniform float uExtrude;
uniform vec3 uHullCentre;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out float vDistance;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  // A hull grows away from its centre, so that faces meeting at an edge stay joined.
  vec3 out_ = mat3(uModel) * (aPosition - uHullCentre);
  if (uExtrude > 0.0 && length(out_) > 0.0) world.xyz += normalize(out_) * uExtrude;
  gl_Position = uViewProj * world;
  vDistance = length((uView * world).xyz);
  vNormal = mat3(uModel) * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColour = aColour;
}
)";

// A zero normal cannot be normalised, so it counts as fully turned to the sun. The alpha cut comes
// after the colours are multiplied, and fog comes last and leaves alpha alone. In linear fog from
// 10 to 50, a point at 20 gives (50 - 20) / 40 = 0.75 and keeps three quarters of its colour; the
// 1e-4 prevents a division by zero when start equals end.
constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in float vDistance;
uniform sampler2D uTexture;
uniform vec4 uColour;
uniform int uLighting, uVertexColour, uFogMode;
uniform vec3 uAmbient, uSunDirection, uSunColour, uFogColour, uFogParams;
uniform float uAlphaCut;
out vec4 fragColour;
void main() {
  vec4 c = texture(uTexture, vUv) * uColour;
  if (uVertexColour == 1) c *= vColour;
  if (uLighting == 1) {
    float turned = length(vNormal) > 0.0 ? max(dot(normalize(vNormal), -uSunDirection), 0.0) : 1.0;
    c.rgb *= uAmbient + uSunColour * turned;
  } else if (uLighting == 2) {
    c.rgb *= vColour.rgb;
  }
  if (c.a < uAlphaCut) discard;
  if (uFogMode != 0) {
    float f = uFogMode == 1 ? (uFogParams.y - vDistance) / max(uFogParams.y - uFogParams.x, 1e-4)
            : uFogMode == 2 ? exp(-uFogParams.z * vDistance)
                            : exp(-pow(uFogParams.z * vDistance, 2.0));
    c.rgb = mix(uFogColour, c.rgb, clamp(f, 0.0, 1.0));
  }
  fragColour = c;
}
)";

// One triangle over the whole view; each pixel's ray gives the sky's colour.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The ray runs from the pixel's point on the near plane to the one on the far plane. Below the
// horizon the ground colour is complete at ray.y = -0.25; above it the power of 0.6 hurries the
// blend, so ray.y = 0.25 is already about 0.44 of the way to the zenith.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uZenith, uHorizon, uGround;
out vec4 fragColour;
void main() {
  vec4 nearPoint = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 c = ray.y >= 0.0 ? mix(uHorizon, uZenith, pow(ray.y, 0.6)) : mix(uHorizon, uGround, min(-ray.y * 4.0, 1.0));
  fragColour = vec4(c, 1.0);
}
)";

// The shader or program when its status holds; else its log in `why`, and 0.
template <class Status, class InfoLog, class Delete>
unsigned Checked(unsigned id, GLenum pname, Status status, InfoLog infoLog, Delete remove, std::string* why) {
  GLint ok = 0;
  status(id, pname, &ok);
  if (ok) return id;
  // A longer log is cut to 1023 characters and its terminator.
  char log[1024] = {};
  infoLog(id, sizeof log, nullptr, log);
  if (why) *why = log;
  remove(id);
  return 0;
}

// Positions arrive in clip space already, as AddRect writes them, so no matrix is needed.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
out vec2 vUv;
out vec4 vColour;
void main() {
  gl_Position = vec4(aPosition.xy, 0.0, 1.0);
  vUv = aUv;
  vColour = aColour;
}
)";

// The variable inside is the distance to the nearer edge on each axis, negative beyond it. With a
// softness of 40, a pixel 10 from the edge gets a quarter of its alpha; a softness of 0 leaves a
// hard edge.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform vec4 uClip;      // x0, y0, x1, y1 in pixels
uniform vec2 uSoftness;  // pixels
out vec4 fragColour;
void main() {
  vec2 p = gl_FragCoord.xy;
  vec2 inside = min(p - uClip.xy, uClip.zw - p);
  if (inside.x < 0.0 || inside.y < 0.0) discard;
  vec2 fade = clamp(inside / max(uSoftness, vec2(1e-4)), 0.0, 1.0);
  vec4 c = texture(uTexture, vUv) * vColour;
  c.a *= min(uSoftness.x > 0.0 ? fade.x : 1.0, uSoftness.y > 0.0 ? fade.y : 1.0);
  if (c.a <= 0.0) discard;
  fragColour = c;
}
)";

unsigned Compile(unsigned type, const char* source, std::string* why) {
  unsigned shader = gl::CreateShader(type);
  gl::ShaderSource(shader, 1, &source, nullptr);
  gl::CompileShader(shader);
  return Checked(shader, GL_COMPILE_STATUS, gl::GetShaderiv, gl::GetShaderInfoLog, gl::DeleteShader, why);
}

unsigned Link(const char* vertex, const char* fragment, std::string* why) {
  unsigned vs = Compile(GL_VERTEX_SHADER, vertex, why);
  // The fragment stage is skipped when the vertex stage failed, which keeps the vertex log in why.
  unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, why) : 0;
  if (!fs) {
    if (vs) gl::DeleteShader(vs);
    return 0;
  }
  unsigned program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::LinkProgram(program);
  // Attached shaders are only marked for deletion and go with the program, so both can be released
  // before the link is checked.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  return Checked(program, GL_LINK_STATUS, gl::GetProgramiv, gl::GetProgramInfoLog, gl::DeleteProgram, why);
}

void Find(unsigned program, std::initializer_list<std::pair<int*, const char*>> uniforms) {
  // A name the linked program does not use gives -1, which later uniform calls ignore, so it is no
  // error here.
  for (auto [slot, name] : uniforms) *slot = gl::GetUniformLocation(program, name);
}

}  // namespace

bool BuildSurfaceProgram(SurfaceProgram& p, std::string* why) {
  p.id = Link(kSurfaceVertex, kSurfaceFragment, why);
  // On failure the uniform locations are left as they were.
  if (!p.id) return false;
  Find(p.id, {{&p.model, "uModel"},
              {&p.viewProj, "uViewProj"},
              {&p.view, "uView"},
              {&p.colour, "uColour"},
              {&p.uvTransform, "uUvTransform"},
              {&p.texture, "uTexture"},
              {&p.lighting, "uLighting"},
              {&p.vertexColour, "uVertexColour"},
              {&p.ambient, "uAmbient"},
              {&p.sunDirection, "uSunDirection"},
              {&p.sunColour, "uSunColour"},
              {&p.fogMode, "uFogMode"},
              {&p.fogColour, "uFogColour"},
              {&p.fogParams, "uFogParams"},
              {&p.alphaCut, "uAlphaCut"},
              {&p.extrude, "uExtrude"},
              {&p.hullCentre, "uHullCentre"}});
  return true;
}

bool BuildSkyProgram(SkyProgram& p, std::string* why) {
  p.id = Link(kSkyVertex, kSkyFragment, why);
  if (!p.id) return false;
  Find(p.id, {{&p.inverseViewProj, "uInverseViewProj"}, {&p.zenith, "uZenith"}, {&p.horizon, "uHorizon"},
              {&p.ground, "uGround"}});
  return true;
}

bool BuildUiProgram(UiProgram& p, std::string* why) {
  p.id = Link(kUiVertex, kUiFragment, why);
  if (!p.id) return false;
  Find(p.id, {{&p.texture, "uTexture"}, {&p.clip, "uClip"}, {&p.softness, "uSoftness"}});
  return true;
}

}  // namespace engine::gfx
