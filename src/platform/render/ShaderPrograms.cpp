/*
 * Turns shader sources into linked GL programs, looks up their uniform locations and deletes the
 * programs again. Build makes kernel 0, then the shadow program, then the sky, and a failure
 * anywhere releases everything. Other kernels come through BuildKernel, which records each outcome
 * so that LinkKernel's eight links are not repeated until a release. The GL context must be
 * current throughout.
 */
#include "platform/render/ShaderPrograms.h"

#include "platform/render/RendererShaders.h"

namespace platform {

namespace {

// `header` goes first (the #version line and any #defines); `source` may be empty of them.
GLuint Compile(GLenum type, const char* source, std::string& error, const char* header = "") {
  GLuint s = glCreateShader(type);
  // GL joins the two strings in order, so a #version line in the header still comes ahead of the
  // source.
  const char* parts[2] = {header, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 on failure with the reason in `error`; no shader or program object is left behind on
// any path.
GLuint Link(const char* vs, const char* fs, std::string& error, const char* fragmentHeader = "",
            const char* vertexHeader = "") {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error, vertexHeader);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error, fragmentHeader);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

bool ShaderPrograms::LinkKernel(int k, std::string& error) {
  for (int v = 0; v < 8; ++v) {
    // The bits of v pick the variant: v = 5 gives textured 1, specular 0, perPixel 1.
    const int textured = (v / 4) % 2, specular = (v / 2) % 2, perPixel = v % 2;
    const std::string defines = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(k) +
                                "\n#define TEXTURED " + std::to_string(textured) + "\n#define SPECULAR " +
                                std::to_string(specular) + "\n#define PER_PIXEL " + std::to_string(perPixel) +
                                "\n";
    // The gamma source goes to the fragment stage only; the vertex stage gets just the defines.
    const std::string header = defines + shaders::kEncodeGamma;
    const GLuint program =
        Link(shaders::kSceneVertex, shaders::kSceneFragment, error, header.c_str(), defines.c_str());
    scenes_[k][textured][specular][perPixel].id = program;
    if (!program) {
      // The previous variant is still in use from its sampler setup, and GL puts off deleting a
      // program while it is current.
      glUseProgram(0);
      ReleaseKernel(k);
      return false;
    }
    auto u = [&](const char* name) { return glGetUniformLocation(program, name); };
    SceneUniforms& su = scenes_[k][textured][specular][perPixel].uniforms;
    // Filled by position: this order must match the declaration of SceneUniforms. A uniform the
    // variant does not use gets -1, which glUniform calls ignore.
    su = {u("uModel"),          u("uNormalMatrix"),
          u("uViewProjection"), u("uLightViewProjection"),
          u("uUvTransform"),    u("uNormalOffset"),
          u("uColor"),          u("uUseVertexColor"),
          u("uUseTexture"),     u("uTexture"),
          u("uEmission"),       u("uSmoothness"),
          u("uToSun"),          u("uSunColor"),
          u("uSkyAmbient"),     u("uGroundAmbient"),
          u("uFogColor"),       u("uFog"),
          u("uCameraPosition"), u("uShadowMap"),
          u("uReceiveShadows"), u("uShadowStrength"),
          u("uShadowTexel"),    u("uShadowOrigin"),
          u("uShadowDepth")};
    // Sampler units are fixed once, right after linking: colour texture on unit 0, the shadow
    // map on unit 1 (a sampler2D and a sampler2DShadow must never share a unit).
    glUseProgram(program);
    glUniform1i(su.texture, 0);
    glUniform1i(su.shadowMap, 1);
  }
  glUseProgram(0);
  return true;
}

bool ShaderPrograms::BuildKernel(int taps, std::string& error) {
  switch (kernels_[taps]) {
    case KernelState::kBuilt:
      return true;
    case KernelState::kFailed:
      return false;
    case KernelState::kUnbuilt:
      break;
  }
  const bool linked = LinkKernel(taps, error);
  // Overwrites the kUnbuilt that ReleaseKernel sets when a link fails, so later calls return false
  // without linking.
  kernels_[taps] = linked ? KernelState::kBuilt : KernelState::kFailed;
  return linked;
}

// Clears a kFailed state too, so the kernel can be tried again afterwards.
void ShaderPrograms::ReleaseKernel(int taps) {
  for (auto& byHighlight : scenes_[taps]) {
    for (auto& variants : byHighlight) {
      for (SceneProgram& p : variants) {
        if (p.id) glDeleteProgram(p.id);
        p = {};
      }
    }
  }
  kernels_[taps] = KernelState::kUnbuilt;
}

bool ShaderPrograms::Build(std::string& error) {
  const bool linked = BuildKernel(0, error);
  // Each step runs only if the one before worked, so `error` keeps the first failure's message.
  if (linked) shadow_.id = Link(shaders::kShadowVertex, shaders::kShadowFragment, error);
  const std::string skyHeader = std::string("#version 330 core\n") + shaders::kEncodeGamma;
  if (shadow_.id) sky_.id = Link(shaders::kSkyVertex, shaders::kSkyFragment, error, skyHeader.c_str());
  if (!linked || !shadow_.id || !sky_.id) {
    Release();
    return false;
  }
  shadow_.model = glGetUniformLocation(shadow_.id, "uModel");
  shadow_.lightViewProjection = glGetUniformLocation(shadow_.id, "uLightViewProjection");
  auto s = [&](const char* name) { return glGetUniformLocation(sky_.id, name); };
  sky_.inverseViewProjection = s("uInverseViewProjection");
  sky_.cameraPosition = s("uCameraPosition");
  sky_.top = s("uTop");
  sky_.horizon = s("uHorizon");
  sky_.ground = s("uGround");
  sky_.toSun = s("uToSun");
  sky_.sunColor = s("uSunColor");
  return true;
}

// Ids go back to 0 and the shadow and sky locations to -1, so a second call deletes nothing and
// Build can start over.
void ShaderPrograms::Release() {
  for (int k = 0; k < kKernels; ++k) ReleaseKernel(k);
  if (shadow_.id) glDeleteProgram(shadow_.id);
  if (sky_.id) glDeleteProgram(sky_.id);
  shadow_ = {};
  sky_ = {};
}

}  // namespace platform
