#include "platform/render/Renderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RendererShaders.h"
#include "platform/render/Window.h"

namespace platform {

namespace {

Vector3 Linear(Color c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Vertex {
  float position[3];
  float normal[3];
  std::uint8_t color[4];
  float uv[2];
};

// `header` goes first (the #version line and any #defines); `source` may be empty of them.
GLuint Compile(GLenum type, const char* source, std::string& error, const char* header = "") {
  GLuint s = glCreateShader(type);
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

GLuint Link(const char* vs, const char* fs, std::string& error, const char* fragmentHeader = "") {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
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

// Frustum planes (inward normals) of a view-projection matrix.
struct Frustum {
  std::array<Vector4, 6> planes;
  explicit Frustum(const Matrix4& m) {
    const Matrix4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  }
  bool Overlaps(const Bounds& b) const {
    for (const Vector4& p : planes) {
      // The box corner farthest along the plane's normal.
      const Vector3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y,
                      p.z >= 0 ? b.max.z : b.min.z);
      if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f) return false;
    }
    return true;
  }
};

// Whether any of `b` may lie inside the light's box (clip space of `lightViewProjection`,
// widened by `margin`): false only when all eight corners are beyond one of its faces.
bool InShadowBox(const Matrix4& lightViewProjection, const Bounds& b, float margin) {
  int below[3] = {0, 0, 0}, above[3] = {0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const Vector3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                         (c & 4) ? b.max.z : b.min.z);
    const Vector4 p = lightViewProjection * Vector4(corner, 1.0f);  // orthographic: w = 1
    for (int a = 0; a < 3; ++a) {
      below[a] += p[a] < -1.0f - margin;
      above[a] += p[a] > 1.0f + margin;
    }
  }
  for (int a = 0; a < 3; ++a) {
    if (below[a] == 8 || above[a] == 8) return false;
  }
  return true;
}

float DistanceToBox(Vector3 p, const Bounds& b) {
  const Vector3 d = glm::max(glm::max(b.min - p, p - b.max), Vector3(0.0f));
  return glm::length(d);
}

}  // namespace

struct Renderer::Gpu {
  struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
  };
  struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
  };
  struct Item {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    const Material* material;
    SubMesh sub;
    Matrix4 model;
    Bounds bounds;  // the renderer's, in the world
    float distance;
    bool transparent;
  };
  struct SceneUniforms {
    GLint model, normalMatrix, viewProjection, lightViewProjection, uvTransform, normalOffset, color,
        useVertexColor, useTexture, texture, emission, smoothness, toSun, sunColor, skyAmbient, groundAmbient,
        fogColor, fog, cameraPosition, shadowMap, receiveShadows, shadowStrength, shadowTexel;
  };

  // The scene program per shadow kernel and texturing: [PCF taps per side (0 = no shadows)]
  // [1 = samples the material's texture]. A program's uniforms are its own.
  static constexpr int kKernels = 4;
  GLuint scenes[kKernels][2] = {};
  SceneUniforms sceneUniforms[kKernels][2] = {};
  GLuint shadow = 0, sky = 0;
  GLint shadowModel = -1, shadowLightViewProjection = -1;
  GLint skyInverse = -1, skyCamera = -1, skyTop = -1, skyHorizon = -1, skyGround = -1, skyToSun = -1,
        skySunColor = -1;
  GLuint emptyVao = 0;
  GLuint whiteTexture = 0;

  GLuint shadowFbo = 0, shadowTexture = 0;
  int shadowSize = 0;

  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  int msaaSamples = 0, msaaW = 0, msaaH = 0;
  int maxSamples = 1;
  float maxAnisotropy = 1.0f;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::vector<Vertex> scratch;
  std::vector<Item> items;
  Material fallback{Color::Hex(0xD8D8D8), "Default"};
  std::uint64_t frames = 0;
  bool reportedError = false;

  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  GLuint TextureFor(const std::shared_ptr<Texture>& texture);
  void Sweep();
  // The sun, ambient and fog of `sky` for a view from `eye`; fog from `fogStart` to `fogEnd` m.
  void SetLighting(const SceneUniforms& su, const SkySettings& sky, Vector3 eye, float fogStart,
                   float fogEnd) const;
  void BindMaterial(const SceneUniforms& su, const Material& m);
  void EnsureShadowMap(int size);
  void EnsureMsaa(int samples, int w, int h);
  void Release();
};

const Renderer::Gpu::GpuMesh* Renderer::Gpu::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  auto it = meshes.find(mesh.get());
  if (it != meshes.end() && it->second.version == mesh->version() && it->second.owner.lock() == mesh) {
    return &it->second;
  }
  if (mesh->Validate() != "" || mesh->indices.empty()) return nullptr;
  GpuMesh& g = meshes[mesh.get()];
  g.owner = mesh;
  g.version = mesh->version();
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  const std::size_t n = mesh->positions.size();
  scratch.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vertex& v = scratch[i];
    const Vector3 p = mesh->positions[i];
    const Vector3 nrm = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
    const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
    const Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2(0.0f);
    v = {{p.x, p.y, p.z}, {nrm.x, nrm.y, nrm.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}, {uv.x, uv.y}};
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), scratch.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return &g;
}

GLuint Renderer::Gpu::TextureFor(const std::shared_ptr<Texture>& texture) {
  auto it = textures.find(texture.get());
  if (it != textures.end() && it->second.version == texture->version() &&
      it->second.owner.lock() == texture) {
    return it->second.id;
  }
  if (texture->width <= 0 || texture->height <= 0 ||
      texture->rgba.size() != static_cast<std::size_t>(texture->width) * texture->height * 4) {
    return whiteTexture;
  }
  GpuTexture& g = textures[texture.get()];
  g.owner = texture;
  g.version = texture->version();
  if (!g.id) glGenTextures(1, &g.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, texture->width, texture->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture->smooth ? GL_LINEAR : GL_NEAREST);
  if (maxAnisotropy > 1.0f) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(8.0f, maxAnisotropy));
  }
  return g.id;
}

void Renderer::Gpu::Sweep() {
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Gpu::SetLighting(const SceneUniforms& su, const SkySettings& sky, Vector3 eye, float fogStart,
                                float fogEnd) const {
  const Vector3 fogColor = Linear(sky.skyHorizonColor);
  const Vector3 toSun =
      glm::length(sky.sunDirection) > 1e-6f ? -glm::normalize(sky.sunDirection) : Vector3(0, 1, 0);
  const Vector3 sunColor = Linear(sky.sunColor) * sky.sunIntensity;
  glUniform3fv(su.toSun, 1, &toSun[0]);
  glUniform3fv(su.sunColor, 1, &sunColor[0]);
  const Vector3 skyAmbient = (Linear(sky.skyTopColor) * 0.55f + fogColor * 0.45f) * sky.ambientIntensity;
  const Vector3 groundAmbient = Linear(sky.groundColor) * sky.ambientIntensity * 0.8f;
  glUniform3fv(su.skyAmbient, 1, &skyAmbient[0]);
  glUniform3fv(su.groundAmbient, 1, &groundAmbient[0]);
  glUniform3fv(su.fogColor, 1, &fogColor[0]);
  glUniform2f(su.fog, fogStart, fogEnd);
  glUniform3fv(su.cameraPosition, 1, &eye[0]);
}

void Renderer::Gpu::BindMaterial(const SceneUniforms& su, const Material& m) {
  const Vector3 c = Linear(m.color);
  glUniform4f(su.color, c.x, c.y, c.z, m.color.a);
  glUniform1i(su.useVertexColor, m.useVertexColors ? 1 : 0);
  glUniform1i(su.useTexture, m.texture ? 1 : 0);
  // Unit 0 always holds a complete colour texture, so the sampler's state never depends on
  // what was bound last.
  glBindTexture(GL_TEXTURE_2D, m.texture ? TextureFor(m.texture) : whiteTexture);
  const Vector2 off = m.textureOffset();
  glUniform4f(su.uvTransform, m.textureScale.x, m.textureScale.y, off.x, off.y);
  const Vector3 le = Linear(Color{m.emission.r, m.emission.g, m.emission.b, 1});
  glUniform3fv(su.emission, 1, &le[0]);
  glUniform1f(su.smoothness, std::clamp(m.smoothness, 0.0f, 1.0f));
}

void Renderer::Gpu::EnsureShadowMap(int size) {
  if (size == shadowSize) return;
  if (shadowTexture) glDeleteTextures(1, &shadowTexture);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  shadowTexture = shadowFbo = 0;
  shadowSize = size;
  if (size <= 0) return;
  glGenTextures(1, &shadowTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  // 16-bit depth: the light's box is 6 shadow radii deep (about 250 m), so a step is ~4 mm,
  // well inside the polygon offset; half the bytes of a 24-bit map to clear and fill.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
}

void Renderer::Gpu::EnsureMsaa(int samples, int w, int h) {
  samples = std::min(samples, maxSamples);
  if (samples <= 1) samples = 0;
  if (samples == msaaSamples && w == msaaW && h == msaaH) return;
  if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
  if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
  if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
  msaaFbo = msaaColor = msaaDepth = 0;
  msaaSamples = samples;
  msaaW = w;
  msaaH = h;
  if (samples == 0) return;
  glGenRenderbuffers(1, &msaaColor);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glGenRenderbuffers(1, &msaaDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &msaaFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Without multisampling rather than without a picture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaDepth = 0;
    maxSamples = 1;
    msaaSamples = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Gpu::Release() {
  for (auto& [key, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes.clear();
  for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
  textures.clear();
  EnsureShadowMap(0);
  EnsureMsaa(0, 0, 0);
  if (whiteTexture) glDeleteTextures(1, &whiteTexture);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  for (auto& variants : scenes) {
    for (GLuint& p : variants) {
      if (p) glDeleteProgram(p);
      p = 0;
    }
  }
  for (GLuint p : {shadow, sky}) {
    if (p) glDeleteProgram(p);
  }
  shadow = sky = whiteTexture = emptyVao = 0;
}

Renderer::Renderer(World& world) : world_(&world) {
  // Created now, so the first frame adds no system while the World walks its systems.
  QualitySettings::Of(world);
  RenderRegistry::Of(world);
}

Renderer::~Renderer() = default;  // Detach ran before the window's context went

Renderer* Renderer::Find(World& world) { return world.GetSystem<Renderer>(); }

int Renderer::AddOverlay(int order, RenderRegistry::Overlay draw) {
  return RenderRegistry::Of(*world_).AddOverlay(order, std::move(draw));
}

bool Renderer::Attach(Window& window, std::string& error) {
  Detach();
  auto gpu = std::make_unique<Gpu>();
  Gpu& g = *gpu;
  bool linked = true;
  for (int v = 0; v < Gpu::kKernels * 2 && linked; ++v) {
    const int k = v / 2, textured = v % 2;
    const std::string header = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(k) +
                               "\n#define TEXTURED " + std::to_string(textured) + "\n" +
                               shaders::kEncodeGamma;
    const GLuint program = Link(shaders::kSceneVertex, shaders::kSceneFragment, error, header.c_str());
    g.scenes[k][textured] = program;
    linked = program != 0;
    if (!linked) break;
    auto u = [&](const char* name) { return glGetUniformLocation(program, name); };
    g.sceneUniforms[k][textured] = {u("uModel"),          u("uNormalMatrix"),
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
                                    u("uShadowTexel")};
    // Sampler units are fixed once, right after linking: colour texture on unit 0, the shadow
    // map on unit 1 (a sampler2D and a sampler2DShadow must never share a unit).
    glUseProgram(program);
    glUniform1i(g.sceneUniforms[k][textured].texture, 0);
    glUniform1i(g.sceneUniforms[k][textured].shadowMap, 1);
  }
  glUseProgram(0);
  if (linked) g.shadow = Link(shaders::kShadowVertex, shaders::kShadowFragment, error);
  const std::string skyHeader = std::string("#version 330 core\n") + shaders::kEncodeGamma;
  if (g.shadow) g.sky = Link(shaders::kSkyVertex, shaders::kSkyFragment, error, skyHeader.c_str());
  if (!linked || !g.shadow || !g.sky) {
    g.Release();
    return false;
  }
  g.shadowModel = glGetUniformLocation(g.shadow, "uModel");
  g.shadowLightViewProjection = glGetUniformLocation(g.shadow, "uLightViewProjection");
  auto s = [&](const char* name) { return glGetUniformLocation(g.sky, name); };
  g.skyInverse = s("uInverseViewProjection");
  g.skyCamera = s("uCameraPosition");
  g.skyTop = s("uTop");
  g.skyHorizon = s("uHorizon");
  g.skyGround = s("uGround");
  g.skyToSun = s("uToSun");
  g.skySunColor = s("uSunColor");
  glGenVertexArrays(1, &g.emptyVao);
  glGenTextures(1, &g.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
  // A software rasteriser shades and resolves every sample on the CPU: 4x multisampling
  // alone costs it several times a whole frame, so there the edges stay unsmoothed, and a
  // player who has not chosen a quality level starts at the lowest.
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = rendererName ? rendererName : "";
  if (name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos ||
      name.find("swrast") != name.npos) {
    g.maxSamples = 1;
    QualitySettings::Of(*world_).Suggest(0);
    Log::Info("renderer: software rasteriser (" + std::string(name) +
              "): multisampling off, quality Low unless chosen");
  }
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &g.maxAnisotropy);
  }
  g.items.reserve(4096);
  g.meshes.reserve(1024);
  g.textures.reserve(128);
  gpu_ = std::move(gpu);
  window_ = &window;
  return true;
}

void Renderer::Detach() {
  if (gpu_) gpu_->Release();
  gpu_.reset();
  window_ = nullptr;
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
  if (!window_) return false;
  width = window_->drawableWidth();
  height = window_->drawableHeight();
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom-up; images run top-down.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  }
  return true;
}

bool Renderer::RenderObject(const GameObject& root, const CameraView& view, int width, int height,
                            std::vector<std::uint8_t>& rgba) {
  if (!window_ || !gpu_ || width <= 0 || height <= 0) return false;
  Gpu& g = *gpu_;
  const int w = width * 2, h = height * 2;
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  std::vector<std::uint8_t> big;
  if (complete) {
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    const RenderRegistry& registry = RenderRegistry::Of(*world_);
    static const SkySettings kDefaultSky{};
    const Environment* env = registry.environment();
    const SkySettings& sky = env ? env->settings : kDefaultSky;
    // Close-ups: clip planes for a model a few metres away; z flipped as Camera does.
    const Matrix4 projection =
        glm::perspective(glm::radians(std::clamp(view.fieldOfView, 1.0f, 179.0f)),
                         static_cast<float>(w) / static_cast<float>(h), 0.05f, 200.0f) *
        glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    const Matrix4 viewProjection = projection * Camera::WorldToView(view);
    const GLuint program = g.scenes[0][1];
    const Gpu::SceneUniforms& su = g.sceneUniforms[0][1];
    glUseProgram(program);
    glUniformMatrix4fv(su.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    g.SetLighting(su, sky, view.position, 1.0e6f, 2.0e6f);
    glUniform1f(su.shadowStrength, 0.0f);
    glUniform1f(su.shadowTexel, 0.0f);
    glUniform1f(su.normalOffset, 0.0f);
    glUniform1i(su.receiveShadows, 0);
    glActiveTexture(GL_TEXTURE0);
    for (const MeshRenderer* r : registry.renderers()) {
      if (!r->sharedMesh) continue;
      bool under = false;
      for (const Transform* t = &r->transform(); t && !under; t = t->parent()) under = t == &root.transform();
      if (!under) continue;
      const Gpu::GpuMesh* mesh = g.MeshFor(r->sharedMesh);
      if (!mesh) continue;
      const Matrix4 model = r->transform().localToWorldMatrix();
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix4fv(su.model, 1, GL_FALSE, &model[0][0]);
      glUniformMatrix3fv(su.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
      glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW);
      glBindVertexArray(mesh->vao);
      const std::size_t count = std::max<std::size_t>(1, r->materials.size());
      for (std::size_t i = 0; i < count; ++i) {
        const Material* m = r->materials.empty() ? &g.fallback : r->materials[i].get();
        const SubMesh sub = r->sharedMesh->subMesh(i);
        if (!m || sub.indexCount == 0) continue;
        g.BindMaterial(su, *m);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * 4));
      }
    }
    glBindVertexArray(0);
    big.resize(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, big.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (!complete) return false;
  // Each output pixel averages its 2x2 block, colours weighted by coverage; GL's rows run
  // bottom-up, the picture's top-down.
  rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const std::size_t i = (static_cast<std::size_t>(2 * y + (k >> 1)) * w + 2 * x + (k & 1)) * 4;
        const float a = big[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) sum[c] += big[i + c] * a;
        sum[3] += a;
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      for (int c = 0; c < 3; ++c)
        out[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3])) : 0;
      out[3] = Byte(sum[3] / 4.0f);
    }
  }
  return true;
}

void Renderer::Render() {
  if (!window_ || !gpu_ || window_->minimized()) return;
  Gpu& g = *gpu_;
  stats_ = {};
  const int w = window_->drawableWidth(), h = window_->drawableHeight();
  if (w <= 0 || h <= 0) return;
  if (++g.frames % 300 == 0) g.Sweep();

  RenderRegistry& registry = RenderRegistry::Of(*world_);
  const QualityLevel& quality = QualitySettings::Level(QualitySettings::Of(*world_).level());
  const Environment* env = registry.environment();
  static const SkySettings kDefaultSky{};
  const SkySettings& sky = env ? env->settings : kDefaultSky;
  const Vector3 fogColor = Linear(sky.skyHorizonColor);
  const Vector3 toSun =
      glm::length(sky.sunDirection) > 1e-6f ? -glm::normalize(sky.sunDirection) : Vector3(0, 1, 0);
  const Vector3 sunColor = Linear(sky.sunColor) * sky.sunIntensity;

  g.EnsureMsaa(quality.msaaSamples, w, h);
  const GLuint target = g.msaaFbo;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  Camera* camera = Camera::MainOf(*world_);
  // With a camera every pixel is drawn (the sky fills what the scene leaves at the far
  // plane), so only depth and stencil need clearing; without one the sky colour shows.
  const bool drawScene = camera && !clearOnly;
  const Color clear = sky.skyHorizonColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear((drawScene ? 0u : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  if (drawScene) {
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const CameraView view = camera->view();
    const Matrix4 viewProjection = camera->Projection(aspect, view.fieldOfView) * Camera::WorldToView(view);
    const Frustum frustum(viewProjection);
    const float drawDistance = std::min(quality.drawDistance, camera->farClipPlane);
    const Vector3 eye = view.position;
    const Vector3 forward = view.rotation * Vector3(0, 0, 1);

    // ---- what is in view (and what casts into it)
    const float shadowRadius = std::max(5.0f, sky.shadowDistance * 0.6f);
    const Vector3 shadowCentre = eye + forward * (sky.shadowDistance * 0.45f);
    g.items.clear();
    for (const MeshRenderer* r : registry.renderers()) {
      if (!r->sharedMesh) continue;
      const Bounds bounds = r->worldBounds();
      const float distance = DistanceToBox(eye, bounds);
      const bool inView = distance <= drawDistance && frustum.Overlaps(bounds);
      const bool casts = r->castShadows && quality.shadowMapSize > 0 &&
                         DistanceToBox(shadowCentre, bounds) <= shadowRadius * 1.5f;
      if (!inView && !casts) {
        ++stats_.objectsCulled;
        continue;
      }
      const Gpu::GpuMesh* mesh = g.MeshFor(r->sharedMesh);
      if (!mesh) continue;
      const Matrix4 model = r->transform().localToWorldMatrix();
      const std::size_t count = std::max<std::size_t>(1, r->materials.size());
      for (std::size_t i = 0; i < count; ++i) {
        const Material* m = r->materials.empty() ? &g.fallback : r->materials[i].get();
        if (!m) continue;
        const SubMesh sub = r->sharedMesh->subMesh(i);
        if (sub.indexCount == 0) continue;
        // Out of view but casting: kept with a negative distance, drawn only into the shadow map.
        g.items.push_back({r, mesh, m, sub, model, bounds, inView ? distance : -1.0f, m->color.a < 0.999f});
      }
      if (inView) ++stats_.objectsDrawn;
      if (casts) ++stats_.shadowCasters;
    }
    std::sort(g.items.begin(), g.items.end(), [](const Gpu::Item& a, const Gpu::Item& b) {
      if (a.transparent != b.transparent) return !a.transparent;
      if (a.transparent) return a.distance > b.distance;  // far to near, for blending
      // Opaque near to far, so hidden fragments fail the depth test before shading
      // (fill rate, not state changes, limits a software rasteriser); ties by state.
      if (a.distance != b.distance) return a.distance < b.distance;
      if (a.material != b.material) return a.material < b.material;
      return a.mesh < b.mesh;
    });

    // ---- the sun's shadow map, a box around the near part of the view, snapped to whole
    // texels so shadows do not crawl as the camera moves
    Matrix4 lightViewProjection(1.0f);
    g.EnsureShadowMap(quality.shadowMapSize);
    if (g.shadowSize > 0) {
      const Vector3 up = std::abs(toSun.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
      const glm::mat3 rot(glm::lookAt(Vector3(0.0f), -toSun, up));
      Vector3 c = rot * shadowCentre;
      const float texel = 2.0f * shadowRadius / static_cast<float>(g.shadowSize);
      c.x = std::floor(c.x / texel) * texel;
      c.y = std::floor(c.y / texel) * texel;
      Matrix4 lightView(rot);
      lightView[3] = Vector4(-c.x, -c.y, -c.z - shadowRadius * 3.0f, 1.0f);
      lightViewProjection =
          glm::ortho(-shadowRadius, shadowRadius, -shadowRadius, shadowRadius, 0.1f, shadowRadius * 6.0f) *
          lightView;
      glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
      glViewport(0, 0, g.shadowSize, g.shadowSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glDisable(GL_CULL_FACE);  // single-sided planes and banners cast too
      glDisable(GL_BLEND);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.0f);
      glUseProgram(g.shadow);
      glUniformMatrix4fv(g.shadowLightViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
      const Gpu::GpuMesh* bound = nullptr;
      for (const Gpu::Item& it : g.items) {
        if (!it.renderer->castShadows || it.transparent) continue;
        if (!InShadowBox(lightViewProjection, it.bounds, 0.0f)) continue;  // clipped whole
        if (it.mesh != bound) {
          glBindVertexArray(it.mesh->vao);
          bound = it.mesh;
        }
        glUniformMatrix4fv(g.shadowModel, 1, GL_FALSE, &it.model[0][0]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.sub.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(it.sub.indexStart) * 4));
        ++stats_.drawCalls;
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      glViewport(0, 0, w, h);
    }

    // ---- sky, after the opaque scene so that only the pixels left at the far plane are
    // shaded (the clear leaves depth 1, the sky's triangle sits at 1)
    const auto drawSky = [&] {
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      glDisable(GL_BLEND);
      glUseProgram(g.sky);
      const Matrix4 inverse = glm::inverse(viewProjection);
      glUniformMatrix4fv(g.skyInverse, 1, GL_FALSE, &inverse[0][0]);
      glUniform3fv(g.skyCamera, 1, &eye[0]);
      const Vector3 top = Linear(sky.skyTopColor), ground = Linear(sky.groundColor);
      glUniform3fv(g.skyTop, 1, &top[0]);
      glUniform3fv(g.skyHorizon, 1, &fogColor[0]);
      glUniform3fv(g.skyGround, 1, &ground[0]);
      glUniform3fv(g.skyToSun, 1, &toSun[0]);
      glUniform3fv(g.skySunColor, 1, &sunColor[0]);
      glBindVertexArray(g.emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
    };

    // ---- the scene
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The projection mirrors z, so triangles counter-clockwise in the world appear clockwise.
    glFrontFace(GL_CW);
    const bool shadows = g.shadowSize > 0;
    // PCF kernel: 2x2 hardware-filtered taps, 3x3 on the biggest map. A single tap on the
    // smallest map shows every texel's step along a shadow's edge.
    const int kernel = !shadows ? 0 : g.shadowSize >= 4096 ? 3 : 2;
    // The frame's uniforms go to every program the frame may use: the kernel's, and the
    // shadowless one for objects that receive no shadow, each with and without texturing.
    const float fogEnd = std::min(sky.fogEnd, drawDistance * 0.98f);
    for (const int k : {kernel, 0}) {
      for (int textured = 0; textured < 2; ++textured) {
        const Gpu::SceneUniforms& su = g.sceneUniforms[k][textured];
        glUseProgram(g.scenes[k][textured]);
        glUniformMatrix4fv(su.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        glUniformMatrix4fv(su.lightViewProjection, 1, GL_FALSE, &lightViewProjection[0][0]);
        g.SetLighting(su, sky, eye, std::min(sky.fogStart, fogEnd * 0.8f), fogEnd);
        glUniform1f(su.shadowStrength, std::clamp(sky.shadowStrength, 0.0f, 1.0f));
        glUniform1f(su.shadowTexel, shadows ? 1.0f / static_cast<float>(g.shadowSize) : 0.0f);
        glUniform1f(su.normalOffset, shadows ? 1.5f * 2.0f * shadowRadius / g.shadowSize : 0.0f);
        glUniform1i(su.receiveShadows, k == kernel ? 1 : 0);
      }
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);

    // An object wholly outside the shadow map's box reads "in the sun" from every lookup,
    // so it is drawn by the shadowless program. The margin, in the box's [-1, 1] units,
    // covers the lookup's push along the normal, twice over.
    const float shadowMargin = shadows ? 2.0f * (1.5f * 2.0f / static_cast<float>(g.shadowSize)) : 0.0f;
    GLuint boundProgram = 0;
    const Gpu::SceneUniforms* su = nullptr;
    const Material* boundMaterial = nullptr;
    const Gpu::GpuMesh* boundMesh = nullptr;
    bool blending = false;
    for (const Gpu::Item& it : g.items) {
      if (it.distance < 0.0f) continue;  // shadow caster only
      if (it.transparent && !blending) {
        drawSky();
        boundProgram = 0;
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        boundMesh = nullptr;
        blending = true;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      const int k = it.renderer->receiveShadows && InShadowBox(lightViewProjection, it.bounds, shadowMargin)
                        ? kernel
                        : 0;
      const int textured = it.material->texture ? 1 : 0;
      if (g.scenes[k][textured] != boundProgram) {
        boundProgram = g.scenes[k][textured];
        glUseProgram(boundProgram);
        su = &g.sceneUniforms[k][textured];
        boundMaterial = nullptr;  // material uniforms are the program's own
      }
      if (it.material != boundMaterial) {
        g.BindMaterial(*su, *it.material);
        boundMaterial = it.material;
      }
      if (it.mesh != boundMesh) {
        glBindVertexArray(it.mesh->vao);
        boundMesh = it.mesh;
      }
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(it.model)));
      glUniformMatrix4fv(su->model, 1, GL_FALSE, &it.model[0][0]);
      glUniformMatrix3fv(su->normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
      // A mirroring scale turns the winding over.
      glFrontFace(glm::determinant(glm::mat3(it.model)) < 0.0f ? GL_CCW : GL_CW);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.sub.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(it.sub.indexStart) * 4));
      ++stats_.drawCalls;
    }
    if (!blending) drawSky();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }

  if (g.msaaFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  // ---- 2D over the picture
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Draw lists work in window units (ImGui scales them to the framebuffer on high-DPI).
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const int uiW = static_cast<int>(size.x), uiH = static_cast<int>(size.y);
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  for (const auto& overlay : registry.overlays()) {
    if (overlay.draw) overlay.draw(list, uiW, uiH);
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // A GL error is a bug in this file; say so once instead of drawing wrong in silence.
  if (const GLenum e = glGetError(); e != GL_NO_ERROR && !g.reportedError) {
    g.reportedError = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(e));
    Log::Warning(std::string("renderer: OpenGL error ") + code + " in frame " + std::to_string(g.frames));
  }
}

}  // namespace platform
