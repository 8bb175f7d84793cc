// Private to engine/render: GLSL sources of the built-in shaders, written once for
// both GLSL 3.30 core and GLSL ES 3.00 (the version line is chosen at run time).
// Every shader outputs premultiplied colour.
#pragma once

namespace engine::glsl {

inline constexpr const char* kPrelude =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n";

inline constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  gl_Position = uViewProjection * vec4(aPosition, 0.0, 1.0);
}
)";

inline constexpr const char* kUnlitTextured = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 tint = vec4(uColor.rgb * uColor.a, uColor.a);
  fragColor = texture(uTexture, vUV) * vColor * tint;
}
)";

// The ground shadow: a strip whose v runs from transparent (0) to full (1).
inline constexpr const char* kVertexAlpha = R"(
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 tint = vec4(uColor.rgb * uColor.a, uColor.a);
  fragColor = vColor * tint * clamp(vUV.y, 0.0, 1.0);
}
)";

// uGlint: centre of the band in texture coordinates (x, y), half width, intensity.
// The band runs diagonally; moving its centre sweeps the highlight across.
inline constexpr const char* kGlint = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec4 uGlint;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 tint = vec4(uColor.rgb * uColor.a, uColor.a);
  vec4 base = texture(uTexture, vUV) * vColor * tint;
  float d = abs((vUV.x - uGlint.x) + (vUV.y - uGlint.y)) * 0.70710678;
  float band = 1.0 - smoothstep(0.0, max(uGlint.z, 1e-4), d);
  vec3 lit = min(base.rgb + vec3(band * uGlint.w) * base.a, vec3(base.a));
  fragColor = vec4(lit, base.a);
}
)";

}  // namespace engine::glsl
