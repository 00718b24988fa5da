#pragma once
// GLSL 3.30 sources of the renderer's three programs. Colours arrive linear; the scene and
// sky write sRGB-encoded colour to an ordinary (non-sRGB) framebuffer. The scene's program
// is built once per shadow kernel, texturing, highlight and shading: both its shaders follow
// a header (the #version line and the defines) that defines SHADOW_TAPS (taps per side, 0 =
// no shadows), TEXTURED (0: the material has no texture), SPECULAR (0: the material's
// smoothness is 0, so it has no highlight) and PER_PIXEL (1: a smooth mesh, lit per pixel;
// 0: a flat-shaded one, whose sun and ambient light are reckoned per vertex), so the kernel
// is unrolled at compile time rather than looped over a uniform (a software rasteriser pays
// dearly for the loop, and runs both sides of a branch), and a pixel does no lookup or
// highlight whose result it would throw away. The highlight is always reckoned per pixel.
// Both fragment shaders follow kEncodeGamma (in their header).

namespace platform::shaders {

inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUvTransform;   // xy scale, zw offset
uniform float uNormalOffset; // metres: pushes the shadow lookup off the surface
uniform vec4 uColor;          // linear
uniform bool uUseVertexColor;
uniform vec3 uToSun;          // unit, toward the sun
uniform vec3 uSunColor;       // linear, times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform bool uReceiveShadows;
uniform float uShadowStrength;
out vec3 vWorld;
out vec2 vUv;
out vec3 vLight;  // the shadow map's uv and depth (the sun's box is orthographic: w is 1)
out vec4 vLit;    // rgb: the colour under ambient light and the sun's share no shadow takes; a: alpha
out vec3 vSun;    // the colour under the sun's share a shadow takes away
#if SPECULAR || PER_PIXEL
out vec3 vNormal;
#endif
#if PER_PIXEL
out vec4 vColor;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec4 color = vec4(pow(aColor.rgb, vec3(2.2)), aColor.a);  // sRGB vertex colours, made linear
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vLight = (uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
#if SPECULAR || PER_PIXEL
  vNormal = n;
#endif
#if PER_PIXEL
  vColor = color;
#endif
  // Lit here, once a vertex: the art is flat shaded (a face's vertices share its normal), so
  // the sun and the ambient light are the same all over a face, and the colour interpolated
  // across it is what each of its pixels computed before. Only the highlight, which follows
  // the view across a face, is left to the pixels. Smooth meshes (PER_PIXEL) are lit per
  // pixel from the interpolated normal instead.
  vec4 base = uUseVertexColor ? uColor * color : uColor;
  float facing = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float shadowed = uReceiveShadows ? uShadowStrength : 0.0;
  vLit = vec4(base.rgb * (ambient + uSunColor * (facing * (1.0 - shadowed))), base.a);
  vSun = base.rgb * uSunColor * (facing * shadowed);
  gl_Position = uViewProjection * world;
}
)";

// Shared by the fragment shaders (after their header): linear colour to the sRGB encoding,
// x^(1/2.2) fitted with square roots (within 1/255 everywhere, 0.3/255 above 2%), which a
// software rasteriser computes far faster than pow.
inline constexpr const char* kEncodeGamma = R"(
vec3 EncodeGamma(vec3 c) {
  c = max(c, vec3(0.0));
  vec3 s = sqrt(c);
  return 0.95500 * s + 0.09553 * sqrt(s) - 0.05114 * c;
}
)";

inline constexpr const char* kSceneFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec3 vLight;
in vec4 vLit;
in vec3 vSun;
#if SPECULAR || PER_PIXEL
in vec3 vNormal;
#endif
#if PER_PIXEL
in vec4 vColor;
#endif
out vec4 fragColor;
uniform vec4 uColor;          // linear
uniform bool uUseVertexColor;
uniform bool uUseTexture;
uniform sampler2D uTexture;   // sRGB texture: sampled linear
uniform vec3 uEmission;
uniform float uSmoothness;
uniform vec3 uToSun;          // unit, toward the sun
uniform vec3 uSunColor;       // linear, times intensity
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;            // start, end (metres from the camera)
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform bool uReceiveShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;   // one texel in shadow-map uv
// The kept map (see ShadowCache) holds the light plane's texels modulo its size: a point of
// the sun's box at uv p lives at p + uShadowOrigin (the box's first texel, wrapping), and its
// depth in the map's own range is p.z * uShadowDepth.x + uShadowDepth.y.
uniform vec2 uShadowOrigin;
uniform vec2 uShadowDepth;

#if SHADOW_TAPS > 0
float SunVisibility() {
  vec3 p = vLight;
  if (p.z >= 1.0) return 1.0;
  vec2 edge = min(p.xy, 1.0 - p.xy);
  if (edge.x <= 0.0 || edge.y <= 0.0) return 1.0;
  // Each tap is already a bilinear 2x2 comparison; taps sit a texel and a half apart.
  // A tap is held to the box's outer texels' centres, as a map of the box alone clamps to
  // its edge.
  float sum = 0.0;
  const float start = -0.5 * float(SHADOW_TAPS - 1);
  float depth = p.z * uShadowDepth.x + uShadowDepth.y;
  vec2 lo = vec2(0.5 * uShadowTexel), hi = vec2(1.0 - 0.5 * uShadowTexel);
  for (int x = 0; x < SHADOW_TAPS; ++x) {
    for (int y = 0; y < SHADOW_TAPS; ++y) {
      vec2 o = (vec2(x, y) + start) * uShadowTexel * 1.5;
      sum += texture(uShadowMap, vec3(clamp(p.xy + o, lo, hi) + uShadowOrigin, depth));
    }
  }
  // Fade out toward the border of the shadowed area instead of ending in a hard line.
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  return mix(1.0, sum / float(SHADOW_TAPS * SHADOW_TAPS), fade);
}
#else
float SunVisibility() { return 1.0; }
#endif

void main() {
  // Both samplers are read outside branches: implicit derivatives stay defined.
#if TEXTURED
  vec4 texel = texture(uTexture, vUv);
#endif
  float visible = SunVisibility();
#if PER_PIXEL
  if (!uReceiveShadows) visible = 1.0;
  vec4 base = uColor;
  if (uUseVertexColor) base *= vColor;
#if TEXTURED
  if (uUseTexture) base *= texel;
#endif
  vec3 n = normalize(vNormal);
  float facing = max(dot(n, uToSun), 0.0);
  float direct = facing * mix(1.0 - uShadowStrength, 1.0, visible);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 color = base.rgb * (ambient + uSunColor * direct);
  float alpha = base.a;
#else
  vec3 color = vLit.rgb + vSun * visible;
  float alpha = vLit.a;
#if TEXTURED
  if (uUseTexture) {
    color *= texel.rgb;
    alpha *= texel.a;
  }
#endif
#endif
#if SPECULAR
  if (!uReceiveShadows) visible = 1.0;
#if !PER_PIXEL
  vec3 n = normalize(vNormal);
  float facing = max(dot(n, uToSun), 0.0);
#endif
  vec3 toEye = normalize(uCameraPosition - vWorld);
  vec3 halfway = normalize(uToSun + toEye);
  float shine = pow(max(dot(n, halfway), 0.0), mix(8.0, 128.0, uSmoothness));
  color += uSunColor * shine * uSmoothness * facing * visible * 0.35;
#endif
  color += uEmission;
  float fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPosition));
  color = mix(color, uFogColor, fog);
  fragColor = vec4(EncodeGamma(color), alpha);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
  float h = dir.y;
  vec3 sky = h >= 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, clamp(-h * 5.0, 0.0, 1.0));
  float s = max(dot(dir, uToSun), 0.0);
  sky += uSunColor * (pow(s, 1200.0) * 3.0 + pow(s, 16.0) * 0.12) * step(-0.02, h);
  fragColor = vec4(EncodeGamma(sky), 1.0);
}
)";

}  // namespace platform::shaders
