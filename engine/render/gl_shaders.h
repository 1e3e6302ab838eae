// GLSL sources of the GL backend (GL 3.3 core; a GLES 3.0 port swaps the version line).
#pragma once

namespace eng::glsl {

// The locations have to match the attribute set-up in the backend: the matrix fills 4 to 7 and the
// tint is 8. The light direction points away from the light, hence the minus sign: a face turned
// straight at the light gets ambient plus the full light colour, one turned away gets ambient
// only.
inline const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
out vec4 vColor;
out vec2 vUV;
out vec3 vToCamera;
// Lit per vertex: the low-poly faces are flat, so a face's light is the same at its corners,
// and the rasteriser has fewer inputs to set up per triangle. Fog stays per pixel, since
// the sea's few big triangles span the whole fog range.
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  // The material colour comes per instance, so one call draws a mesh in many colours.
  vec4 base = aTint * aColor;
  if (uLit == 1) {
    vec3 n = normalize(mat3(aModel) * aNormal);
    base.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
  }
  vColor = base;
  vUV = aUV;
  vToCamera = w.xyz - uCamPos;
  gl_Position = uViewProj * w;
}
)";

// Fog follows the straight distance to the camera, not the depth. With a range of 40 to 140, a
// point 90 away is mixed half and half with the fog colour; alpha stays untouched.
inline const char* kMeshFragment = R"(
in vec4 vColor;
in vec2 vUV;
in vec3 vToCamera;
uniform sampler2D uTex;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
  vec4 base = vColor * texture(uTex, vUV);
  vec3 c = base.rgb;
  if (uFog == 1) {
    float f = clamp((length(vToCamera) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  oColor = vec4(c, base.a);
}
)";

// Positions arrive in world space, so there is no model matrix.
inline const char* kStreamVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUV;
void main() {
  vColor = aColor;
  vUV = aUV;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Nearly transparent fragments are dropped instead of blended.
inline const char* kStreamFragment = R"(
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  oColor = vColor * uColor * texture(uTex, vUV);
  if (oColor.a < 0.004) discard;
}
)";

// The projector position is passed on undivided; dividing per vertex would interpolate wrongly
// under a perspective projector.
inline const char* kProjectorVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uProjector;
out vec4 vProj;
out vec3 vNormal;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vProj = uProjector * w;
  vNormal = mat3(aModel) * aNormal;
  gl_Position = uViewProj * w;
}
)";

// After the divide, the projector's volume spans -1 to 1 on each axis and the rest is dropped. An
// x of 0.5 samples the texture at 0.75. A surface facing the projector squarely has a dot product
// of -1 and passes, while one seen edge-on has 0 and is dropped.
inline const char* kProjectorFragment = R"(
in vec4 vProj;
in vec3 vNormal;
uniform vec3 uDir;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec3 p = vProj.xyz / vProj.w;
  if (any(greaterThan(abs(p), vec3(1.0)))) discard;
  // Only surfaces facing the projector receive the decal.
  if (dot(normalize(vNormal), uDir) > -0.05) discard;
  oColor = uColor * texture(uTex, p.xy * 0.5 + 0.5);
  if (oColor.a < 0.004) discard;
}
)";

}  // namespace eng::glsl
