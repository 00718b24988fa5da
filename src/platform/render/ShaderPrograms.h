#pragma once
#include <epoxy/gl.h>

#include <string>

namespace platform {

// The renderer's GL programs (sources in RendererShaders.h) and their uniform locations:
// the scene program in one variant per shadow kernel, texturing, highlight and shading, the shadow-map
// program and the sky's. Build needs the GL context current; Release must run before it goes.
// A kernel's variants are built only when asked for (BuildKernel): no quality level uses
// every kernel, and each costs eight links at start.
class ShaderPrograms {
 public:
  struct SceneUniforms {
    GLint model, normalMatrix, viewProjection, lightViewProjection, uvTransform, normalOffset, color,
        useVertexColor, useTexture, texture, emission, smoothness, toSun, sunColor, skyAmbient, groundAmbient,
        fogColor, fog, cameraPosition, shadowMap, receiveShadows, shadowStrength, shadowTexel, shadowOrigin,
        shadowDepth;
  };
  struct SceneProgram {
    GLuint id = 0;
    SceneUniforms uniforms{};
  };
  struct ShadowProgram {
    GLuint id = 0;
    GLint model = -1, lightViewProjection = -1;
  };
  struct SkyProgram {
    GLuint id = 0;
    GLint inverseViewProjection = -1, cameraPosition = -1, top = -1, horizon = -1, ground = -1, toSun = -1,
          sunColor = -1;
  };

  // Scene variants by PCF taps per side of the shadow lookup: 0 (no shadow lookup at all)
  // to kKernels - 1.
  static constexpr int kKernels = 4;

  // The shadow-map and sky programs and the shadowless scene variants (kernel 0). False,
  // with the driver's message in `error` and nothing left built, when a program does not
  // compile or link.
  bool Build(std::string& error);
  // The scene variants of kernel `taps` in [1, kKernels), once: true when they are built
  // (now or before). False, with the driver's message in `error` the first time and none of
  // that kernel's variants left, when one does not compile or link; later calls for that
  // kernel then fail at once with `error` untouched, so a frame asks again at no cost.
  bool BuildKernel(int taps, std::string& error);
  bool hasKernel(int taps) const { return kernels_[taps] == KernelState::kBuilt; }
  void Release();

  // `taps` in [0, kKernels); `textured`: samples the material's texture; `specular`: draws
  // the sun's highlight (smoothness above 0); `perPixel`: lights a smooth mesh per pixel (a
  // flat-shaded one is lit per vertex). A program's uniforms are its own: per-frame values go
  // to every variant a frame uses. Kernel `taps` must be built (hasKernel).
  const SceneProgram& scene(int taps, bool textured, bool specular, bool perPixel) const {
    return scenes_[taps][textured ? 1 : 0][specular ? 1 : 0][perPixel ? 1 : 0];
  }
  const ShadowProgram& shadow() const { return shadow_; }
  const SkyProgram& sky() const { return sky_; }

 private:
  enum class KernelState { kUnbuilt, kBuilt, kFailed };
  bool LinkKernel(int taps, std::string& error);
  void ReleaseKernel(int taps);

  SceneProgram scenes_[kKernels][2][2][2];
  KernelState kernels_[kKernels]{};
  ShadowProgram shadow_;
  SkyProgram sky_;
};

}  // namespace platform
